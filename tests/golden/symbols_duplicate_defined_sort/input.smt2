(define-sort S (X) X)
(declare-const X Int)
(declare-sort S 0)
