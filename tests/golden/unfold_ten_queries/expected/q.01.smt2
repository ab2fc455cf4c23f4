['declare-fun','a',[],'Int'].
['assert',['>','a','1']].
['check-sat'].
