(set-logic QF_UF)
; comment
(declare-const p Bool)
(assert p)
(check-sat)
