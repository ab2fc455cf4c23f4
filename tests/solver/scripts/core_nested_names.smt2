; answers: unsat
; Assertions with several names on their top term: z3 lists the outer or
; the last one, cvc5 the inner or the first, and -core keeps the assertion
; for any of them.
(set-option :produce-unsat-cores true)
(set-logic QF_UF)
(declare-fun p () Bool)
(declare-fun q () Bool)
(declare-fun r () Bool)
(assert (! (! p :named a1) :named a2))
(assert (! (=> p q) :named b1 :named b2))
(assert (! r :named c))
(assert (! (not q) :named d))
(assert (or (! (not r) :named e) r))
(check-sat)
(get-unsat-core)
