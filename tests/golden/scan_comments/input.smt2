; leading (check-sat)
(assert ; inside ) a command
 p)
;c(
(check-sat) ; trailing ) ( " |
(exit)
