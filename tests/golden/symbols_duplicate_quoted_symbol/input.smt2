(declare-const |a b| Int)
(declare-sort |a b| 0)
