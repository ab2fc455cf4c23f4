(assert (! p :k :v))
