['declare-fun','v',[],'Int'].
['assert',['<','0','v']].
['assert',['=','4','v']].
['check-sat'].
