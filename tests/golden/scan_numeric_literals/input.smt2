(assert (f 42 007 3.14 00.50 12abc 1. 1.5.2 1e5 0x1F -5 .5 bv bv12x))
(assert (= (_ bv5 8) (_ bv007 32) v))
