['declare-fun','a',[],'Int'].
['assert',['!',['>','0','a'],':named','y1']].
['assert',['!',['<','7','a'],':named','y3']].
['check-sat'].
