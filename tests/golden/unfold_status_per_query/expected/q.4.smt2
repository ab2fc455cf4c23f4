['set-logic','QF_LIA'].
['declare-fun','x',[],'Int'].
['assert',['<','0','x']].
['assert',['<','x','5']].
['assert',['<','4','x']].
['set-info',':status','unsat'].
['check-sat'].
