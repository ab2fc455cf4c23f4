#!/usr/bin/env python3
"""The semantic fuzzing campaign: generated scripts through every option set
of the scrambler into z3 and cvc5.

  semfuzz.py --scrambler PATH [--cases N] [--seconds S] [--jobs J]
             [--seed S] [--out DIR] [--case CASE_SEED] [--shrink-seconds S]

Case i of a campaign with seed S is the script of case seed S * 2**20 + i,
so a campaign is reproduced from its seed and a single case from its case
seed (--case). With --seconds, no case is started after that many seconds
(--cases is then a ceiling). The findings are grouped by signature (kind,
solver, first words of the message, option family); the first finding of
each group is shrunk and saved under OUT/findings/, one folder each, and
OUT/findings/summary.txt lists every finding. Exits 1 when there is any.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import shrink  # noqa: E402
import solvers  # noqa: E402

_ctx = None


def worker_init(scrambler, work_root):
    global _ctx
    work = tempfile.mkdtemp(prefix='worker-', dir=work_root)
    _ctx = harness.Context(scrambler, solvers.Solvers(work), work)


def worker_case(seed):
    return harness.check_case(seed, _ctx)


def worker_shrink(finding, seconds, end):
    start_hits, start_misses = _ctx.solvers.hits, _ctx.solvers.misses
    if end is not None:
        seconds = max(0, min(seconds, end - time.time()))
    s = shrink.Shrinker(_ctx, finding, seconds)
    small = s.run()
    words = {}
    for s_name in ('z3', 'cvc5'):
        if s_name not in finding.solvers:
            continue
        words[f'{s_name}.original'] = _ctx.solvers.run(s_name, small.script).said()
        for name, text in small.outputs.items():
            if name == 'stdout' and small.run.mode == 'unfold' or name in ('stderr', 'prolog', 'read_back'):
                continue
            words[f'{s_name}.{name}'] = _ctx.solvers.run(s_name, text).said()
    small.said = dict(words, **small.said)
    return small, s.tries, _ctx.solvers.hits - start_hits, _ctx.solvers.misses - start_misses


def case_seeds(seed, count):
    return [seed * 2 ** 20 + i for i in range(count)]


def run_cases(args, pool):
    """The reports of the campaign's cases, run J at a time."""
    seeds = case_seeds(args.seed, args.cases) if args.case is None else [args.case]
    deadline = time.monotonic() + args.seconds if args.seconds else None
    reports, pending, it = [], set(), iter(seeds)
    while True:
        while len(pending) < 2 * args.jobs and (deadline is None or time.monotonic() < deadline):
            s = next(it, None)
            if s is None:
                break
            pending.add(pool.submit(worker_case, s))
        if not pending:
            return reports
        done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
        reports += [f.result() for f in done]


def group(reports):
    """The findings by signature, smallest script first. A finding that a
    finding of the same case under fewer options explains joins that one's
    group."""
    groups, implied = collections.OrderedDict(), []
    for r in reports:
        for f in r.findings:
            base = f
            while True:
                e = harness.explained(base, r.findings)
                if e is None:
                    break
                base = e
            if base is not f:
                implied.append((base, f))
            f.base = base
    for r in sorted(reports, key=lambda r: r.seed):
        for f in sorted(r.findings, key=lambda f: len(f.script)):
            if f.base is f:
                groups.setdefault(f.signature(), []).append(f)
    for base, f in implied:
        groups[base.signature()].append(f)
    for fs in groups.values():
        fs.sort(key=lambda f: (f.base is not f, len(f.script), f.case_seed))
    return groups


def slug(text):
    return re.sub(r'[^A-Za-z0-9_.-]+', '_', text).strip('_')[:60]


