; answers: unsat sat
; cvc5 options: --fmf-fun
; parametric datatypes, constructors, selectors, testers and match
(set-logic ALL)
(declare-datatypes ((List 1)) ((par (T) ((nil) (cons (head T) (tail (List T)))))))
(declare-datatype Color ((red) (green) (blue)))
(define-fun-rec len ((l (List Int))) Int (match l ((nil 0) ((cons h t) (+ 1 (len t))))))
(define-fun code ((c Color)) Int (match c ((red 1) (green 2) (other 3))))
(declare-fun l () (List Int))
(declare-fun c () Color)
(push 1)
(assert ((_ is nil) l))
(assert (= (len l) 1))
(check-sat)
(pop 1)
(assert (= l (cons 3 (cons 4 (as nil (List Int))))))
(assert (= (code c) (+ (head l) (- 2 (len l)))))
(assert (not (= c red)))
(check-sat)
