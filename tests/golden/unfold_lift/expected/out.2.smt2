['assert',['!',['!',['>','0','a'],':weight','1'],':named','n']].
['assert',['!',['and','q','p'],':named','b']].
['check-sat'].
