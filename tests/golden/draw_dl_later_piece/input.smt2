(set-logic QF_UFIDL)
(check-sat)
(assert (< (+ x y) z))
(check-sat)
