(push 1)
(declare-const c Int)
(declare-fun c () Int)
