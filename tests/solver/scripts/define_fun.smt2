; answers: sat unsat
; Definitions: parameters of different sorts in an order that matters, a
; definition that uses an earlier one, a parametric sort definition; values
; asked for after the first query.
(set-option :produce-models true)
(set-logic QF_AUFLIA)
(define-sort Mem (T) (Array Int T))
(declare-fun m () (Mem Bool))
(declare-fun n () Int)
(define-fun sub ((a Int) (b Int)) Int (- a b))
(define-fun pick ((c Bool) (a Int) (b Int)) Int (ite c a b))
(define-fun gap ((k Int) (mm (Mem Bool))) Int (pick (select mm k) (sub k 1) (sub 1 k)))
(assert (= (gap n m) (- 4)))
(assert (> (sub n 3) 0))
(check-sat)
(get-value (n (select m n)))
(assert (select m n))
(check-sat)
(exit)
