; answers: unsat
; Assertion names that are quoted symbols holding blanks and parentheses, so
; the solver's unsat core lists them between bars.
(set-option :produce-unsat-cores true)
(set-info :status unsat)
(set-logic QF_LIA)
(declare-fun x () Int)
(declare-fun y () Int)
(declare-fun z () Int)
(assert (! (> x 5) :named |a (b)|))
(assert (! (< z 100) :named spare))
(assert (! (< (+ x y) 3) :named |sum low|))
(assert (! (>= y 0) :named |y)|))
(assert (! (> (+ x z) 0) :named |(|))
(assert (! (distinct y z) :named plain))
(check-sat)
(get-unsat-core)
(exit)
