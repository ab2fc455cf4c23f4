; answers: sat unsat
; Functions of the script's own that bear the texts of theory operators:
; in QF_UF, + and bvadd are no sums and < is no order, so their arguments
; stay in place and < is not mirrored into a > that nothing declares.
(set-logic QF_UF)
(declare-sort U 0)
(declare-fun + (U U) U)
(declare-fun bvadd (U U) U)
(declare-fun < (U U) Bool)
(declare-fun a () U)
(declare-fun b () U)
(assert (not (= (+ a b) (+ b a))))
(assert (not (= (bvadd a b) (bvadd b a))))
(assert (< a b))
(assert (not (< b a)))
(check-sat)
(push 1)
(assert (let ((c b)) (= c a)))
(check-sat)
(pop 1)
(exit)
