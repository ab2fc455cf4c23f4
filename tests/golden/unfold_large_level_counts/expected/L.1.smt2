['declare-fun','a',[],'Int'].
['assert',['>','a','0']].
['check-sat'].
