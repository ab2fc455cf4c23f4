# A single assertion nested a million levels deep.
set(depth 1000000)
string(REPEAT "(not " ${depth} opens)
string(REPEAT ")" ${depth} closes)
file(WRITE "${CASE_WORK}/input.smt2" "(assert ${opens}p${closes})\n(check-sat)\n")
string(REPEAT "['not'," ${depth} written_opens)
string(REPEAT "]" ${depth} written_closes)
file(WRITE "${CASE_WORK}/expected.stdout"
     "['assert',${written_opens}'p'${written_closes}].\n['check-sat'].\n")
