; answers: sat
; Bit-vectors: arithmetic, extraction, concatenation, shifts, signed and
; unsigned comparisons, literals in all three notations.
(set-info :status sat)
(set-logic QF_BV)
(declare-fun x () (_ BitVec 8))
(declare-fun y () (_ BitVec 8))
(declare-fun w () (_ BitVec 16))
(assert (= w (concat x y)))
(assert (= ((_ extract 15 12) w) #b1010))
(assert (bvult y (bvsub x #x10)))
(assert (bvslt x (_ bv0 8)))
(assert (= (bvand (bvmul x #x03) #x0f) (bvor y #x01)))
(assert (bvuge (bvlshr w #x0004) ((_ zero_extend 8) y)))
(assert (distinct (bvxor x y) (bvneg y) #x00))
(check-sat)
(exit)
