; answers: unsat sat sat
; Questions about a query right after it: the unsat assumptions of an
; unsat check-sat-assuming, the model and values of a sat check-sat (no
; get-assignment: cvc5 fails on an empty one).
(set-option :interactive-mode true)
(set-option :produce-models true)
(set-option :produce-unsat-assumptions true)
(set-option :produce-unsat-cores true)
(set-logic QF_LIA)
(declare-fun x () Int)
(declare-fun p () Bool)
(declare-fun q () Bool)
(assert (=> p (> x 3)))
(assert (=> q (< x 2)))
(check-sat-assuming (p q))
(get-unsat-assumptions)
(get-unsat-core)
(check-sat)
(get-model)
(get-value (x p))
(get-assertions)
(assert (< x 0))
(check-sat)
