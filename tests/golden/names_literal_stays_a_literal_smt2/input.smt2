; A :named value that is a numeral or a string is given a generated name,
; but the literals of the same text elsewhere are no mentions of it: the
; counts of push and pop, an arity, an index and the terms keep their text.
(declare-sort U 1)
(declare-fun v () Int)
(declare-fun w () (_ BitVec 1))
(assert (! (> v 0) :named 1))
(check-sat)
(push 1)
(assert (! (= w ((_ extract 0 0) #b1)) :named "one"))
(assert (> v 1))
(set-info :source "one")
(check-sat)
(pop 1)
(assert (! (< v 2) :named 1))
(check-sat)
