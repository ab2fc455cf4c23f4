"""Scripts the scrambler refuses on purpose.

Each entry is a regular expression that the start of a message matches
when the program declines a valid script by design (the README's "Names"
says why each cannot be helped while a piece is written as soon as its
check-sat is read). A run that exits non-zero with such a message is
counted as refused, not as a finding. Add an entry only for a refusal the
README documents.
"""

DOCUMENTED_REFUSALS = [
    # A use, in a later piece, of a name that an earlier piece wrote
    # without its annotation, lifted away, or cut with -core.
    r"ERROR the :named name .* is used after the piece that defines it was written without it",
    # A replaced name used where a binder binds its replacement's text.
    r"ERROR the :named name .*, written as y[0-9]+, is used where y[0-9]+ is declared",
    # A declaration of a generated name's text while its name is in force.
    r"ERROR y[0-9]+ is declared after it was written for the :named name ",
    # A :named name, or any other symbol, read after -scramble_symbols gave
    # its text to a declared symbol.
    r"ERROR the (:named name|symbol) .* is a name that -scramble_symbols gave to a declared symbol",
]
