(check-sat p)
