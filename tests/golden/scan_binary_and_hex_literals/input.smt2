(assert (f #b0110 #xDeadBeef #b012 #xffg #B1 #z #b2))
