; answers: sat
; Constants declared and defined with declare-const and define-const; one
; constant definition uses a function definition that comes before it.
(set-info :status sat)
(set-logic QF_LIA)
(declare-const base Int)
(define-fun twice ((v Int)) Int (* 2 v))
(define-const top Int (twice 21))
(define-const low Int (- top 50))
(assert (< low base top))
(assert (= (twice base) (+ top 2)))
(check-sat)
(exit)
