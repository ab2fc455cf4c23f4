['declare-fun','a',[],'Int'].
['assert',['>','a','4']].
['check-sat'].
