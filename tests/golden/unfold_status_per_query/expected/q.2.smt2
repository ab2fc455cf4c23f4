['set-logic','QF_LIA'].
['declare-fun','x',[],'Int'].
['assert',['<','0','x']].
['assert',['<','x','0']].
['set-info',':status','unsat'].
['check-sat'].
