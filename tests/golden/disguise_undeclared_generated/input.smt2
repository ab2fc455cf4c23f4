; x2 is left undeclared: the permutation of generated names moves it alike
; with and without disguises of the declared x1, x3 and x4.
(declare-fun x1 () Int)
(assert (= x1 1))
(check-sat)
(define-fun f ((x4 Int) (x3 Int)) Int (- x2 x3 x1))
(assert (= (f 3 1) 1))
(check-sat)
