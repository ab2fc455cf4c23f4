; answers: sat unsat
; Names used in check-sat-assuming, and a name and a declaration kept over
; a pop by :global-declarations.
(set-option :global-declarations true)
(set-logic QF_LIA)
(declare-fun x () Int)
(assert (! (< x 3) :named b))
(check-sat-assuming (b))
(push 1)
(declare-fun q () Bool)
(assert (! (=> q (> x 5)) :named a))
(pop 1)
(check-sat-assuming (a q))
