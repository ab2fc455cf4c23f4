"""Scripts the scrambler refuses on purpose.

Each entry is the start of a message the program writes on standard error
when it declines a valid script by design. A run that exits non-zero with
such a message is counted as refused, not as a finding. Add an entry only
for a refusal the README documents.
"""

DOCUMENTED_REFUSALS = []
