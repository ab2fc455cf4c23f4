; lambda is the binder where no declaration of it is in force, a sort of
; that name included (sorts have names of their own).
(declare-sort lambda 0)
(declare-const s lambda)
(declare-const f (-> Int Int))
(assert (= f (lambda ((y Int)) y)))
(push 1)
(declare-fun |lambda| (Int) Int)
(assert (> (lambda 1) (lambda 0)))
(check-sat)
(pop 1)
(assert (= f (lambda ((x Int) (y Int)) (+ x y))))
(check-sat)
