(assert (! p :named a))
