(define-fun g ((p Int)) Int p)
(declare-const p Int)
(declare-const g Int)
