(declare-fun s () String)
(check-sat)
(assert (= s "a"))
(check-sat)
