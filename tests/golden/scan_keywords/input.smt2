(set-option :a/b)
(assert (f : p :/ q))
