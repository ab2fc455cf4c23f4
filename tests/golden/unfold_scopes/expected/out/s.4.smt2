['set-info',':status','unsat'].
['set-logic','QF_LIA'].
['declare-fun','a',[],'Int'].
['assert',['>','a','0']].
['declare-fun','b',[],'Int'].
['assert',['<','b','a']].
['check-sat'].
