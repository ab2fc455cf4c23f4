; answers: sat
; cvc5 options: --finite-model-find
; An existential and a universal with a pattern over an uninterpreted sort;
; the model has two elements.
(set-info :status sat)
(set-logic UF)
(declare-sort S 0)
(declare-fun r (S S) Bool)
(declare-fun e () S)
(assert (forall ((x S) (y S)) (! (=> (r x y) (not (r y x))) :pattern ((r x y)))))
(assert (exists ((z S)) (and (r e z) (not (= z e)))))
(assert (forall ((x S)) (! (not (r x x)) :pattern ((r x x)))))
(check-sat)
(exit)
