['declare-fun','a',[],'Int'].
['assert',['>','a','6']].
['check-sat'].
