; answers: sat unsat
; cvc5 options: --fmf-fun
; mutually recursive functions, and a recursive one
(set-logic ALL)
(define-funs-rec ((even ((n Int)) Bool) (odd ((n Int)) Bool)) ((ite (= n 0) true (odd (- n 1))) (ite (= n 0) false (even (- n 1)))))
(define-fun-rec sum ((n Int)) Int (ite (<= n 0) 0 (+ n (sum (- n 1)))))
(declare-fun k () Int)
(assert (= k 4))
(assert (even k))
(assert (= (sum k) 10))
(check-sat)
(push 1)
(assert (odd k))
(check-sat)
(pop 1)
