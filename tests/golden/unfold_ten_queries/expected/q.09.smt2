['declare-fun','a',[],'Int'].
['assert',['>','a','9']].
['check-sat'].
