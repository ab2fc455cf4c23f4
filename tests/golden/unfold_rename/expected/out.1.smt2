['declare-fun','a',[],'Int'].
['assert',['!',['>','0','a'],':named','y1']].
['check-sat'].
