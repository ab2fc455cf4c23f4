(assert (! p :named))
