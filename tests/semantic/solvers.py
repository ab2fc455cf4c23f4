"""Running z3 and cvc5 on a script and reading what they say.

Each solver reads the script from a file. What it says is cut into the
answers of its queries (sat, unsat, unknown) and its error messages, without
the positions and file names they carry, so that the errors of two scripts
can be compared. Results are cached by the hash of the text read, since many
runs of the scrambler give the same text.
"""

import hashlib
import os
import re
import subprocess
import tempfile
import time

# Seconds a query may take before the solver answers unknown, and the
# limit on a whole run.
QUERY_SECONDS = 3
RUN_SECONDS = 20

COMMANDS = {
    'z3': lambda path: ['z3', f'-t:{QUERY_SECONDS * 1000}', f'-T:{RUN_SECONDS}', path],
    'cvc5': lambda path: ['cvc5', '--incremental', '--produce-models',
                          f'--tlimit-per={QUERY_SECONDS * 1000}', path],
}

ANSWERS = ('sat', 'unsat', 'unknown')

# Errors of a solver that are faults of the solver, left out of its errors:
# cvc5 1.0.3 fails so on a get-assignment when no Boolean term is named, and
# stops there, so that the number of its answers is not compared either.
SOLVER_QUIRKS = ["Invalid kind 'SEXPR'"]

# What a solver says to a get-unsat-core, get-value or get-assignment after
# a query it could not decide: no fault of the script, which an unknown
# answer explains (a scrambled script may be harder than its original).
AFTER_UNKNOWN = re.compile(r'Cannot get unsat core unless in unsat mode|unsat core is not available'
                           r'|model is not available|Cannot get (value|assignment) unless')


class Result:
    def __init__(self, solver, output, seconds, timed_out):
        self.solver, self.output, self.seconds = solver, output, seconds
        self.answers, self.errors, self.status_errors = read_output(output)
        quirk = any(q in output for q in SOLVER_QUIRKS)
        self.timed_out = timed_out or 'timeout' in self.answers or quirk
        self.answers = [a for a in self.answers if a != 'timeout']

    def said(self):
        """The solver's words, for a report."""
        return self.output if self.output.strip() else '(nothing)\n'


Z3_POSITION = re.compile(r'^line \d+ column \d+: ')
CVC5_POSITION = re.compile(r'^(Parse Error: )?\S*?:\d+\.\d+: ')


def read_output(output):
    """The answers, the errors (first lines, positions left out) and the
    numbers (from 0) of the answers that z3 found against the status in
    force ("check annotation that says sat"), in a solver's OUTPUT. Those
    errors are not among the others."""
    answers, errors, status_errors = [], [], set()
    lines = output.split('\n')
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if line in ANSWERS or line == 'timeout':
            answers.append(line)
        elif line.startswith('Fatal failure'):  # cvc5, on an answer against the status
            following = lines[i].strip() if i < len(lines) else ''
            errors.append(f'Fatal failure: {following}')
        elif line.startswith('(error "'):
            message = line[len('(error "'):]
            while not message.endswith('")') and i < len(lines):  # cvc5 spreads it over lines
                i += 1
                if lines[i - 1].strip().endswith('")'):
                    break
            message = message.removesuffix('")')
            message = Z3_POSITION.sub('', message)
            message = CVC5_POSITION.sub(lambda m: m.group(1) or '', message)
            if message.startswith('check annotation') and answers:
                status_errors.add(len(answers) - 1)
            elif answers and answers[-1] in ('unknown', 'timeout') and AFTER_UNKNOWN.match(message):
                pass
            elif not any(message.startswith(q) for q in SOLVER_QUIRKS):
                errors.append(message)
    return answers, errors, status_errors


class Solvers:
    """The solvers, with a cache of their results by the text they read."""

    def __init__(self, work_dir):
        self.work_dir = work_dir
        self.cache = {}
        self.hits = self.misses = 0

    def run(self, solver, text, seconds=RUN_SECONDS):
        key = hashlib.sha256(f'{solver}\0{text}'.encode()).hexdigest()
        if key in self.cache:
            self.hits += 1
            return self.cache[key]
        self.misses += 1
        fd, path = tempfile.mkstemp(suffix='.smt2', dir=self.work_dir)
        with os.fdopen(fd, 'w') as f:
            f.write(text)
        start = time.monotonic()
        timed_out = False
        try:
            done = subprocess.run(COMMANDS[solver](path), stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=seconds, text=True, errors='replace')
            output = done.stdout + done.stderr
        except subprocess.TimeoutExpired as e:
            output = (e.stdout or b'').decode(errors='replace') if isinstance(e.stdout, bytes) else (e.stdout or '')
            timed_out = True
        finally:
            os.unlink(path)
        result = Result(solver, output.replace(path, 'FILE'), time.monotonic() - start, timed_out)
        self.cache[key] = result
        return result