def save(folder, finding, count, tries):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'script.smt2'), 'w') as f:
        f.write(finding.script)
    with open(os.path.join(folder, 'options.txt'), 'w') as f:
        f.write(f'kind: {finding.kind}\n')
        f.write(f'solver: {finding.solver or "-"}\n')
        f.write(f'options: {finding.run.label()}\n')
        f.write(f'what: {finding.detail}\n')
        f.write(f'case seed: {finding.case_seed}\n')
        f.write(f'findings of this signature in the campaign: {count}\n')
        f.write(f'shrinking tried {tries} scripts\n')
        if finding.run.mode == 'core':
            f.write(f'names file (z3 on the script above):\n{finding.run.names}')
    for name, text in finding.outputs.items():
        with open(os.path.join(folder, f'scrambler.{name}'), 'w') as f:
            f.write(text)
    for name, text in finding.said.items():
        with open(os.path.join(folder, f'{name}.txt'), 'w') as f:
            f.write(text)


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--scrambler', required=True)
    p.add_argument('--cases', type=int, default=200)
    p.add_argument('--seconds', type=float, default=0)
    p.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    p.add_argument('--seed', type=int, default=None)
    p.add_argument('--case', type=int, default=None)
    p.add_argument('--out', default='build-semfuzz')
    p.add_argument('--shrink-seconds', type=float, default=120, help='for each kind of finding')
    p.add_argument('--shrink-budget', type=float, default=0, help='for all of them (0: no limit)')
    args = p.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 10 ** 6)
    for tool in ('z3', 'cvc5'):
        if not shutil.which(tool):
            sys.exit(f'semfuzz: {tool} is not installed (Debian package {tool})')
    scrambler = os.path.abspath(args.scrambler)
    budget = f'{args.seconds:g} s (at most {args.cases} cases)' if args.seconds else f'{args.cases} cases'
    print(f'semfuzz: SEMFUZZ_SEED={args.seed}, {budget}, {args.jobs} jobs, {scrambler}', flush=True)

    findings_dir = os.path.join(args.out, 'findings')
    shutil.rmtree(findings_dir, ignore_errors=True)
    os.makedirs(args.out, exist_ok=True)
    work_root = tempfile.mkdtemp(prefix='work-', dir=args.out)
    start = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(args.jobs, initializer=worker_init,
                                                initargs=(scrambler, work_root)) as pool:
        reports = run_cases(args, pool)
        elapsed = time.monotonic() - start
        findings = [f for r in reports for f in r.findings]
        groups = group(reports)
        shrunk = {}
        if groups:
            print(f'semfuzz: shrinking {len(groups)} kinds of finding', flush=True)
            end = time.time() + args.shrink_budget if args.shrink_budget else None
            futures = {pool.submit(worker_shrink, fs[0], args.shrink_seconds, end): sig
                       for sig, fs in groups.items()}
            for fut in concurrent.futures.as_completed(futures):
                shrunk[futures[fut]] = fut.result()
    shutil.rmtree(work_root, ignore_errors=True)

    tested = [r for r in reports if r.discarded is None]
    discards = collections.Counter(r.discarded for r in reports if r.discarded)
    runs = sum(r.runs for r in tested)
    hits, misses = sum(r.hits for r in tested), sum(r.misses for r in tested)
    print(f'scripts: {len(reports)} generated, {len(tested)} tested '
          f'({sum(r.full_syntax for r in tested)} with -full_syntax true), '
          f'{sum(discards.values())} discarded ({100 * sum(discards.values()) / max(1, len(reports)):.1f}%)')
    for reason, n in discards.most_common():
        print(f'  discarded: {n} ({reason})')
    print(f'runs: {runs} option sets ({sum(r.scrambler_runs for r in tested)} scrambler runs) in {elapsed:.1f} s, '
          f'{runs / max(elapsed, 1e-9):.1f} runs/s')
    print(f'solver runs: {misses}, answered from the cache: {hits} '
          f'({100 * hits / max(1, hits + misses):.1f}% of {hits + misses} asked)')
    print(f'refused on purpose: {sum(r.refused for r in tested)}')
    print(f'findings: {len(findings)} in {len(groups)} kinds')
    if groups:
        os.makedirs(findings_dir, exist_ok=True)
        with open(os.path.join(findings_dir, 'summary.txt'), 'w') as summary:
            for n, (sig, fs) in enumerate(groups.items(), 1):
                small, tries, _, _ = shrunk[sig]
                folder = os.path.join(findings_dir, f'{n:03d}-{slug(small.kind + "-" + (small.solver or "") + "-" + small.run.family())}')
                save(folder, small, len(fs), tries)
                line = f'{n:03d} {small.kind} {small.solver or "-"} [{small.run.family()}] {small.detail[:120]}'
                print('  ' + line)
                summary.write(line + f'\n    {len(fs)} findings; saved in {folder}\n')
                for f in fs:
                    summary.write(f'    case {f.case_seed}: {f.run.label()}: {f.detail[:200]}\n')
        print(f'semfuzz: the findings are under {findings_dir}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
