(define-sort S (X X) X)
