(assert (! (> x 0) :named a))
