['set-logic','QF_UF'].
['set-option',':produce-unsat-cores','true'].
['declare-fun','$tupljg3arg',[],'Bool'].
['declare-fun','$2biyfx7tj6',[],'Bool'].
['assert',['!',['or','$tupljg3arg','$2biyfx7tj6'],':named','y1']].
['assert',['!',['not','$tupljg3arg'],':named','y2']].
['set-info',':status','sat'].
['check-sat-assuming',['y2','y1']].
