% Reads the program's output on standard input with GNU Prolog's read/1
% and prints the canonical form of each term (canonical.pl), or "!" and the
% error for a term it cannot read. GNU Prolog 1.4.5 reads bytes, so a
% byte above 127 is the character of that code.
%
%   gplc -o read_gnu read_gnu.pl && ./read_gnu < output

:- include('canonical.pl').

:- initialization(main).

main :- read_terms, halt.

read_terms :-
    catch(read(T), E, true),
    (   nonvar(E)
    ->  write('!'), writeq(E), nl,
        read_terms
    ;   T == end_of_file
    ->  true
    ;   canonical_line(T),
        read_terms
    ).
