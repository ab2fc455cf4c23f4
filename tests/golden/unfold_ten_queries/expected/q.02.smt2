['declare-fun','a',[],'Int'].
['assert',['>','a','2']].
['check-sat'].
