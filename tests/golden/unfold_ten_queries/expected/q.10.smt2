['declare-fun','a',[],'Int'].
['assert',['>','a','10']].
['check-sat'].
