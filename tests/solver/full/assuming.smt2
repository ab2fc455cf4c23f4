; answers: sat unsat sat
; check-sat-assuming with literals and terms, inside a scope too
(set-logic QF_UF)
(declare-fun p () Bool)
(declare-fun q () Bool)
(declare-fun r () Bool)
(assert (or p q))
(assert (or (not p) r))
(check-sat-assuming (p r (not q)))
(check-sat-assuming ((not q) (not r)))
(push)
(assert q)
(check-sat-assuming ((not p) q (and q (not r))))
(pop)
