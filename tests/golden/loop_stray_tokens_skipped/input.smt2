(check-sat) foo ) 42 :kw "s" |q| assert #b01 bv3 (exit)
(assert q)
