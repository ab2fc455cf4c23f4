['assert',['>','x2','x1']].
['declare-fun','a',[],'Int'].
['declare-fun','b',[],'Int'].
['define-fun','f',[['x1','Int'],['x2','Int']],'Int',['-','x1','x2']].
['assert',['>','a','b']].
['assert',['>','3','b']].
['check-sat'].
