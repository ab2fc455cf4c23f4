(assert (! p :named a))
(check-sat)
