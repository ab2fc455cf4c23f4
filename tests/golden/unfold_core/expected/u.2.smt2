['declare-fun','v',[],'Int'].
['assert',['<','0','v']].
['assert',['>','5','v']].
['assert',['<','v','9']].
['check-sat'].
