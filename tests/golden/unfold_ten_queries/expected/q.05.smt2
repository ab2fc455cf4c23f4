['declare-fun','a',[],'Int'].
['assert',['>','a','5']].
['check-sat'].
