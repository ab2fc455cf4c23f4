# Tokens, a comment and a run of characters that begin no token (skipped
# and reported as one), each longer than one 8192-character refill; the quoted symbol, the string and the comment hold
# many ")" characters, each of which ends a refill.
string(REPEAT "a" 20000 long_symbol)
string(REPEAT "b)" 5000 quoted_body)
string(REPEAT "c)" 5000 string_body)
string(REPEAT "d)" 5000 comment_body)
string(REPEAT "1" 9000 long_numeral)
string(REPEAT "{" 9000 braces)
file(WRITE "${CASE_WORK}/input.smt2"
     "(declare-const ${long_symbol} Int)\n"
     "${braces}\n"
     "(declare-const |${quoted_body}| Int)\n"
     ";${comment_body}\n"
     "(set-option :s \"${string_body}\")\n"
     "(set-option :n ${long_numeral})\n"
     "(check-sat)\n")
file(WRITE "${CASE_WORK}/expected.stdout"
     "['declare-const','${long_symbol}','Int'].\n"
     "['declare-const','|${quoted_body}|','Int'].\n"
     "['set-option',':s','\"${string_body}\"'].\n"
     "['set-option',':n','${long_numeral}'].\n"
     "['check-sat'].\n")
