(declare-const |a b| Int)
(declare-const || Int)
(declare-const |x
y| Int)
(declare-const |abc| Int)
(declare-const |abc d| Int)
(assert (f |;(| |a\b| |)| |"|))
