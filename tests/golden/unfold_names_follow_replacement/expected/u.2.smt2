['set-logic','ALL'].
['declare-fun','p',[],'Bool'].
['declare-fun','q',[],'Bool'].
['assert',['or',['not','q'],['!',['and','q','p'],':named','y1']]].
['assert',['=>','y1','p']].
['assert',['!',['not','y1'],':named','y2']].
['check-sat-assuming',['y1','y2']].
