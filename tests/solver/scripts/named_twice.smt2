; answers: unsat
; Terms with two names each: every :named attribute is a name, which a
; generated name must not repeat and -core must know.
(set-option :produce-unsat-cores true)
(set-logic QF_UF)
(declare-fun p () Bool)
(declare-fun q () Bool)
(declare-fun r () Bool)
(assert (! p :named a :named |y2|))
(assert (! (! (=> p q) :named y3) :named b))
(assert (! (=> q r) :named c :named y1))
(assert (! (not r) :named d))
(assert (or y2 y3))
(check-sat)
(get-unsat-core)
