# A chain of a million nested lets, each binding a in a scope of its own.
set(depth 1000000)
string(REPEAT "(let ((a p)) " ${depth} opens)
string(REPEAT ")" ${depth} closes)
file(WRITE "${CASE_WORK}/input.smt2" "(assert ${opens}a${closes})\n(check-sat)\n")
string(REPEAT "['let',[['a','p']]," ${depth} written_opens)
string(REPEAT "]" ${depth} written_closes)
file(WRITE "${CASE_WORK}/expected.stdout"
     "['assert',${written_opens}'a'${written_closes}].\n['check-sat'].\n")
