['assert',['!',['!',['>','0','a'],':weight','1'],':named','n']].
['check-sat'].
