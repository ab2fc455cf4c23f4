(declare-fun a () Int)
(check-sat)
(check-sat)
(check-sat)
