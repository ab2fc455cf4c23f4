['set-info',':status','unsat'].
['set-logic','QF_LIA'].
['declare-fun','a',[],'Int'].
['assert',['>','a','0']].
['assert',['>','a','5']].
['check-sat'].
