(assert ((f)))
