; answers: unsat
; a doubled quote is one character of the string
(set-logic QF_SLIA)
(declare-fun s () String)
(assert (= s "a""b\c"))
(assert (not (= (str.len s) 5)))
(check-sat)
