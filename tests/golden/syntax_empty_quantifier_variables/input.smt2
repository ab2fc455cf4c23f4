(assert (forall () p))
