#!/usr/bin/env python3
"""Tests of the semantic fuzzer's own parts: reading solver output, the
difference-logic check, message classes, grouping, shrinking candidates,
and generated scripts that both solvers read (skipped without them)."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generator  # noqa: E402
import harness  # noqa: E402
import sexp  # noqa: E402
import shrink  # noqa: E402
import solvers  # noqa: E402


class ReadOutput(unittest.TestCase):
    def test_answers_and_errors_without_positions(self):
        cases = [
            ('sat\n(error "line 3 column 10: unknown constant n1")\nunsat\n',
             ['sat', 'unsat'], ['unknown constant n1'], set()),
            ('unsat\n(error "Parse Error: FILE:20.27: Symbol y is not declared.\n\n  (get-value (y))\n   ^\n")\n',
             ['unsat'], ['Parse Error: Symbol y is not declared.'], set()),
            ('(error "Cannot get value unless after a SAT or UNKNOWN response.")\nsat\n',
             ['sat'], ['Cannot get value unless after a SAT or UNKNOWN response.'], set()),
            ('unknown\ntimeout\n', ['unknown', 'timeout'], [], set()),
            # the answers z3 finds against the status in force, by number
            ('sat\nunsat\n(error "line 1 column 76: check annotation that says sat")\n',
             ['sat', 'unsat'], [], {1}),
            # cvc5 stops on an answer against the status in force
            ('unsat\nFatal failure within void cvc5::f() at a.cpp:73\nExpected result sat but got unsat\n',
             ['unsat'], ['Fatal failure: Expected result sat but got unsat'], set()),
            # cvc5's fault on an empty get-assignment is left out
            ('sat\n(error "Invalid kind \'SEXPR\', expected PI")\n', ['sat'], [], set()),
            # no core or model after a query left undecided, but after a
            # decided one
            ('unknown\n(error "Cannot get unsat core unless in unsat mode.")\n', ['unknown'], [], set()),
            ('unknown\n(error "line 9 column 10: model is not available")\n', ['unknown'], [], set()),
            ('sat\n(error "line 9 column 10: unsat core is not available")\n',
             ['sat'], ['unsat core is not available'], set()),
        ]
        for output, answers, errors, statuses in cases:
            with self.subTest(output=output):
                self.assertEqual(solvers.read_output(output), (answers, errors, statuses))

    def test_a_status_broken_only_in_the_result(self):
        original = solvers.Result('z3', 'sat\nunsat\n(error "line 1 column 5: check annotation that says sat")\n', 0, False)
        same = solvers.Result('z3', original.output, 0, False)
        carried = solvers.Result('z3', 'sat\n(error "line 1 column 5: check annotation that says unsat")\n'
                                 'unsat\n(error "line 2 column 5: check annotation that says sat")\n', 0, False)
        statuses = [i in original.status_errors for i in range(2)]
        self.assertIsNone(harness.compare('answer-changed', original.answers, same, statuses))
        self.assertEqual(harness.compare('answer-changed', original.answers, carried, statuses)[0], 'solver-error')


class DifferenceFragment(unittest.TestCase):
    def test_atoms(self):
        inside = ['(< (- x y) 3)', '(<= (- x y) (- 2))', '(= x y)', '(distinct (- a b) 0.5)',
                  '(and (< (- x y) 3) (not (>= (- y x) 1)))', '(! (< (- x y) 3) :named a1)']
        outside = ['(> 3 (- x y))', '(= 2 (- x y))', '(< (+ x y) 3)', '(< x 3)', '(or (< (- x y) 1) (< 1 x))']
        for atom in inside:
            with self.subTest(atom=atom):
                self.assertIsNone(harness.dl_violation(f'(assert {atom})'))
        for atom in outside:
            with self.subTest(atom=atom):
                self.assertIsNotNone(harness.dl_violation(f'(assert {atom})'))


class Grouping(unittest.TestCase):
    def test_message_class_leaves_the_names_out(self):
        script = '(declare-fun |a b| () Int)(assert (! true :named y3))(declare-fun is () Int)'
        self.assertEqual(harness.message_class('unknown constant a b', script), 'unknown constant')
        self.assertEqual(harness.message_class('unknown constant y3', script), 'unknown constant')
        self.assertEqual(harness.message_class('model is not available', script), 'model')
        self.assertEqual(harness.message_class('model is not available', ''), 'model is not available')

    def test_a_finding_is_explained_by_one_with_fewer_options(self):
        def finding(args, message='unknown constant n1'):
            f = harness.Finding('solver-error', harness.Run('stream', args), 'z3', 'stdout', message, {}, {})
            f.script = '(assert (! true :named n1))'
            return f
        plain = finding(['-seed', '7'])
        sorted_ = finding(['-seed', '7', '-sort'])
        other = finding(['-seed', '7', '-sort'], 'model is not available')
        seed0 = finding(['-seed', '0', '-sort'])
        group = [plain, sorted_, other, seed0]
        self.assertIs(harness.explained(sorted_, group), plain)
        self.assertIsNone(harness.explained(plain, group))
        self.assertIsNone(harness.explained(other, group))
        self.assertIsNone(harness.explained(seed0, group))


class ShrinkCandidates(unittest.TestCase):
    def test_smaller_terms(self):
        node = sexp.parse('(and a (let ((x 1) (y 2)) (> x y)) c)')[0]
        got = [sexp.show(c) for c in shrink.candidates(node)]
        self.assertEqual(got[:3], ['a', '(let ((x 1) (y 2)) (> x y))', 'c'])
        self.assertIn('(and a c)', got)
        let = node[2]
        got = [sexp.show(c) for c in shrink.candidates(let)]
        self.assertEqual(got[0], '(> x y)')
        self.assertIn('(let ((y 2)) (> x y))', got)

    def test_paths_reach_let_bindings_and_bodies(self):
        commands = sexp.parse('(assert (let ((x (+ 1 2))) (> x 0)))')
        shown = [sexp.show(shrink.get(commands[ci], p)) for ci, p in shrink.term_paths(commands)]
        self.assertEqual(shown[0], '(let ((x (+ 1 2))) (> x 0))')
        self.assertIn('(+ 1 2)', shown)
        self.assertIn('(> x 0)', shown)


class Generator(unittest.TestCase):
    def test_same_seed_same_script(self):
        for seed in (1, 2, 3):
            self.assertEqual(generator.generate(seed).probe(), generator.generate(seed).probe())
        self.assertNotEqual(generator.generate(1).probe(), generator.generate(2).probe())

    def test_full_syntax_tag(self):
        for seed in range(200):
            d = generator.generate(seed)
            words = {c[0] for c in sexp.parse(d.probe()) if isinstance(c, list) and c}
            if words & {'check-sat-assuming', 'reset', 'reset-assertions', 'declare-datatype'}:
                self.assertTrue(d.needs_full_syntax, seed)

    @unittest.skipUnless(shutil.which('z3') and shutil.which('cvc5'), 'z3 and cvc5 are needed')
    def test_both_solvers_read_the_scripts(self):
        work = tempfile.mkdtemp()
        try:
            ctx = harness.Context(None, solvers.Solvers(work), work)
            for seed in range(40):
                with self.subTest(seed=seed):
                    try:
                        text, results = harness.prepare(ctx, generator.generate(seed))
                    except harness.Discard as e:
                        if 'takes more than' in str(e):  # a busy machine
                            continue
                        self.fail(f'{e}: {generator.generate(seed).probe()}')
                    self.assertTrue(all(r.answers for r in results.values()), text)
        finally:
            shutil.rmtree(work)


if __name__ == '__main__':
    unittest.main()
