['declare-fun','v',[],'Int'].
['assert',['<','0','v']].
['check-sat'].
