['declare-fun','a',[],'Int'].
['assert',['>','a','8']].
['check-sat'].
