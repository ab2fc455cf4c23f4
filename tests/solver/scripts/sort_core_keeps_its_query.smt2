; answers: unsat sat
; An unsat core asked for right after its check-sat, then more commands before
; the next one: the core must stay with the query it belongs to.
(set-option :produce-unsat-cores true)
(set-logic QF_UF)
(declare-fun p () Bool)
(declare-fun q () Bool)
(push 1)
(assert (! (not p) :named a1))
(assert (! p :named a2))
(check-sat)
(get-unsat-core)
(declare-fun r () Bool)
(assert (or q r))
(pop 1)
(assert q)
(check-sat)
