; answers: unsat
; A job-shop style cycle whose lengths add up to a negative number whichever
; way the disjunction goes.
(set-info :status unsat)
(set-logic QF_IDL)
(declare-fun t0 () Int)
(declare-fun t1 () Int)
(declare-fun t2 () Int)
(declare-fun t3 () Int)
(assert (>= (- t1 t0) 4))
(assert (>= (- t2 t1) 3))
(assert (or (>= (- t3 t2) 2) (>= (- t3 t1) 6)))
(assert (<= (- t3 t0) 8))
(assert (xor (> (- t2 t0) 100) (<= (- t0 t2) (- 7))))
(check-sat)
(exit)
