['set-logic','QF_LIA'].
['declare-fun','x',[],'Int'].
['assert',['<','0','x']].
['assert',['<','x','5']].
['set-info',':status','sat'].
['check-sat'].
