"""Runs one generated script through every option set of the scrambler and
asks the solvers whether each result means what the script means.

check_case(seed, ...) generates the script of case SEED, has z3 and cvc5
answer it (a script on which a solver errs or that takes a solver more than
a second is discarded), then scrambles it under each option set (Run) and
compares. A Finding is one way a result differs:

  scrambler-exit  the scrambler exits non-zero on the valid script (a
                  refusal listed in refusals.py is counted, not reported)
  solver-error    a solver reports an error the original does not get
  answer-changed  a check-sat answer turns from sat to unsat or back
  query-count     the number of answers changes
  unfold-count    -unfold writes a file count other than the query count
  core-not-unsat  what -core keeps of a query's unsat core is sat
  notation        the Prolog output differs from the SMT-LIB one read back
                  with -seed 0
  batch           the same options through -batch write other bytes, or
                  report another status or message, than the run alone
  tree            the same options through scrambler-tree (-unfold as
                  --unfold, -core as --core-dir, a map as --maps) write
                  other bytes, or log another refusal or other notes, than
                  the run alone
  dl-fragment     in QF_IDL or QF_RDL, an atom leaves the difference fragment
"""

import glob
import os
import random
import re
import shutil
import subprocess
import tempfile

import generator
import sexp
from refusals import DOCUMENTED_REFUSALS

ORIGINAL_SECONDS = 1.0


class Discard(Exception):
    """The script is not one to test with: a solver errs or is slow on it."""


class Run:
    """One option set: MODE is 'stream' (standard output), 'unfold' (one
    file per query) or 'core' (the script cut by the names file z3 writes
    for it, one answer per query, each query file by its own with several)."""

    def __init__(self, mode, args):
        self.mode, self.args = mode, list(args)

    def label(self):
        words = list(self.args)
        if self.mode == 'unfold':
            words += ['-unfold', 'P']
        if self.mode == 'core':
            words += ['-core', 'CORES']
            if self.query_count > 1:
                words += ['-unfold', 'P']
        return ' '.join(words)

    def family(self):
        """The options without the seed's value (0 apart from the others)
        and without -full_syntax: what findings are grouped by."""
        words, i = [self.mode], 0
        while i < len(self.args):
            w = self.args[i]
            if w == '-seed':
                words.append('-seed ' + ('0' if self.args[i + 1] == '0' else 'N'))
                i += 2
            elif w == '-full_syntax':
                i += 2
            else:
                words.append(w)
                i += 1
        return ' '.join(words)

    def flags(self):
        """The family as a set of options, to tell whether one run's options
        hold another's."""
        words, out = self.family().split()[1:], set()
        i = 0
        while i < len(words):
            if words[i] == '-seed' or (i + 1 < len(words) and not words[i + 1].startswith('-')):
                out.add(words[i] + ' ' + words[i + 1])
                i += 2
            else:
                out.add(words[i])
                i += 1
        return frozenset(out)

    query_count = 1


class Finding:
    def __init__(self, kind, run, solver, where, message, outputs, said):
        self.kind, self.run, self.solver = kind, run, solver
        self.where, self.message = where, message
        self.outputs, self.said = outputs, said
        self.case_seed = self.script = None
        self.solvers = []

    @property
    def detail(self):
        return f'{self.where}: {self.message}' if self.where else self.message

    def signature(self):
        """What tells one fault from another: the kind, the solver, the
        message without the names in it, and the option family."""
        return (self.kind, self.solver or '', message_class(self.message, self.script), self.run.family())


def explained(finding, others):
    """Another finding of the same case, kind, solver and message whose
    options are a part of FINDING's, or None: -seed N -sort showing what
    -seed N shows is not a fault of its own."""
    k = (finding.kind, finding.solver, message_class(finding.message, finding.script), finding.run.mode)
    best = None
    for o in others:
        if o is not finding and (o.kind, o.solver, message_class(o.message, o.script), o.run.mode) == k \
                and o.run.flags() < finding.run.flags():
            if best is None or len(o.run.flags()) < len(best.run.flags()):
                best = o
    return best


def declared_names(script):
    """The names SCRIPT declares, defines or gives by :named, unquoted."""
    toks = [t for t in sexp.tokens(script) if t not in '()']
    words = ('declare-fun', 'declare-const', 'define-fun', 'define-const', 'declare-sort', 'define-sort',
             ':named', 'declare-datatype')
    return {sexp.unquote(b) for a, b in zip(toks, toks[1:]) if a in words}


