(check-sat)
(push 2147483648)
