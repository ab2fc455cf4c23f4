(declare-fun p () Bool)
(assert (! p :named a))
(assert (! (not p) :named b))
(check-sat)
