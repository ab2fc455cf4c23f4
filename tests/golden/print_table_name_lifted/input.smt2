(assert (and (! p :named a) q))
