['set-logic','QF_LIA'].
['declare-fun','x',[],'Int'].
['assert',['<','0','x']].
['set-info',':status','sat'].
['check-sat'].
