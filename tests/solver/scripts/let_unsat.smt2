; answers: unsat
; let over Boolean and bit-vector terms; the outer parallel let swaps x and y,
; which a let read in sequence would not.
(set-info :status unsat)
(set-logic QF_BV)
(declare-fun x () (_ BitVec 4))
(declare-fun y () (_ BitVec 4))
(assert (bvult x y))
(assert (bvult y #xf))
(assert (let ((x y) (y x)) (let ((c (bvult x y)) (k #x1)) (or c (= (bvadd x k) y)))))
(assert (let ((n (bvsub y x))) (not (= n #x1))))
(check-sat)
(exit)
