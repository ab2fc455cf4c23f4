% Reads the program's output on standard input with SWI-Prolog's
% read_term/2, byte by byte (encoding octet, so that a byte above 127 is
% the character of that code), and prints the canonical form of each term
% (canonical.pl), or "!" and the error for a term it cannot read.
%
%   swipl read_swi.pl < output

:- initialization(main, main).

:- include(canonical).

main :-
    set_stream(user_input, encoding(octet)),
    read_terms.

read_terms :-
    catch(read_term(user_input, T, []), E, true),
    (   nonvar(E)
    ->  format("!~q~n", [E]),
        read_terms
    ;   T == end_of_file
    ->  true
    ;   canonical_line(T),
        read_terms
    ).
