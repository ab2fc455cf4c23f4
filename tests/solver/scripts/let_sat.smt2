; answers: sat
; Nested and parallel let: the parallel binding swaps two names, an inner let
; shadows an outer one, and a binding refers to the name it shadows.
(set-info :status sat)
(set-logic QF_LIA)
(declare-fun a () Int)
(declare-fun b () Int)
(assert (let ((a b) (b a) (d (- a b)))
          (and (= (- a b) (- d))
               (let ((d (+ d 1)) (e d))
                 (= d (+ e 1))))))
(assert (let ((s (+ a b)) (t (- a b)))
          (let ((s (* 2 s)) (u t))
            (and (= s 10) (> u 2)))))
(check-sat)
(exit)
