['declare-fun','a',[],'Int'].
['assert',['>','a','7']].
['check-sat'].
