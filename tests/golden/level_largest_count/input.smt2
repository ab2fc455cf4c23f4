(push 2147483647)
(pop 2147483647)
(check-sat)
(pop 1)
