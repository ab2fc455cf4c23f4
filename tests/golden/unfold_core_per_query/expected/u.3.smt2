['set-option',':produce-unsat-cores','true'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['declare-fun','r',[],'Bool'].
['assert',['!',['or','q','r'],':named','b']].
['assert',['!',['not','q'],':named','d']].
['assert',['!',['not','r'],':named','e']].
['check-sat'].
