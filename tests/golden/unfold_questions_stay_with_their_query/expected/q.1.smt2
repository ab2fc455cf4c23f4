['set-option',':produce-models','true'].
['set-option',':produce-unsat-cores','true'].
['set-logic','QF_LIA'].
['declare-fun','x',[],'Int'].
['get-assertions'].
['assert',['<','0','x']].
['check-sat'].
