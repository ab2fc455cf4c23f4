['declare-fun','a',[],'Int'].
['assert',['!',['>','0','a'],':named','y1']].
['assert',['!',['>','a','5'],':named','y2']].
['check-sat'].
