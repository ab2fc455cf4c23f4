; answers: sat
; An uninterpreted sort and functions whose arguments have different sorts,
; so a swap of arguments would be ill-sorted.
(set-info :status sat)
(set-logic QF_UFLIA)
(declare-sort U 0)
(declare-fun a () U)
(declare-fun b () U)
(declare-fun g (U Int Bool) Int)
(declare-fun h (Int U) U)
(declare-fun p (U U) Bool)
(assert (distinct a b (h 0 a)))
(assert (> (g a 1 true) (g b 1 false)))
(assert (p (h 1 b) a))
(assert (not (p a (h 1 b))))
(assert (= (h (g a 2 (p a b)) b) b))
(check-sat)
(exit)
