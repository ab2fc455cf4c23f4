(declare-fun p () Bool)
(declare-fun q () Bool)
(assert (! p :named |a
b|))
(assert (! q :named |c (d)|))
(assert (! (not p) :named e))
(check-sat)
