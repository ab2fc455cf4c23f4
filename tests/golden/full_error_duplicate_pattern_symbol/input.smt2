(declare-fun x () Int)
(assert (match x (((C y y) 1))))
