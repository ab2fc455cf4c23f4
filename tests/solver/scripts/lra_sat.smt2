; answers: sat
; Linear real arithmetic with decimals and division by constants: the strict
; bounds leave an open interval for x.
(set-info :status sat)
(set-logic QF_LRA)
(declare-fun x () Real)
(declare-fun y () Real)
(declare-fun r () Real)
(assert (< 0.5 x 0.75))
(assert (= y (/ x 3.0)))
(assert (> (- x y) (/ 1 3)))
(assert (<= (+ r (* 2.5 y)) (- 1.0)))
(assert (not (= r (- x))))
(check-sat)
(exit)
