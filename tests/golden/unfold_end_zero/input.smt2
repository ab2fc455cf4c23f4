(declare-fun a () Int)
(check-sat)
(assert (> a 0))
(check-sat)