def message_class(message, script):
    """The first words of MESSAGE up to the first that looks like a name
    (digits or signs in it, or a symbol of SCRIPT), at most five:
    'unknown constant y3' and 'unknown constant a b' are one class."""
    symbols = set()
    for name in declared_names(script or ''):
        symbols |= {name} | set(name.split())
    words = []
    for w in message.split()[:5]:
        if not re.fullmatch(r"[A-Za-z][A-Za-z-]*[,:.]?", w) or w.strip(',:.') in symbols:
            break
        words.append(w)
    return ' '.join(words)


class Context:
    """The scrambler, the solvers and a folder for the files of one case."""

    def __init__(self, scrambler, solvers, work_dir):
        self.scrambler, self.solvers, self.work_dir = scrambler, solvers, work_dir
        self.scrambler_runs = 0

    def scramble(self, args, text):
        self.scrambler_runs += 1
        done = subprocess.run([self.scrambler] + args, input=text.encode(), capture_output=True, timeout=60)
        return done.returncode, done.stdout.decode(errors='replace'), done.stderr.decode(errors='replace')


# --- the original --------------------------------------------------------

def judge(ctx, text, solvers):
    """Each solver's Result on the original TEXT; Discard when it is not a
    valid script that both answer at once."""
    results = {}
    for s in solvers:
        r = ctx.solvers.run(s, text, seconds=4 * ORIGINAL_SECONDS)
        if r.errors or r.status_errors:
            raise Discard(f'{s} reports an error')
        if r.timed_out or r.seconds > ORIGINAL_SECONDS:
            raise Discard(f'{s} takes more than {ORIGINAL_SECONDS:g} s')
        results[s] = r
    answers = [r.answers for r in results.values()]
    if len({len(a) for a in answers}) > 1:
        raise Discard('the solvers answer different numbers of queries')
    for pair in zip(*answers):
        if {'sat', 'unsat'} <= set(pair):
            raise Discard('the solvers disagree')
    return results


def merged_answers(results):
    """Per query, a definite answer where one solver gave one."""
    lists = list(zip(*(r.answers for r in results.values())))
    return [next((a for a in q if a != 'unknown'), 'unknown') for q in lists]


def query_commands(commands):
    return [i for i, c in enumerate(commands) if isinstance(c, list) and c and c[0] in ('check-sat', 'check-sat-assuming')]


def core_names(ctx, text):
    """The names file z3 writes for TEXT, one answer per query (the script
    read with unsat cores on, a get-unsat-core after each query and no
    other command that prints), and its answers; None when z3 gives no core
    for an unsat query, or not one answer per query."""
    printing = ('echo',)
    commands = [c for c in sexp.parse(text)
                if not (isinstance(c, list) and c and isinstance(c[0], str) and
                        (c[0].startswith('get-') or c[0] in printing))]
    probe = [['set-option', ':produce-unsat-cores', 'true']]
    queries = 0
    for c in commands:
        if isinstance(c, list) and c and c[0] == 'exit':
            break
        probe.append(c)
        if isinstance(c, list) and c and c[0] in ('check-sat', 'check-sat-assuming'):
            probe.append(['get-unsat-core'])
            queries += 1
    output = ctx.solvers.run('z3', sexp.script(probe)).output
    lines = output.split('\n')
    answers = [line for line in lines if line in ('sat', 'unsat', 'unknown')]
    if len(answers) != queries or queries == 0:
        return None
    for i, line in enumerate(lines):
        if line == 'unsat' and (i + 1 >= len(lines) or not lines[i + 1].startswith('(') or
                                lines[i + 1].startswith('(error')):
            return None
    return output, answers


def named_assertions(text):
    return any(isinstance(c, list) and c and c[0] == 'assert' and ':named' in sexp.show(c) for c in sexp.parse(text))


# --- option sets ---------------------------------------------------------

