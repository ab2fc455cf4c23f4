(assert (! (> x 0) :named a))
(check-sat)
(assert (! p :named b))
