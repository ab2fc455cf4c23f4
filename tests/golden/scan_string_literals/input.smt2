(set-option :a "")
(set-option :b "a\"b")
(set-option :c "a\\" b")
(set-option :d "a\nb")
(set-option :e "x
y")
(set-option :f "it's (;) |q|")
(set-info :status "s	t")
(assert (! p :k ("" "" "a""b")))