def option_sets(rng, draft, answers, cores):
    """The Runs of one case."""
    r = str(rng.randrange(2, 2 ** 31))
    fs = ['-full_syntax', 'true'] if draft.needs_full_syntax else []
    stream = [
        ['-seed', '0'], ['-seed', '1'], ['-seed', r], ['-seed', r, '-sort'], ['-seed', '0', '-sort'],
        ['-seed', r, '-term_annot', 'false'], ['-seed', r, '-scramble_named_annot', 'true'],
        ['-seed', '0', '-scramble_named_annot', 'true'], ['-seed', r, '-lift_named_annot', 'true'],
        ['-seed', r, '-scramble_named_annot', 'true', '-lift_named_annot', 'true'],
        ['-seed', '1', '-sort', '-term_annot', 'false'], ['-seed', r, '-sort', '-scramble_named_annot', 'true'],
        ['-seed', r, '-sort', '-lift_named_annot', 'true'],
        ['-seed', r, '-sort', '-scramble_named_annot', 'true', '-lift_named_annot', 'true'],
        ['-seed', r, '-term_annot', 'false', '-scramble_named_annot', 'true'],
        ['-seed', '0', '-term_annot', 'false'], ['-seed', '0', '-lift_named_annot', 'true'],
        ['-seed', r, '-scramble_symbols', 'true'],
        ['-seed', r, '-sort', '-scramble_symbols', 'true', '-scramble_named_annot', 'true', '-lift_named_annot', 'true'],
    ]
    runs = [Run('stream', a + fs) for a in stream]
    if not fs and rng.random() < 0.4:
        runs += [Run('stream', ['-seed', r, '-full_syntax', 'true']),
                 Run('stream', ['-seed', r, '-sort', '-scramble_named_annot', 'true', '-full_syntax', 'true'])]
    unfold = [['-seed', '0'], ['-seed', r], ['-seed', '1', '-sort', '-scramble_named_annot', 'true'],
              ['-seed', r, '-lift_named_annot', 'true', '-term_annot', 'false'],
              ['-seed', r, '-scramble_symbols', 'true', '-scramble_named_annot', 'true']]
    runs += [Run('unfold', a + fs) for a in unfold]
    if cores is not None:
        for a in (['-seed', r], ['-seed', '1', '-sort'], ['-seed', r, '-lift_named_annot', 'true'],
                  ['-seed', r, '-scramble_symbols', 'true', '-term_annot', 'false']):
            run = Run('core', a + fs)
            run.query_count, (run.names, run.core_answers) = len(answers), cores
            runs.append(run)
    return runs


# --- checking one run ----------------------------------------------------

def compare(kind, wanted, result, statuses=None):
    """What is wrong with RESULT of a solver where the original's answers
    are WANTED: (kind, message) or None. STATUSES, when given, tells for
    each wanted answer whether z3 found it against the status in force in
    the original; a query whose answer the result finds against its status
    when the original's did not comes last, so that a changed answer is
    reported as such."""
    if result.errors:
        return 'solver-error', result.errors[0]
    if not result.timed_out and len(result.answers) != len(wanted):
        return 'query-count', f'{len(result.answers)} answers where the original gets {len(wanted)}'
    for i, (a, b) in enumerate(zip(wanted, result.answers), 1):
        if {a, b} == {'sat', 'unsat'}:
            return kind, f'query {i}: {b} where the original gets {a}'
    for i in range(min(len(wanted), len(result.answers))):
        if statuses is not None and i in result.status_errors and not statuses[i]:
            return 'solver-error', f'check annotation: query {i + 1}, {result.answers[i]}, is against the status in force'
    return None


