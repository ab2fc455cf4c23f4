# An incremental script that declares fresh names in every scope, more of
# them than the symbol pool holds before it forgets the ones no longer
# needed. A name declared at the top before them stays declared: declaring
# it again at the end is an error.
set(input_file "${CASE_WORK}/input.smt2")
set(expected_file "${CASE_WORK}/expected.stdout")
file(WRITE "${input_file}" "(declare-fun kept () Int)\n")
file(WRITE "${expected_file}" "['declare-fun','kept',[],'Int'].\n")
# Written a thousand queries at a time: appending to one long string is slow.
foreach(block RANGE 0 99)
  set(input "")
  set(expected "")
  foreach(i RANGE 1 1000)
    math(EXPR q "${block} * 1000 + ${i}")
    string(APPEND input "(push 1)(declare-fun f${q} () Int)(assert (< f${q} kept))(check-sat)(pop 1)\n")
    string(APPEND expected "['push','1'].\n['declare-fun','f${q}',[],'Int'].\n['assert',['<','f${q}','kept']].\n['check-sat'].\n['pop','1'].\n")
  endforeach()
  file(APPEND "${input_file}" "${input}")
  file(APPEND "${expected_file}" "${expected}")
endforeach()
file(APPEND "${input_file}" "(declare-fun f1 () Int)(assert (= kept f1))(check-sat)\n(declare-fun kept () Bool)\n")
file(APPEND "${expected_file}" "['declare-fun','f1',[],'Int'].\n['assert',['=','kept','f1']].\n['check-sat'].\n")
