; answers: unsat
; An assertion named only on a subterm is in no core: -core keeps it.
(set-option :produce-unsat-cores true)
(set-logic QF_UF)
(declare-fun p () Bool)
(declare-fun q () Bool)
(declare-fun r () Bool)
(assert (! (or p q) :named top1))
(assert (or (! (not p) :named inner) r))
(assert (! (not q) :named top2))
(assert (! (not r) :named top3))
(assert (! (or p (not p)) :named spare))
(check-sat)
(get-unsat-core)