def check_run(ctx, run, text, originals, dl):
    """The findings of one Run on the original TEXT, and whether the
    scrambler refused it on purpose."""
    work = tempfile.mkdtemp(dir=ctx.work_dir)
    try:
        return check_run_in(ctx, run, text, originals, dl, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_run_in(ctx, run, text, originals, dl, work):
    args = run.args + ['-format', 'smt2']
    if run.mode == 'core':
        names_file = os.path.join(work, 'core.txt')
        with open(names_file, 'w') as f:
            f.write(run.names)
        args += ['-core', names_file]
    pattern = os.path.join(work, 'q')
    if run.mode == 'unfold' or (run.mode == 'core' and run.query_count > 1):
        args += ['-unfold', pattern]
    rc, out, err = ctx.scramble(args, text)
    outputs = {'stdout': out, 'stderr': err}
    files = sorted(glob.glob(pattern + '.*.smt2'))
    for path in files:
        with open(path, errors='replace') as f:
            outputs[os.path.basename(path)] = f.read()
    batch = batch_check(ctx, run, args, text, rc, out, err, outputs, work)
    batch += tree_check(ctx, run, args, text, rc, out, err, outputs, work)
    if rc != 0:
        first = (err.strip().split('\n') or [''])[0] or (out.strip().split('\n') or [''])[-1]
        if any(re.match(p, first) for p in DOCUMENTED_REFUSALS):
            return batch, True
        return [Finding('scrambler-exit', run, None, f'exit {rc}', first, outputs, {})] + batch, False
    findings = batch

    def ask(label, result_text, wanted_of, kind='answer-changed', statuses_of=None):
        for s, orig in originals.items():
            res = ctx.solvers.run(s, result_text)
            bad = compare(kind, wanted_of(orig), res, statuses_of(orig) if statuses_of else None)
            if bad:
                said = {f'{s}.original': orig.said(), f'{s}.{label}': res.said()}
                findings.append(Finding(bad[0], run, s, label, bad[1], outputs, said))
                return

    wanted_count = len(next(iter(originals.values())).answers)
    if run.mode == 'stream':
        ask('stdout', out, lambda o: o.answers,
            statuses_of=lambda o: [i in o.status_errors for i in range(len(o.answers))])
        if dl and dl_violation(out):
            findings.append(Finding('dl-fragment', run, None, 'stdout', dl_violation(out), outputs, {}))
        findings += notation_check(ctx, run, text, out, outputs)
    elif run.mode == 'unfold':
        if len(files) != wanted_count:
            findings.append(Finding('unfold-count', run, None, '',
                                    f'{len(files)} query files for {wanted_count} queries', outputs, {}))
        else:
            for q, path in enumerate(files):
                ask(os.path.basename(path), outputs[os.path.basename(path)], lambda o, q=q: [o.answers[q]],
                    statuses_of=lambda o, q=q: [q in o.status_errors])
    else:
        # What a query's core keeps is unsat; a query answered otherwise is
        # cut by nothing and keeps its answer.
        texts = [(f'stdout', out)] if run.query_count == 1 else [
            (os.path.basename(p), outputs[os.path.basename(p)]) for p in files]
        if len(texts) != run.query_count:
            findings.append(Finding('unfold-count', run, None, '',
                                    f'{len(texts)} query files for {run.query_count} queries', outputs, {}))
            return findings, False
        for q, (label, result_text) in enumerate(texts):
            if run.core_answers[q] == 'unsat':
                ask(f'core of query {q + 1}', result_text, lambda o: ['unsat'], 'core-not-unsat')
            elif run.query_count == 1:
                ask(label, result_text, lambda o: o.answers)
            else:
                ask(label, result_text, lambda o, q=q: [o.answers[q]])
    return findings, False


def batch_check(ctx, run, args, text, rc, out, err, outputs, work):
    """The same options through -batch, against the run alone: the same
    output file or query files, the status and message in the report, and
    the notes, each after the input's path."""
    folder = os.path.join(work, 'batch')
    os.mkdir(folder)
    script, target = os.path.join(folder, 'in.smt2'), os.path.join(folder, 'out')
    with open(script, 'w') as f:
        f.write(text)
    listing = os.path.join(folder, 'list')
    with open(listing, 'wb') as f:
        f.write(script.encode() + b'\0' + target.encode() + b'\0')
    unfolds = '-unfold' in args
    batch_args = list(args)
    if unfolds:
        batch_args[batch_args.index('-unfold') + 1] = '-'
    ctx.scrambler_runs += 1
    done = subprocess.run([ctx.scrambler] + batch_args + ['-batch', listing], capture_output=True, timeout=60)
    notes = [line for line in err.split('\n') if line.startswith('scrambler: ')]
    message = ''
    if rc != 0:
        lines = [line for line in err.split('\n') if line and not line.startswith('scrambler: ')]
        message = lines[0] if lines else next((line for line in out.split('\n') if line.startswith('ERROR')), '')
    wanted = {'report': f'{script}\0{rc}\0{message}\0',
              'notes': ''.join(f'{script}: {line}\n' for line in notes),
              'status': 1 if rc != 0 else 0}
    got = {'report': done.stdout.decode(errors='replace'), 'notes': done.stderr.decode(errors='replace'),
           'status': done.returncode}
    single_files = {k: v for k, v in outputs.items() if k not in ('stdout', 'stderr')}
    if unfolds:
        wanted['files'] = {name.replace('q.', 'out.', 1): v for name, v in single_files.items()}
    else:
        wanted['files'] = {'out': out} if rc == 0 else {}
    got['files'] = {}
    for name in sorted(os.listdir(folder)):
        if name not in ('in.smt2', 'list'):
            with open(os.path.join(folder, name), errors='replace') as f:
                got['files'][name] = f.read()
    differ = [k for k in wanted if wanted[k] != got[k]]
    if not differ:
        return []
    detail = ', '.join(f'{k}: {str(got[k])[:120]!r} where the run alone gives {str(wanted[k])[:120]!r}' for k in differ)
    return [Finding('batch', run, None, '-batch', detail, dict(outputs, batch_report=got['report'],
                                                                batch_stderr=got['notes']), {})]


def tree_check(ctx, run, args, text, rc, out, err, outputs, work):
    """The same options through scrambler-tree (beside the scrambler) on a
    tree of the script alone, against the run alone: the same output file
    or query files, with -scramble_symbols the map -symbol_map writes, and
    in the log the refusal and the notes of the run alone."""
    tree = os.path.join(os.path.dirname(ctx.scrambler), 'scrambler-tree')
    if not os.access(tree, os.X_OK) or '-seed' not in args:
        return []
    folder = os.path.join(work, 'tree')
    os.makedirs(os.path.join(folder, 'src'))
    with open(os.path.join(folder, 'src', 'in.smt2'), 'w') as f:
        f.write(text)
    own, rest = ['-j', '1'], list(args)
    unfolds = '-unfold' in rest
    if unfolds:
        at = rest.index('-unfold')
        del rest[at:at + 2]
        own.append('--unfold')
    if '-core' in rest:
        at = rest.index('-core')
        os.mkdir(os.path.join(folder, 'cores'))
        shutil.copy(rest[at + 1], os.path.join(folder, 'cores', 'in.core'))
        del rest[at:at + 2]
        own += ['--core-dir', 'cores']
    disguises = any(rest[i] == '-scramble_symbols' and rest[i + 1] == 'true' for i in range(len(rest) - 1))
    wanted_map = None
    if disguises and rc == 0:
        own.append('--maps')
        map_file = os.path.join(folder, 'single.map')
        single = list(args)
        if unfolds:
            single[single.index('-unfold') + 1] = os.path.join(folder, 'single')
        ctx.scrambler_runs += 1
        subprocess.run([ctx.scrambler] + single + ['-symbol_map', map_file], input=text.encode(), capture_output=True,
                       timeout=60)
        with open(map_file, errors='replace') as f:
            wanted_map = f.read()
    ctx.scrambler_runs += 1
    done = subprocess.run([tree] + own + ['src', 'dst', '--'] + rest, cwd=folder, capture_output=True, timeout=60)
    notes = [line for line in err.split('\n') if line.startswith('scrambler: ')]
    log = []
    if rc != 0:
        lines = [line for line in err.split('\n') if line and not line.startswith('scrambler: ')]
        message = lines[0] if lines else next((line for line in out.split('\n') if line.startswith('ERROR')), '')
        log.append(f'src/in.smt2: exit {rc}: {message}')
    log += [f'src/in.smt2: {line}' for line in notes]
    wanted = {'status': 1 if rc != 0 else 0, 'log': log}
    dst = os.path.join(folder, 'dst')
    got = {'status': done.returncode, 'log': []}
    try:
        with open(os.path.join(dst, 'scrambler-tree.log'), errors='replace') as f:
            got['log'] = f.read().split('\n')[1:-1]
    except OSError:
        pass
    single_files = {k: v for k, v in outputs.items() if k not in ('stdout', 'stderr')}
    if rc != 0:
        wanted['files'] = {}
    elif unfolds:
        wanted['files'] = {name.replace('q.', 'in.', 1): v for name, v in single_files.items()}
    else:
        wanted['files'] = {'in.smt2': out}
    if wanted_map is not None:
        wanted['files']['in.map'] = wanted_map
    got['files'] = {}
    for root in (dst, os.path.join(dst, 'in')):
        for name in sorted(os.listdir(root)) if os.path.isdir(root) else []:
            path = os.path.join(root, name)
            if os.path.isfile(path) and not name.startswith(('scrambler-tree.', '.scrambler-tree')):
                with open(path, errors='replace') as f:
                    got['files'][name] = f.read()
    differ = [k for k in wanted if wanted[k] != got[k]]
    if not differ:
        return []
    detail = ', '.join(f'{k}: {str(got[k])[:120]!r} where the run alone gives {str(wanted[k])[:120]!r}' for k in differ)
    return [Finding('tree', run, None, 'scrambler-tree', detail,
                    dict(outputs, tree_stdout=done.stdout.decode(errors='replace'),
                         tree_stderr=done.stderr.decode(errors='replace')), {})]


def notation_check(ctx, run, text, smt2, outputs):
    """The Prolog notation of the run against its SMT-LIB output read back
    with -seed 0."""
    rc1, prolog, _ = ctx.scramble(run.args, text)
    fs = run.args[run.args.index('-full_syntax'):][:2] if '-full_syntax' in run.args else []
    rc2, back, err = ctx.scramble(['-seed', '0'] + fs, smt2)
    if rc1 == 0 and rc2 == 0 and prolog == back:
        return []
    detail = f'exit {rc1} and {rc2}: {err.strip()[:200]}' if rc1 or rc2 else 'the Prolog terms differ'
    return [Finding('notation', run, None, '', detail, dict(outputs, prolog=prolog, read_back=back), {})]


DL_OPS = {'<', '<=', '>', '>=', '=', 'distinct'}


def dl_violation(text):
    """The first atom of TEXT outside the difference fragment (op (- x y) n),
    (op (- x y) (- n)), (op x y), or None."""
    def is_const(t):
        return isinstance(t, str) and t[0].isdigit() or (isinstance(t, list) and len(t) == 2 and t[0] == '-'
                                                         and isinstance(t[1], str) and t[1][0].isdigit())

    def is_var(t):
        return isinstance(t, str) and not t[0].isdigit() and t not in ('true', 'false')

    def atom_ok(t):
        if len(t) != 3:
            return False
        a, b = t[1], t[2]
        if is_var(a) and is_var(b):
            return True
        return (isinstance(a, list) and len(a) == 3 and a[0] == '-' and is_var(a[1]) and is_var(a[2])
                and is_const(b))

    def walk(t):
        if not isinstance(t, list) or not t:
            return None
        if t[0] in DL_OPS:
            return None if atom_ok(t) else sexp.show(t)
        if t[0] == '!':
            return walk(t[1])
        for x in t[1:]:
            v = walk(x)
            if v:
                return v
        return None

    for c in sexp.parse(text):
        if isinstance(c, list) and c and c[0] == 'assert':
            v = walk(c[1])
            if v:
                return v
    return None


def difference_logic(text):
    return any(isinstance(c, list) and c[:1] == ['set-logic'] and c[1] in ('QF_IDL', 'QF_RDL')
               for c in sexp.parse(text))


# --- one case ------------------------------------------------------------

class CaseReport:
    def __init__(self, seed):
        self.seed = seed
        self.discarded = None
        self.findings = []
        self.runs = self.refused = 0
        self.full_syntax = False
        self.hits = self.misses = self.scrambler_runs = 0


def prepare(ctx, draft):
    """The finished script of DRAFT and the solvers' results on it."""
    first = judge(ctx, draft.probe(), draft.solvers)
    text = draft.finish(merged_answers(first))
    return text, judge(ctx, text, draft.solvers)


def runs_of(ctx, rng, draft, text, originals):
    answers = merged_answers(originals)
    cores = None
    if 'z3' in originals and 'unsat' in answers and named_assertions(text):
        cores = core_names(ctx, text)
    return option_sets(rng, draft, answers, cores)


def check_case(seed, ctx):
    report = CaseReport(seed)
    draft = generator.generate(seed)
    report.full_syntax = draft.needs_full_syntax
    hits, misses = ctx.solvers.hits, ctx.solvers.misses
    ctx.scrambler_runs = 0
    try:
        text, originals = prepare(ctx, draft)
    except Discard as e:
        report.discarded = str(e)
        return report
    dl = difference_logic(text) and not dl_violation(text)
    rng = random.Random(seed * 7919 + 1)
    for run in runs_of(ctx, rng, draft, text, originals):
        findings, refused = check_run(ctx, run, text, originals, dl)
        report.runs += 1
        report.refused += refused
        for f in findings:
            f.case_seed, f.script = seed, text
            f.solvers = draft.solvers
        report.findings += findings
    report.scrambler_runs = ctx.scrambler_runs
    report.hits = ctx.solvers.hits - hits
    report.misses = ctx.solvers.misses - misses
    return report
