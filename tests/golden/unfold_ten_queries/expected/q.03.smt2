['declare-fun','a',[],'Int'].
['assert',['>','a','3']].
['check-sat'].
