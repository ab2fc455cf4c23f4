['set-logic','QF_UF'].
['set-option',':produce-unsat-cores','true'].
['declare-fun','$qg2uf',[],'Bool'].
['declare-fun','$yrze6',[],'Bool'].
['assert',['!',['or','$qg2uf','$yrze6'],':named','y1']].
['assert',['!',['not','$qg2uf'],':named','y2']].
['set-info',':status','sat'].
['check-sat-assuming',['y2','y1']].
