(define-fun f ((x1 Int) (x2 Int) (x3 Int)) Int (+ x1 x2 x3))
(assert (> (f x3 x1 x2 x0 x01 x4) x2))
(check-sat)
