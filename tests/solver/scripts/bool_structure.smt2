; answers: sat unsat
; Propositional structure over arithmetic atoms: implication, xor with several
; arguments, ite over Booleans and integers, equality of Booleans.
(set-logic QF_LIA)
(declare-fun p () Bool)
(declare-fun q () Bool)
(declare-fun r () Bool)
(declare-fun i () Int)
(assert (=> p q r))
(assert (xor p q r true))
(assert (= p (> i 3) (not r)))
(assert (ite q (>= (ite p i (- i)) 2) (< i (- 5))))
(check-sat)
(push 1)
(assert (=> (not p) (and q (not r))))
(assert (= (ite r 1 0) (ite q 0 1)))
(check-sat)
(pop 1)
(exit)
