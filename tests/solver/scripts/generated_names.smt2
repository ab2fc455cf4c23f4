; answers: unsat
; Declared symbols, let bindings and quantified variables spelled like the
; generated names x1, x2, ...; renaming them must keep every reference.
(set-info :status unsat)
(set-logic UFLIA)
(declare-fun x1 () Int)
(declare-fun x2 () Int)
(declare-fun x3 (Int) Int)
(assert (forall ((x4 Int) (x5 Int)) (! (=> (< x4 x5) (< (x3 x4) (x3 x5))) :pattern ((x3 x4) (x3 x5)))))
(assert (let ((x6 (x3 x1)) (x7 (x3 x2))) (>= x6 x7)))
(assert (let ((x1 x2) (x2 x1)) (< x2 x1)))
(check-sat)
(exit)
