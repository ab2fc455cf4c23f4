(declare-fun v () Int)
(check-sat)
(declare-const v Int)
