(assert p)
(reset)
