(assert (= bv5 v))
