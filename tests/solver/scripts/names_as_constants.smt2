; answers: sat unsat
; Named terms used later as constants, names given after a pop while one
; from before is in force, a name forgotten at its pop and declared again,
; and declared symbols spelled like the generated names.
(set-logic QF_LIA)
(declare-fun y1 () Int)
(declare-fun z () Int)
(assert (! (> y1 0) :named a))
(push 1)
(assert (! (< z 0) :named b))
(check-sat)
(pop 1)
(assert (! (= y1 2) :named d))
(declare-fun b () Int)
(assert (and d (= b (- y1))))
(assert (! (> b 0) :named e))
(assert (or e (not e)))
(check-sat)
