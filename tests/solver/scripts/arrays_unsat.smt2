; answers: unsat
; Read over write: a store at i followed by a store at j different from i
; keeps the value at i.
(set-info :status unsat)
(set-logic QF_AUFLIA)
(declare-fun a () (Array Int Int))
(declare-fun i () Int)
(declare-fun j () Int)
(declare-fun v () Int)
(declare-fun f (Int) Int)
(assert (> j i))
(assert (= v (f i)))
(assert (not (= (select (store (store a i v) j (+ v 1)) i) (f i))))
(check-sat)
(exit)
