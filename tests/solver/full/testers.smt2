; answers: sat unsat
; The testers is-C that z3 and cvc5 read as (_ is C), beside the standard
; form: their constructor's disguise is theirs too.
(set-logic QF_DT)
(declare-datatypes ((Tree 0) (Forest 0))
  (((leaf) (node (kids Forest))) ((none) (more (first Tree) (rest Forest)))))
(declare-fun t () Tree)
(declare-fun f () Forest)
(assert (is-node t))
(assert ((_ is more) (kids t)))
(assert (is-leaf (first (kids t))))
(check-sat)
(push 1)
(assert (is-none (kids t)))
(check-sat)
(pop 1)
