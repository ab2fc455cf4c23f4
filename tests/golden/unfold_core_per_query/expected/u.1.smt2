['set-option',':produce-unsat-cores','true'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['declare-fun','r',[],'Bool'].
['assert',['!','p',':named','a']].
['assert',['!',['not','p'],':named','c']].
['check-sat'].
