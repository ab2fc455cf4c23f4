#!/usr/bin/env python3
"""Every refusal of the classic reader of a script that -full_syntax true
reads says so.

    full_hint.py SCRAMBLER [SCRIPTS]

Generates SCRIPTS scripts (400 by default; tests/semantic/generator.py,
case seeds 0 on), reads each with -full_syntax true and, where that reads
it, without the option: the classic reader's syntax error, if any, must
end with "; -full_syntax true reads it". Prints the figures and each
script whose refusal does not; exits 1 when there is one.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generator import generate  # noqa: E402

HINT = '; -full_syntax true reads it'


def run(scrambler, text, *options):
    return subprocess.run([scrambler, '-seed', '1', '-format', 'smt2', *options], input=text.encode(),
                          capture_output=True, check=False)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    scrambler = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 400
    read = refused = hinted = 0
    for seed in range(count):
        text = generate(seed).probe()
        if run(scrambler, text, '-full_syntax', 'true').returncode != 0:
            continue
        read += 1
        classic = run(scrambler, text)
        if classic.returncode == 0:
            continue
        refused += 1
        lines = [line for line in classic.stderr.decode(errors='replace').splitlines()
                 if not line.startswith('scrambler: ')]
        if lines and lines[-1].startswith('ERROR: syntax error') and lines[-1].endswith(HINT):
            hinted += 1
        else:
            print(f'case {seed}: {lines[-1] if lines else "no message"}')
    print(f'{count} scripts: {read} read with -full_syntax true, {refused} of those refused without it, '
          f'{hinted} of the refusals with the hint')
    sys.exit(0 if hinted == refused and refused > 0 else 1)


if __name__ == '__main__':
    main()
