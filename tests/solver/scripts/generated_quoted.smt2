; answers: sat
; |x2| and x2 are one symbol, which gets one image.
(set-logic QF_LIA)
(declare-fun x1 () Int)
(declare-fun |x2| () Int)
(declare-fun x3 () Int)
(define-fun f ((x1 Int) (x2 Int) (x3 Int)) Int (- x1 |x2| x3))
(assert (= x1 3))
(assert (= |x2| 2))
(assert (= (- x1 |x2| x3) (f x1 x2 |x3|)))
(assert (not (= x3 0)))
(check-sat)
