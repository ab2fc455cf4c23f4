; answers: sat unsat
; Real difference logic, strict bounds; the second query closes the gap.
(set-logic QF_RDL)
(declare-fun u () Real)
(declare-fun v () Real)
(declare-fun w () Real)
(assert (< (- u v) 0.5))
(assert (< (- v w) (- 0.25)))
(assert (> (- u w) (- 1.0)))
(check-sat)
(assert (<= (- w u) 0.75))
(assert (>= (- v u) 0.5))
(check-sat)
(exit)
