; answers: unsat
; Declared symbols spelled like the names that -scramble_named_annot gives to
; assertion names (y1, y2, ...), next to named assertions.
(set-option :produce-unsat-cores true)
(set-info :status unsat)
(set-logic QF_LIA)
(declare-fun y1 () Int)
(declare-fun y2 () Int)
(assert (! (> y1 y2) :named first))
(assert (! (> y2 (+ y1 1)) :named second))
(assert (! (> y1 0) :named third))
(check-sat)
(get-unsat-core)
(exit)
