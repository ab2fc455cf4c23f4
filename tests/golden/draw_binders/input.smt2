(assert (let ((a (< x y)) (b (f z)) (c (+ u v))) (and a b c)))
(check-sat)
(assert (forall ((i Int) (j Int) (k Int)) (exists ((m Int) (n Int)) (< i (+ j m)))))
