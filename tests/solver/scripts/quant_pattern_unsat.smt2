; answers: unsat
; Quantified axioms with patterns, one of them a multi-pattern over two
; variables; instantiating them on the ground terms refutes the last assertion.
(set-info :status unsat)
(set-logic AUFLIA)
(declare-fun f (Int) Int)
(declare-fun g (Int Int) Int)
(declare-fun c () Int)
(declare-fun d () Int)
(assert (forall ((x Int)) (! (> (f x) x) :pattern ((f x)))))
(assert (forall ((x Int) (y Int))
          (! (=> (< x y) (< (g x y) (f y))) :pattern ((g x y) (f y)))))
(assert (forall ((y Int) (x Int)) (! (<= (- (g x y) x) (f (- y 1))) :pattern ((g x y)))))
(assert (< c d))
(assert (<= (f d) (g c d)))
(check-sat)
(exit)
