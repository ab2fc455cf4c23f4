; answers: sat unsat
; SMT-LIB 2.6 does not reserve lambda: a script may declare it, and the
; name then stands for the constant, in every scrambled form too.
(set-logic QF_UFLIA)
(declare-fun lambda () Int)
(declare-fun f (Int) Int)
(assert (> lambda 2))
(assert (= (f lambda) (+ lambda 1)))
(check-sat)
(push 1)
(assert (< (f lambda) lambda))
(check-sat)
(pop 1)
