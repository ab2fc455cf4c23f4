['declare-fun','a',[],'Int'].
['assert',['>','a','2']].
['assert',['>','a','3']].
['check-sat'].
