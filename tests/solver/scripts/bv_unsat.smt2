; answers: unsat
; Two 8-bit numbers below #x10 cannot add up to more than #x1e; and a signed
; bound that contradicts an unsigned one.
(set-info :status unsat)
(set-logic QF_BV)
(declare-fun x () (_ BitVec 8))
(declare-fun y () (_ BitVec 8))
(declare-fun z () (_ BitVec 8))
(assert (bvule x #x0f))
(assert (bvult y #x10))
(assert (or (bvugt (bvadd x y) #x1e)
            (and (bvslt z #x00) (bvult z #x80))))
(assert (bvsge (bvudiv z #x02) #x00))
(check-sat)
(exit)
