(check-sat)
(assert (and p q)
