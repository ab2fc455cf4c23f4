(assert (< a b))
(check-sat)
(set-logic QF_IDL)
(assert (< (+ c d) e))
