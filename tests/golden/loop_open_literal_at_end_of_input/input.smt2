(check-sat)
"abc ( (