['set-logic','ALL'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['assert',['or',['not','q'],['!',['and','q','p'],':named','y1']]].
['assert',['=>','y1','p']].
['check-sat-assuming',[['not','p'],'y1']].
