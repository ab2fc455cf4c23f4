% The canonical form of a term read from a line of the program's output,
% the same as notation_decode prints: a list as [e1,e2,...], an atom as the
% hex of its character codes between apostrophes. Anything else (a
% variable, a number, a compound that is no list, a partial list) is
% written after "!", so it cannot match. Shared by read_swi.pl and
% read_gnu.pl; [] is tested before atom/1, as GNU Prolog holds it as an
% atom and SWI-Prolog 7 as a constant of its own.

canonical_line(T) :-
    (   nonvar(T), ( T == [] ; T = [_|_] )
    ->  canonical(T)
    ;   write('!not a list: '), writeq(T)
    ),
    nl.

canonical(T) :- var(T), !, write('!variable').
canonical(T) :- T == [], !, write('[]').
canonical([H|R]) :- !, put_char('['), canonical(H), canonical_rest(R).
canonical(T) :- atom(T), !, atom_codes(T, Cs), put_char(''''), hex_codes(Cs), put_char('''').
canonical(T) :- write('!'), writeq(T).

canonical_rest(R) :- var(R), !, write('|!variable]').
canonical_rest(R) :- R == [], !, put_char(']').
canonical_rest([H|R]) :- !, put_char(','), canonical(H), canonical_rest(R).
canonical_rest(R) :- write('|!'), writeq(R), put_char(']').

hex_codes([]).
hex_codes([C|Cs]) :- hex_code(C), hex_codes(Cs).

hex_code(C) :-
    C >= 0, C =< 255, !,
    H is C >> 4, L is C /\ 15,
    hex_digit(H), hex_digit(L).
hex_code(C) :- write('{code '), write(C), write('}').

hex_digit(D) :- D < 10, !, Code is 0'0 + D, put_code(Code).
hex_digit(D) :- Code is 0'a + D - 10, put_code(Code).
