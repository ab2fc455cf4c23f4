['declare-fun','a',[],'Int'].
['check-sat'].
