#!/usr/bin/env python3
"""With -scramble_symbols true a run writes what the same run without it
writes, every declared or bound symbol replaced one-to-one by a generated
name; and of a valid script no declared name is left (a :named name of the
same text stays: it is no declaration).

  same_run_renamed.py SCRAMBLER SOURCE_DIR WORK_DIR

Every golden input (tests/golden/*/input.smt2) runs under a few option sets,
both notations, with -unfold and -core among them, once without and once
with -scramble_symbols true. Both runs must end alike, and their outputs
(standard output and each query file) must hold the same tokens but where
the second has a generated name ("$" and five letters or digits), which
must stand for one token of the first everywhere, and no two tokens for
one. For the solver test scripts, which are valid, no symbol that the
symbol map names as the original of a disguise may be left in the output.
"""

import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys

GENERATED = re.compile(r"\$[a-z2-7]{5}$")
TOKEN = re.compile(
    r'\|[^|]*\||"(?:[^"]|"")*"|\'(?:[^\'\\]|\\.)*\'|[^\s()\[\],|"\']+|[()\[\],]', re.S)

OPTION_SETS = [
    ["-seed", "1"],
    ["-seed", "7", "-format", "smt2", "-sort"],
    ["-seed", "3", "-scramble_named_annot", "true", "-lift_named_annot", "true"],
    ["-seed", "5", "-term_annot", "false", "-format", "smt2"],
    ["-seed", "9", "-unfold", "q"],
    ["-seed", "11", "-unfold", "q", "-format", "smt2", "-scramble_named_annot", "true"],
    ["-seed", "13", "-core", "core.txt"],
    ["-seed", "0", "-seed", "2", "-core", "core.txt", "-format", "smt2", "-unfold", "q"],
]


def names_file(script):
    names = sorted(set(re.findall(r":named\s+([A-Za-z_][\w.$]*|\|[^|]*\|)", script)))
    return "unsat\n(" + " ".join(names[::2]) + ")\n"


def run(scrambler, args, script, work, disguise):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "core.txt"), "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(names_file(script))
    extra = ["-scramble_symbols", "true", "-symbol_map", "map.txt"] if disguise else []
    p = subprocess.run([scrambler] + args + extra, cwd=work, input=script.encode("utf-8", "surrogateescape"),
                       capture_output=True, timeout=60)
    files = {}
    for name in sorted(os.listdir(work)):
        if name.startswith("q."):
            with open(os.path.join(work, name), encoding="utf-8", errors="surrogateescape") as f:
                files[name] = f.read()
    generated = {}
    if disguise and os.path.exists(os.path.join(work, "map.txt")):
        with open(os.path.join(work, "map.txt"), encoding="utf-8", errors="surrogateescape") as f:
            for line in f.read().split("\n"):
                if "\t" in line:
                    g, original = line.split("\t", 1)
                    generated[g] = original
    return p.returncode, p.stdout.decode("utf-8", "surrogateescape"), p.stderr.decode("utf-8", "surrogateescape"), files, generated


SIMPLE = re.compile(r"[A-Za-z~!@$%^&*_\-+=<>.?/][A-Za-z0-9~!@$%^&*_\-+=<>.?/]*$")


def one_symbol(token):
    """|abc| and abc are one symbol when abc is a simple symbol."""
    if token.startswith("'") and token.endswith("'"):
        token = token[1:-1]
    if len(token) > 2 and token[0] == "|" and token[-1] == "|" and SIMPLE.match(token[1:-1]):
        token = token[1:-1]
    return token


def compare(plain, renamed, where, mapping, back, failures):
    a, b = TOKEN.findall(plain), TOKEN.findall(renamed)
    if len(a) != len(b):
        failures.append(f"{where}: {len(a)} tokens, renamed {len(b)}")
        return
    for x, y in zip(a, b):
        if x == y:
            continue
        core = y.strip("'")
        if not GENERATED.match(core) and core.startswith("is-") and x.strip("'").startswith("is-"):
            # A tester is-C reads is- and C's disguise.
            x, y, core = x.replace("is-", "", 1), y.replace("is-", "", 1), core[3:]
        if not GENERATED.match(core):
            failures.append(f"{where}: {x!r} became {y!r}, which is no generated name")
            return
        x = one_symbol(x)
        if mapping.setdefault(x, y) != y or back.setdefault(y, x) != x:
            failures.append(f"{where}: {x!r} is written {mapping[x]!r} and {y!r}, or {y!r} stands for two tokens")
            return


def check_pair(scrambler, path, script, args, work, is_valid):
    """The failures of one input under one option set."""
    failures = []
    where = f"{os.path.relpath(path)} {' '.join(args)}"
    one = run(scrambler, args, script, os.path.join(work, "plain"), False)
    two = run(scrambler, args, script, os.path.join(work, "renamed"), True)
    shutil.rmtree(work, ignore_errors=True)
    # A declared generated annotation name cannot clash once declared names
    # are disguised: that refusal goes.
    if one[0] != 0 and "rerun without -scramble_named_annot true" in one[2]:
        return failures
    # A :named name that spells a disguise given already is refused with the
    # option only.
    if two[0] != 0 and "is a name that -scramble_symbols gave to a declared symbol" in two[2]:
        return failures
    if one[0] != two[0] or one[2] != two[2]:
        return [f"{where}: ends {one[0]} {one[2]!r}, renamed {two[0]} {two[2]!r}"]
    mapping, back = {}, {}
    compare(one[1], two[1], where + " (standard output)", mapping, back, failures)
    if sorted(one[3]) != sorted(two[3]):
        return failures + [f"{where}: other query files"]
    for q in one[3]:
        compare(one[3][q], two[3][q], f"{where} ({q})", mapping, back, failures)
    if is_valid and two[0] == 0:
        # The originals of disguises: a generated annotation name may
        # spell the name it replaces.
        originals = {o for g, o in two[4].items() if GENERATED.match(g)}
        for text in [two[1]] + list(two[3].values()):
            # A :named name stays as it is, even where a declaration of
            # the same text in another scope is renamed.
            tokens = [t for t in TOKEN.findall(text) if t != ","]
            left = [t for i, t in enumerate(tokens)
                    if t.strip("'") in originals and (i == 0 or tokens[i - 1].strip("'") != ":named")]
            if left:
                failures.append(f"{where}: a declared name is left: {left[0]}")
                break
    return failures


def main():
    scrambler, source, work = (os.path.abspath(a) for a in sys.argv[1:4])
    inputs = sorted(glob.glob(os.path.join(source, "tests/golden/*/input.smt2")))
    valid = sorted(glob.glob(os.path.join(source, "tests/solver/scripts/*.smt2")) +
                   glob.glob(os.path.join(source, "tests/solver/full/*.smt2")))
    jobs = []
    for path in inputs + valid:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            script = f.read()
        for full in ("false", "true"):
            for args in OPTION_SETS:
                jobs.append((path, script, args + ["-full_syntax", full], path in valid))
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        futures = [pool.submit(check_pair, scrambler, path, script, args, os.path.join(work, str(i)), is_valid)
                   for i, (path, script, args, is_valid) in enumerate(jobs)]
        for future in futures:
            failures += future.result()
    for f in failures[:40]:
        print("FAIL:", f)
    print(f"{len(inputs) + len(valid)} inputs, {len(jobs)} pairs of runs compared, {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
