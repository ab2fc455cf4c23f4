(set-info :status sat)
(set-logic QF_RDL)
(assert (< (+ x y) z))
