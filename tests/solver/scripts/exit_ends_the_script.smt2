; answers: sat
; exit ends the dialogue: the query after it is never asked, so it must not
; be asked in the output either, sorted or unfolded.
(set-logic QF_LIA)
(declare-fun x () Int)
(assert (> x 0))
(check-sat)
(exit)
(assert (< x 0))
(check-sat)
