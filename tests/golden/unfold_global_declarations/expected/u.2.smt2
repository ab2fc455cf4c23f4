['set-option',':global-declarations','true'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['assert',['or','true',['!',['and','p','q'],':named','a']]].
['assert',['!',['not','p'],':named','b']].
['assert',['=>','a','q']].
['check-sat'].
