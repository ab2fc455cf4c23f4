; answers: unsat
; No integers solve 4x - 6y = 1 (the left side is even); the bounds and the
; chain of comparisons come first to give the solver something to do.
(set-info :status unsat)
(set-logic QF_LIA)
(declare-fun x () Int)
(declare-fun y () Int)
(declare-fun z () Int)
(assert (<= (- 100) x 100))
(assert (>= 100 y (- 100)))
(assert (> z (- x y)))
(assert (= (- (* 4 x) (* 6 y)) 1))
(check-sat)
(exit)
