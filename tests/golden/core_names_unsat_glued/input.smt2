(check-sat)
(assert p)
(get-model)
