; answers: sat unsat
; A symbol spelled like a generated name keeps its image in the pieces after
; the first, when later pieces bring more such names.
(set-logic QF_LIA)
(declare-fun x1 () Int)
(assert (= x1 1))
(check-sat)
(define-fun f ((x2 Int) (x3 Int)) Int (- x2 x3 x1))
(assert (not (= (f 5 2) 2)))
(check-sat)
