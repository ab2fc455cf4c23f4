['set-option',':global-declarations','true'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['assert',['!',['and','p','q'],':named','a']].
['check-sat'].
