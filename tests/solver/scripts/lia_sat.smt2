; answers: sat
; Linear integer arithmetic: chains of comparisons, distinct, subtraction and
; scaling by constants.
(set-info :status sat)
(set-logic QF_LIA)
(declare-fun a () Int)
(declare-fun b () Int)
(declare-fun c () Int)
(declare-fun d () Int)
(assert (< 0 a b c 20))
(assert (= (- c a) (* 2 (- b a))))
(assert (distinct a b c d))
(assert (>= (+ a (* 3 b) (- d)) 10))
(assert (<= (- d c) (- 5)))
(assert (or (= (mod c 3) 1) (> (div b 2) 4)))
(check-sat)
(exit)
