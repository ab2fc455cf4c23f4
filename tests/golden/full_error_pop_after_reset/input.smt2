(push 1)
(check-sat)
(reset)
(pop 1)
