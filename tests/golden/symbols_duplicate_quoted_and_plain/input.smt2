(declare-const |abc| Int)
(declare-const abc Int)
