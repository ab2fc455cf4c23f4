(assert p) [ (check-sat) { (exit)
