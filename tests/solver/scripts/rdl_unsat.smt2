; answers: unsat
; A strict cycle of weight zero in real difference logic.
(set-info :status unsat)
(set-logic QF_RDL)
(declare-fun p () Real)
(declare-fun q () Real)
(declare-fun r () Real)
(assert (< (- p q) 1.5))
(assert (<= (- q r) (- 2.0)))
(assert (or (< (- r p) 0.5) (and (<= (- r p) 0.5) (< (- q r) (- 2.0)))))
(check-sat)
(exit)
