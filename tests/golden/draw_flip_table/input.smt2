(assert (f (< a b) (> a b) (<= a b) (>= a b) (bvslt a b) (bvsle a b)
           (bvult a b) (bvule a b) (bvsgt a b) (bvsge a b) (bvugt a b) (bvuge a b)))
(check-sat)
(assert (=> (< a b c) (>= p q r s) (bvult x) (<= u v)))
