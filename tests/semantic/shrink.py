"""Shrinking a finding to the smallest script that still shows it.

A candidate script still shows a finding when both solvers still take it as
a valid script (no error, answered at once) and the same option set still
gives a finding of the same signature (kind, solver, first words of the
message, option family). Commands are dropped first, in halves, quarters and
so on down to one at a time; then subterms of assertions and definitions
are replaced by smaller ones: one of their own arguments, true, false, 0,
or the term without one of its arguments.
"""

import copy
import time

import harness
import sexp


def quick_reject(ctx, text, finding):
    """Whether TEXT surely does not show FINDING, told from the scrambler's
    run and the failing solver on its output alone, before the solvers
    judge the script (their results are cached for the full check)."""
    run = finding.run
    if run.mode != 'stream' or finding.kind not in ('scrambler-exit', 'solver-error'):
        return False
    rc, out, _ = ctx.scramble(run.args + ['-format', 'smt2'], text)
    if finding.kind == 'scrambler-exit':
        return rc == 0
    if rc != 0:
        return True
    wanted = harness.message_class(finding.message, finding.script)
    return not any(harness.message_class(e, text) == wanted for e in ctx.solvers.run(finding.solver, out).errors)


def still_fails(ctx, text, finding):
    """The finding of the same signature that TEXT gives, or None."""
    if quick_reject(ctx, text, finding):
        return None
    try:
        originals = harness.judge(ctx, text, finding.solvers)
    except harness.Discard:
        return None
    run = copy.copy(finding.run)
    if run.mode == 'core':
        if 'z3' not in originals:
            return None
        cores = harness.core_names(ctx, text)
        if cores is None:
            return None
        (run.names, run.core_answers), run.query_count = cores, len(harness.merged_answers(originals))
    dl = harness.difference_logic(text) and not harness.dl_violation(text)
    findings, _ = harness.check_run(ctx, run, text, originals, dl)
    for f in findings:
        f.case_seed, f.script, f.solvers = finding.case_seed, text, finding.solvers
        if f.signature() == finding.signature():
            return f
    return None


class Shrinker:
    def __init__(self, ctx, finding, seconds):
        self.ctx, self.finding = ctx, finding
        self.deadline = time.monotonic() + seconds
        self.seen = {}
        self.tries = 0

    def fails(self, commands):
        text = sexp.script(commands)
        if text not in self.seen:
            if time.monotonic() > self.deadline:
                return False
            self.tries += 1
            self.seen[text] = still_fails(self.ctx, text, self.finding)
        found = self.seen[text]
        if found:
            self.finding = found
        return found is not None

    def drop_commands(self, commands):
        size = max(1, len(commands) // 2)
        while True:
            i, dropped = 0, False
            while i < len(commands):
                candidate = commands[:i] + commands[i + size:]
                if candidate and self.fails(candidate):
                    commands, dropped = candidate, True
                else:
                    i += size
            if size == 1 and not dropped:
                return commands
            size = max(1, size // 2)

    def shrink_terms(self, commands):
        progress = True
        while progress and time.monotonic() < self.deadline:
            progress = False
            for ci, path in term_paths(commands):
                node = get(commands[ci], path)
                for smaller in candidates(node):
                    candidate = copy.deepcopy(commands)
                    candidate[ci] = put(candidate[ci], path, smaller)
                    if self.fails(candidate):
                        commands, progress = candidate, True
                        break
                if progress:
                    break
        return commands

    def run(self):
        commands = sexp.parse(self.finding.script)
        if not self.fails(commands):  # a flaky finding: keep it as it is
            return self.finding
        commands = self.drop_commands(commands)
        commands = self.shrink_terms(commands)
        commands = self.drop_commands(commands)
        self.fails(commands)
        return self.finding


# Where terms stand in a command: the index of the term in the command.
TERM_PLACES = {'assert': 1, 'define-fun': 4, 'define-const': 3}


def term_paths(commands):
    """(command index, path) of every subterm, biggest first."""
    out = []
    for ci, c in enumerate(commands):
        if isinstance(c, list) and c and c[0] in TERM_PLACES and len(c) > TERM_PLACES[c[0]]:
            for path in subterm_paths(c[TERM_PLACES[c[0]]], (TERM_PLACES[c[0]],)):
                out.append((ci, path))
    out.sort(key=lambda p: len(p[1]))
    return out


def subterm_paths(t, path):
    yield path
    if not isinstance(t, list) or not t:
        return
    head = t[0]
    if head == 'let' and len(t) == 3 and isinstance(t[1], list):
        for i, binding in enumerate(t[1]):
            if isinstance(binding, list) and len(binding) == 2:
                yield from subterm_paths(binding[1], path + (1, i, 1))
        yield from subterm_paths(t[2], path + (2,))
    elif head in ('let', 'forall', 'exists', 'lambda'):
        yield from subterm_paths(t[2], path + (2,))
    elif head == 'match':
        yield from subterm_paths(t[1], path + (1,))
        for i, case in enumerate(t[2]):
            yield from subterm_paths(case[1], path + (2, i, 1))
    elif head == '!':
        yield from subterm_paths(t[1], path + (1,))
    else:
        for i in range(1, len(t)):
            yield from subterm_paths(t[i], path + (i,))


def get(t, path):
    for i in path:
        t = t[i]
    return t


def put(t, path, value):
    if not path:
        return value
    t[path[0]] = put(t[path[0]], path[1:], value)
    return t


def candidates(node):
    """Smaller terms to put where NODE stands."""
    out = ['true', 'false', '0']
    if isinstance(node, list) and node:
        head = node[0]
        if head in ('let', 'forall', 'exists'):
            out.insert(0, node[2])
            if len(node) == 3 and isinstance(node[1], list) and len(node[1]) > 1:
                out += [[head, node[1][:i] + node[1][i + 1:], node[2]] for i in range(len(node[1]))]
        elif head == '!':
            out.insert(0, node[1])
        elif head == 'match':
            out.insert(0, node[2][0][1])
        elif head not in ('lambda',):
            out = [x for x in node[1:]] + out
            if len(node) > 3:
                out += [node[:i] + node[i + 1:] for i in range(1, len(node))]
    return [c for c in out if c != node]
