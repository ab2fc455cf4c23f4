(assert (and (< a b) (f c) (or p q r)))
(check-sat)
