; answers: sat unsat
; string literals with doubled quotes and a backslash, in terms
(set-logic QF_SLIA)
(declare-fun s () String)
(declare-fun t () String)
(assert (= (str.++ s "a""b") t))
(assert (= (str.len s) 2))
(assert (distinct s "" "\x" "q""q"))
(check-sat)
(push 1)
(assert (= s "x""y"))
(check-sat)
(pop 1)
