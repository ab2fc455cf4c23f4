"""Random valid SMT-LIB scripts, the same script for the same seed.

generate(seed) gives a Draft: the commands of a small script, with a
placeholder before each query for its (set-info :status ...) and one after
it for the get- commands that suit its answer. Draft.finish(answers) fills
them in once a solver has answered the queries: the status is the answer,
or left out where the one set last says the same, or unknown for a query
no solver decides after one that was decided (both solvers hold each
answer against the status in force; cvc5 1.0.3 stops on one that differs);
a sat answer is followed by get-value and get-assignment, an unsat one by
get-unsat-core. Draft.needs_full_syntax tells whether the script uses
anything beyond the classic subset (strings, match, check-sat-assuming,
push without a count, reset, define-const, ...), Draft.solvers which
solvers read it: lambda is read by cvc5 alone, since z3 4.8.12 gives a
lambda an array sort and cvc5 a function sort, so that no term that uses one
is well sorted for both.

Names, push/pop and annotations are drawn often: symbols spelled like the
names the scrambler generates (x1, y2), quoted symbols (|x2|, |a b|, |abc|
for abc), :named names on assertions and on subterms that later commands use
as constants, check-sat-assuming and get-value over them.
"""

import random

from sexp import script

BOOL, INT, REAL = 'Bool', 'Int', 'Real'
BV4, BV8 = '(_ BitVec 4)', '(_ BitVec 8)'
ARR_II, ARR_IB = '(Array Int Int)', '(Array Int Bool)'
STRING = 'String'

# Names a declaration may take: plain, spelled like generated names, quoted.
DECL_NAMES = (['a', 'b', 'c', 'k', 'm', 'n', 'p', 'q', 'r', 'abc', 'a b', 'z']
              + ['x1', 'x2', 'x3', 'x4', 'x5', 'y1', 'y2', 'y3'] * 2)
FUN_NAMES = ['f', 'g', 'h', 'x2', 'x6', 'y4', 'abc', 'fun one']
NAMED_NAMES = ['n1', 'n2', 'n3', 'A1', 'lemma_1', 'a b', 'abc', 'c(1)',
               'y1', 'y2', 'y3', 'x1', 'x2', 'x3']
LOCAL_NAMES = ['x1', 'x2', 'x3', 'v', 'w', 'y1']
# Texts of theory operators that QF_UF leaves free for a script's own
# functions: commutative ones, and relations with a mirror image.
RELATION_TEXTS = ['<', '>', '<=', '>=', 'bvult', 'bvsge']
OPERATOR_TEXTS = ['+', '*', 'bvadd', 'bvand', 'bvmul', 'bvcomp'] + RELATION_TEXTS


def needs_bars(name):
    return not all(ch.isalnum() or ch in "~!@$%^&*_-+=<>.?/" for ch in name) or name[0].isdigit()


class Sym:
    def __init__(self, name, args, sort, defined=False):
        self.name, self.args, self.sort, self.defined = name, args, sort, defined


class Draft:
    """A generated script before its statuses and get- commands are known."""

    def __init__(self, commands, needs_full_syntax, solvers, features):
        self.commands = commands
        self.needs_full_syntax = needs_full_syntax
        self.solvers = solvers
        self.features = features

    def probe(self):
        """The script without statuses and get- commands: what a solver
        answers first."""
        return self.finish(None)

    def finish(self, answers):
        """The script, the placeholders filled in from ANSWERS (one word per
        query answered, in order); None leaves them out."""
        out, in_force = [], None
        for cmd in self.commands:
            if isinstance(cmd, Placeholder):
                answer = answers[cmd.query] if answers and cmd.query < len(answers) else None
                more = cmd.commands(answer, in_force)
                in_force = next((c[2] for c in more if c[:2] == ['set-info', ':status']), in_force)
                out.extend(more)
            else:
                if cmd == ['reset']:
                    in_force = None
                out.append(cmd)
        return script(out)


class Placeholder:
    def __init__(self, query, before, values=(), assignment=False, core=False, status=True):
        self.query, self.before = query, before
        self.values, self.assignment, self.core = list(values), assignment, core
        self.status = status  # whether the status is written where the one in force says the same

    def commands(self, answer, in_force=None):
        if answer not in ('sat', 'unsat'):
            # A status of an earlier query must not stand for one no solver
            # decides: a result that decides it would be held against it.
            if self.before and in_force in ('sat', 'unsat'):
                return [['set-info', ':status', 'unknown']]
            return []
        if self.before:
            return [] if not self.status and in_force == answer else [['set-info', ':status', answer]]
        if answer == 'sat':
            cmds = [['get-value', self.values]] if self.values else []
            return cmds + ([['get-assignment']] if self.assignment else [])
        return [['get-unsat-core']] if self.core else []


class Generator:
    def __init__(self, seed):
        self.r = random.Random(seed)
        # Draws added later come from a generator of their own, so that a
        # seed keeps the script it had.
        self.later = random.Random(f'later {seed}')
        r = self.r
        self.full = r.random() < 0.45
        self.solvers = ['z3', 'cvc5']
        self.features = set()
        self.theories = {'int'} | {t for t in ('real', 'bv', 'array', 'uf', 'quant')
                                   if r.random() < 0.4}
        if self.full:
            self.theories |= {t for t in ('dt', 'str') if r.random() < 0.3}
            if r.random() < 0.15:
                self.theories.add('lambda')
        if 'lambda' in self.theories:
            self.solvers = ['cvc5']
        self.global_decls = r.random() < 0.2
        self.cores = r.random() < 0.6
        self.assignments = r.random() < 0.4
        self.commands = []
        self.queries = self.quantifiers = 0
        self.no_value = set()
        # names that reset-assertions removed: z3 4.8.12 keeps them declared,
        # cvc5 does not, so they are neither used nor declared again
        self.forgotten = set()
        self.naming = None        # the names an assertion gives, while it is made
        self.reset_state()

    # --- state -----------------------------------------------------------

    def reset_state(self):
        self.syms = {}            # name -> Sym, every name in scope
        self.frames = [[]]        # names declared in each scope
        self.sort_alias = {}      # defined sort name -> sort it stands for
        self.user_sorts = []      # declared sorts and datatypes in scope
        self.datatypes = {}       # datatype sort -> [(constructor, [(selector, sort)])]
        self.constructors = set()
        self.named = set()
        self.depth = 0
        self.binders = 0          # how many binders the term being made is under

    def taken(self, name):
        return (name in self.syms or name in self.sort_alias or name in self.user_sorts
                or name in self.forgotten)

    def fresh(self, pool):
        free = [n for n in pool if not self.taken(n)]
        if free:
            return self.r.choice(free)
        base = self.r.choice(pool).replace(' ', '_').replace('(', '').replace(')', '')
        i = 1
        while self.taken(f'{base}_{i}'):
            i += 1
        return f'{base}_{i}'

    def add(self, name, args, sort, defined=False):
        self.syms[name] = Sym(name, args, sort, defined)
        self.frames[-1].append(('sym', name))

    def ref(self, name):
        """A reference to NAME, quoted at random where it need not be."""
        if needs_bars(name) or self.r.random() < 0.15:
            self.features.add('quoted')
            return f'|{name}|'
        return name

    def emit(self, cmd):
        self.commands.append(cmd)

    def sorts(self):
        """The sorts a leaf can be made of: a constant, a literal or a
        nullary constructor."""
        return [x for x in self.all_sorts()
                if x not in (ARR_II, ARR_IB) and x not in self.user_sorts or x in self.datatypes
                or self.consts(x, {})]

    def all_sorts(self):
        s = [BOOL, INT]
        if 'real' in self.theories:
            s.append(REAL)
        if 'bv' in self.theories:
            s += [BV4, BV8]
        if 'array' in self.theories:
            s += [ARR_II, ARR_IB]
        if 'str' in self.theories:
            s.append(STRING)
        return s + self.user_sorts

    def spell_sort(self, sort):
        aliases = [a for a, s in self.sort_alias.items() if s == sort]
        if aliases and self.r.random() < 0.6:
            return self.ref(self.r.choice(aliases))
        return sort

    def consts(self, sort, local):
        names = [n for n, s in local.items() if s == sort]
        names += [n for n, s in self.syms.items() if not s.args and s.sort == sort and n not in local]
        return names

    # --- terms -----------------------------------------------------------

    def leaf(self, sort, local):
        r = self.r
        names = self.consts(sort, local)
        if names and r.random() < 0.7:
            name = r.choice(names)
            if name in self.no_value and name not in local:
                self.quantifiers += 1  # a quantifier, through the name
            return self.ref(name)
        if sort == BOOL:
            return r.choice(['true', 'false'])
        if sort == INT:
            n = r.randint(0, 5)
            return ['-', str(n)] if r.random() < 0.2 and n else str(n)
        if sort == REAL:
            return r.choice(['0.0', '1.5', '2.0', '3.25'])
        if sort == BV4:
            return r.choice(['#b0101', '#b0000', '#x3', '(_ bv9 4)'])
        if sort == BV8:
            return r.choice(['#x0f', '#xa0', '#b00010001', '(_ bv200 8)'])
        if sort == STRING:
            return r.choice(['"ab"', '""', '"a""b"', '"x1"'])
        if sort in self.datatypes:
            nullary = [c for c, fields in self.datatypes[sort] if not fields and c not in local]
            if nullary:
                return self.ref(r.choice(nullary))
        if names:
            return self.ref(r.choice(names))
        return None

    def term(self, sort, d, local, name_ok=True):
        quantifiers = self.quantifiers
        t = self.term0(sort, d, local)
        if t is None:
            t = self.leaf(sort, local)
        if name_ok and not self.binders and self.naming is not None and d > 0 and self.r.random() < 0.12:
            name = self.fresh(NAMED_NAMES)
            self.naming.append((name, sort))
            if self.quantifiers != quantifiers:  # z3 takes no quantifier in get-value
                self.no_value.add(name)
            self.syms[name] = Sym(name, [], None)  # taken, not yet usable
            self.features.add('named-subterm')
            return ['!', t, ':named', self.ref(name)]
        return t

    def term0(self, sort, d, local):
        r = self.r
        if d <= 0 or r.random() < 0.25:
            return self.leaf(sort, local)
        d -= 1
        options = []
        funs = [s for s in self.syms.values() if s.args and s.sort == sort]
        if funs:
            options.append(('app', 2))
        options.append(('ite', 1))
        if d >= 1:
            options.append(('let', 1.5))
        if sort in self.datatypes or any(dt in self.datatypes for dt in self.user_sorts):
            if 'dt' in self.theories and self.datatypes:
                options.append(('match', 1))
        if sort == BOOL:
            options += [('conn', 4), ('eq', 3), ('cmp', 3)]
            if 'bv' in self.theories:
                options.append(('bvcmp', 1.5))
            if 'quant' in self.theories and d >= 1:
                options.append(('quant', 1.5))
            if ARR_IB in self.sorts():
                options.append(('select', 1))
            if self.datatypes:
                options.append(('is', 1))
            if 'lambda' in self.theories and self.int_funs():
                options.append(('lambda', 2))
        elif sort == INT:
            options += [('arith', 4)]
            if ARR_II in self.sorts():
                options.append(('select', 1.5))
            if 'str' in self.theories:
                options.append(('strlen', 1))
        elif sort == REAL:
            options += [('arith', 4), ('to_real', 1)]
        elif sort in (BV4, BV8):
            options += [('bvop', 4), ('bvsize', 1.5)]
        elif sort in (ARR_II, ARR_IB):
            options.append(('store', 3))
        elif sort == STRING:
            options.append(('concat', 3))
        elif sort in self.datatypes:
            options.append(('cons', 3))
        kinds, weights = zip(*options)
        kind = r.choices(kinds, weights)[0]
        return getattr(self, 't_' + kind)(sort, d, local)

    def t_app(self, sort, d, local):
        funs = [s for s in self.syms.values() if s.args and s.sort == sort and s.name not in local]
        if not funs:
            return self.leaf(sort, local)
        f = self.r.choice(funs)
        if f.name in self.no_value:
            self.quantifiers += 1
        return [self.ref(f.name)] + [self.term(a, d, local) for a in f.args]

    def t_ite(self, sort, d, local):
        return ['ite', self.term(BOOL, d, local), self.term(sort, d, local), self.term(sort, d, local)]

    def t_let(self, sort, d, local):
        r = self.r
        self.features.add('let')
        binds, inner = [], dict(local)
        shadowed = [n for n, s in self.syms.items() if not s.args and s.sort and n not in self.constructors][:3]
        self.binders += 1
        for name in r.sample(self.bindable(LOCAL_NAMES + shadowed), r.randint(1, 3)):
            s = self.syms[name].sort if name in self.syms else local.get(name) or r.choice(self.sorts()[:4])
            binds.append([self.ref(name), self.term(s, d - 1, local)])  # parallel: the outer scope
            inner[name] = s
        body = self.term(sort, d, inner)
        self.binders -= 1
        return ['let', binds, body]

    def bindable(self, names):
        """The NAMES a binder may take: not those of functions, constructors
        or names being defined; a binder of a constant's name gets its sort,
        so that no sort loses its last constant."""
        return sorted({n for n in names if n not in self.syms
                       or (not self.syms[n].args and self.syms[n].sort and n not in self.constructors)})

    def t_quant(self, sort, d, local):
        r = self.r
        self.quantifiers += 1
        self.features.add('quantifier')
        funs = [s for s in self.syms.values() if s.args and not s.defined and s.name not in self.constructors
                and all(a in (INT, BOOL, REAL) for a in s.args)]
        if funs and r.random() < 0.7:
            f = r.choice(funs)
            free = [n for n in LOCAL_NAMES if n not in self.syms and n not in local]
            if len(free) < len(f.args):
                return self.leaf(BOOL, local)
            names = r.sample(free, len(f.args))
            sorts = f.args
        else:
            f, names = None, r.sample(self.bindable(LOCAL_NAMES), r.randint(1, 2))
            sorts = [self.syms[n].sort if n in self.syms else local.get(n) or r.choice([INT, BOOL]) for n in names]
        inner = dict(local)
        inner.update(zip(names, sorts))
        self.binders += 1
        body = self.term(BOOL, d, inner)
        self.binders -= 1
        if f is not None:
            body = ['!', body, ':pattern', [[self.ref(f.name)] + names]]
            self.features.add('pattern')
        return [r.choice(['forall', 'exists']), [[n, s] for n, s in zip(names, sorts)], body]

    def t_conn(self, sort, d, local):
        r = self.r
        op = r.choice(['and', 'or', 'not', '=>', 'xor', 'and', 'or'])
        if op == 'not':
            return ['not', self.term(BOOL, d, local)]
        return [op] + [self.term(BOOL, d, local) for _ in range(r.randint(2, 3))]

    def t_eq(self, sort, d, local):
        s = self.r.choice(self.sorts())
        op = self.r.choice(['=', '=', 'distinct'])
        return [op] + [self.term(s, d, local) for _ in range(self.r.randint(2, 3))]

    def t_cmp(self, sort, d, local):
        s = self.r.choice([INT, REAL] if 'real' in self.theories else [INT])
        op = self.r.choice(['<', '<=', '>', '>='])
        return [op, self.term(s, d, local), self.term(s, d, local)]

    def t_bvcmp(self, sort, d, local):
        s = self.r.choice([BV4, BV8])
        op = self.r.choice(['bvult', 'bvule', 'bvugt', 'bvuge', 'bvslt', 'bvsle', 'bvsgt', 'bvsge'])
        return [op, self.term(s, d, local), self.term(s, d, local)]

    def t_select(self, sort, d, local):
        arr = ARR_II if sort == INT else ARR_IB
        return ['select', self.term(arr, d, local), self.term(INT, d, local)]

    def t_store(self, sort, d, local):
        val = INT if sort == ARR_II else BOOL
        return ['store', self.term(sort, d, local), self.term(INT, d, local), self.term(val, d, local)]

    def t_arith(self, sort, d, local):
        r = self.r
        op = r.choice(['+', '-', '*', '+', '-'])
        if op == '*':
            return ['*', str(r.randint(0, 3)) if sort == INT else '2.0', self.term(sort, d, local)]
        if op == '-' and r.random() < 0.3:
            return ['-', self.term(sort, d, local)]
        return [op] + [self.term(sort, d, local) for _ in range(r.randint(2, 3))]

    def t_to_real(self, sort, d, local):
        return ['to_real', self.term(INT, d, local)]

    def t_bvop(self, sort, d, local):
        r = self.r
        op = r.choice(['bvadd', 'bvmul', 'bvand', 'bvor', 'bvxor', 'bvsub', 'bvneg', 'bvnot'])
        if op in ('bvneg', 'bvnot'):
            return [op, self.term(sort, d, local)]
        return [op, self.term(sort, d, local), self.term(sort, d, local)]

    def t_bvsize(self, sort, d, local):
        if sort == BV4:
            hi = self.r.choice(['3', '7'])
            return [['_', 'extract', hi, str(int(hi) - 3)], self.term(BV8, d, local)]
        if self.r.random() < 0.5:
            return ['concat', self.term(BV4, d, local), self.term(BV4, d, local)]
        return [['_', 'zero_extend', '4'], self.term(BV4, d, local)]

    def t_strlen(self, sort, d, local):
        return ['str.len', self.term(STRING, d, local)]

    def t_concat(self, sort, d, local):
        return ['str.++', self.term(STRING, d, local), self.term(STRING, d, local)]

    def t_lambda(self, sort, d, local):
        # a function of sort (-> Int Int) equal to a lambda
        f = self.r.choice(self.int_funs())
        free = [n for n in LOCAL_NAMES if n not in self.syms and n not in local]
        if not free:
            return self.leaf(BOOL, local)
        v = self.r.choice(free)
        inner = dict(local)
        inner[v] = INT
        self.features.add('lambda')
        self.binders += 1
        body = self.term(INT, d, inner)
        self.binders -= 1
        return ['=', self.ref(f.name), ['lambda', [[v, INT]], body]]

    def int_funs(self):
        return [s for s in self.syms.values() if s.args == [INT] and s.sort == INT]

    def t_cons(self, sort, d, local):
        c, fields = self.r.choice(self.datatypes[sort])
        if not fields:
            return self.ref(c)
        return [self.ref(c)] + [self.term(s, d, local) for _, s in fields]

    def t_is(self, sort, d, local):
        dt = self.r.choice(list(self.datatypes))
        c, _ = self.r.choice(self.datatypes[dt])
        if not needs_bars(c) and self.later.random() < 0.3:
            # The tester as z3 and cvc5 also spell it.
            self.features.add('is-tester')
            return ['is-' + c, self.term(dt, d, local)]
        return [['_', 'is', self.ref(c)], self.term(dt, d, local)]

    def t_match(self, sort, d, local):
        r = self.r
        self.features.add('match')
        dt = r.choice(list(self.datatypes))
        scrutinee = self.term(dt, d, local)
        self.binders += 1
        cases = []
        for c, fields in self.datatypes[dt]:
            if not fields:
                cases.append([self.ref(c), self.term(sort, d, local)])
                continue
            free = [n for n in LOCAL_NAMES if n not in self.syms and n not in local]
            if len(free) < len(fields):
                self.binders -= 1
                return self.leaf(sort, local)
            names = r.sample(free, len(fields))
            # cvc5 1.0.3 keeps a pattern's symbols as variables after the match
            self.forgotten |= set(names)
            inner = dict(local)
            inner.update((n, s) for n, (_, s) in zip(names, fields))
            cases.append([[self.ref(c)] + names, self.term(sort, d, inner)])
        # No variable pattern: cvc5 1.0.3 takes the symbol for a constructor.
        self.binders -= 1
        return ['match', scrutinee, cases]

    # --- commands --------------------------------------------------------

    def bool_term(self, depth):
        return self.term(BOOL, depth, {})

    def c_declare(self):
        r = self.r
        if r.random() < 0.3 and ('uf' in self.theories or 'quant' in self.theories):
            name = self.fresh(FUN_NAMES)
            args = [r.choice(self.sorts()[:4]) for _ in range(r.randint(1, 2))]
            sort = r.choice(self.sorts())
            self.emit(['declare-fun', self.ref(name), [self.spell_sort(a) for a in args], self.spell_sort(sort)])
        else:
            name, args = self.fresh(DECL_NAMES), []
            sort = r.choice(self.all_sorts())
            spelled = self.spell_sort(sort)
            if self.full and r.random() < 0.4:
                self.emit(['declare-const', self.ref(name), spelled])
            else:
                self.emit(['declare-fun', self.ref(name), [], spelled])
        self.add(name, args, sort)

    def c_define_fun(self):
        r = self.r
        name = self.fresh(FUN_NAMES)
        params = r.sample(self.bindable(['x1', 'x2', 'x3', 'y1']), r.randint(0, 2))
        sorts = [self.syms[p].sort if p in self.syms else r.choice(self.sorts()[:4]) for p in params]
        sort = r.choice(self.sorts()[:4])
        quantifiers = self.quantifiers
        body = self.term(sort, 3, dict(zip(params, sorts)), name_ok=False)
        if self.quantifiers != quantifiers:
            self.no_value.add(name)
        self.emit(['define-fun', self.ref(name), [[p, self.spell_sort(s)] for p, s in zip(params, sorts)],
                   self.spell_sort(sort), body])
        self.features.add('define-fun')
        self.add(name, sorts, sort, defined=True)

    def c_define_const(self):
        name = self.fresh(DECL_NAMES)
        sort = self.r.choice(self.sorts()[:4])
        quantifiers = self.quantifiers
        self.emit(['define-const', self.ref(name), self.spell_sort(sort), self.term(sort, 2, {}, name_ok=False)])
        if self.quantifiers != quantifiers:
            self.no_value.add(name)
        self.features.add('define-const')
        self.add(name, [], sort)

    def c_define_sort(self):
        name = self.fresh(['BV8', 'IA', 'S1', 'x7', 'My Sort'])
        sort = self.r.choice([s for s in self.sorts() if s != BOOL])
        self.emit(['define-sort', self.ref(name), [], sort])
        self.sort_alias[name] = sort
        self.frames[-1].append(('alias', name))
        self.features.add('define-sort')

    def c_declare_sort(self):
        name = self.fresh(['U', 'V', 'x8'])
        self.emit(['declare-sort', self.ref(name), '0'])
        self.user_sorts.append(name)
        self.frames[-1].append(('sort', name))
        for _ in range(2):
            c = self.fresh(DECL_NAMES)
            self.emit(['declare-fun', self.ref(c), [], self.ref(name)])
            self.add(c, [], name)

    def c_datatype(self):
        r = self.r
        if r.random() < 0.5:
            name = self.fresh(['Color', 'E'])
            cons = [(self.fresh_for(['red', 'green', 'blue']), []) for _ in range(3)]
            cons = list(dict(cons).items())
            self.emit(['declare-datatype', self.ref(name), [[self.ref(c)] for c, _ in cons]])
        else:
            name = self.fresh(['Lst', 'L'])
            nil, cons_, hd, tl = (self.fresh_for([w]) for w in ('nil', 'cons', 'hd', 'tl'))
            cons = [(nil, []), (cons_, [(hd, INT), (tl, name)])]
            self.emit(['declare-datatypes', [[self.ref(name), '0']],
                       [[[self.ref(nil)], [self.ref(cons_), [self.ref(hd), INT], [self.ref(tl), self.ref(name)]]]]])
        self.user_sorts.append(name)
        self.frames[-1].append(('sort', name))
        self.datatypes[name] = cons
        for c, fields in cons:
            self.constructors.add(c)
            self.add(c, [s for _, s in fields], name)
            for sel, s in fields:
                self.add(sel, [name], s)
        self.features.add('datatype')

    def fresh_for(self, pool):
        name = self.fresh(pool)
        self.syms[name] = Sym(name, [], None)  # taken until added for real
        return name

    def c_assert(self):
        r = self.r
        self.naming = []
        quantifiers = self.quantifiers
        t = self.bool_term(r.randint(1, 4))
        if r.random() < 0.45:
            name = self.fresh(NAMED_NAMES)
            self.naming.append((name, BOOL))
            if self.quantifiers != quantifiers:
                self.no_value.add(name)
            t = ['!', t, ':named', self.ref(name)]
            self.features.add('named')
            if self.later.random() < 0.15:
                # A second name on the top term, in the same annotation or
                # around it: solvers differ in which one a core lists.
                other = self.fresh_for(NAMED_NAMES)
                self.naming.append((other, BOOL))
                if self.quantifiers != quantifiers:
                    self.no_value.add(other)
                t = t + [':named', self.ref(other)] if self.later.random() < 0.5 else ['!', t, ':named', self.ref(other)]
                self.features.add('two-names')
        self.emit(['assert', t])
        for name, sort in self.naming:
            self.add(name, [], sort)
            self.named.add(name)
        self.naming = None

    def c_push(self):
        n = self.r.choice([1, 1, 2])
        if self.full and n == 1 and self.r.random() < 0.4:
            self.emit(['push'])
        else:
            self.emit(['push', str(n)])
        for _ in range(n):
            self.frames.append([])
        self.depth += n
        self.features.add('push')

    def c_pop(self):
        n = self.r.randint(1, self.depth)
        if self.full and n == 1 and self.r.random() < 0.4:
            self.emit(['pop'])
        else:
            self.emit(['pop', str(n)])
        for _ in range(n):
            frame = self.frames.pop()
            if self.global_decls:
                self.frames[-1].extend(frame)
                continue
            self.forget(frame)
        self.depth -= n

    def forget(self, frame):
        for kind, name in frame:
            if kind == 'sym':
                self.syms.pop(name, None)
            elif kind == 'alias':
                self.sort_alias.pop(name, None)
            else:
                self.user_sorts.remove(name)
                self.datatypes.pop(name, None)

    def c_query(self):
        r = self.r
        q = self.queries
        self.queries += 1
        self.emit(Placeholder(q, True, status=r.random() < 0.75))
        bools = [n for n, s in self.syms.items() if not s.args and s.sort == BOOL]
        if self.full and bools and r.random() < 0.4:
            lits = [self.ref(n) if r.random() < 0.7 else ['not', self.ref(n)]
                    for n in r.sample(bools, min(len(bools), r.randint(1, 3)))]
            self.emit(['check-sat-assuming', lits])
            self.features.add('check-sat-assuming')
        else:
            self.emit(['check-sat'])
        consts = [n for n, s in self.syms.items()
                  if not s.args and s.sort in (BOOL, INT, REAL, BV4, BV8) and n not in self.no_value]
        values = [self.ref(n) for n in r.sample(consts, min(len(consts), r.randint(1, 3)))]
        ints = [n for n in consts if self.syms[n].sort == INT]
        if ints and r.random() < 0.3:
            values.append(['+', self.ref(r.choice(ints)), '1'])
        # cvc5 1.0.3 fails on a get-assignment without a named Boolean term
        named = any(self.syms[n].sort == BOOL for n in self.named if n in self.syms)
        self.emit(Placeholder(q, False, values if r.random() < 0.6 else (),
                              self.assignments and named and r.random() < 0.5, self.cores and r.random() < 0.7))

    def c_reset_assertions(self):
        self.emit(['reset-assertions'])
        self.features.add('reset-assertions')
        if not self.global_decls:
            self.forgotten |= set(self.syms) | set(self.sort_alias) | set(self.user_sorts)
            self.reset_state()
        else:
            for frame in self.frames[1:]:
                self.frames[0].extend(frame)
            self.frames, self.depth = self.frames[:1], 0

    def c_reset(self):
        self.emit(['reset'])
        self.features.add('reset')
        self.reset_state()
        self.forgotten = set()
        self.header()

    def header(self):
        r = self.r
        if r.random() < 0.3:
            self.emit(['set-info', ':smt-lib-version', '2.6'])
        if self.global_decls:
            self.emit(['set-option', ':global-declarations', 'true'])
            self.features.add('global-declarations')
        if self.cores:
            self.emit(['set-option', ':produce-unsat-cores', 'true'])
        if self.assignments:
            self.emit(['set-option', ':produce-assignments', 'true'])
        self.emit(['set-logic', 'HO_ALL' if 'lambda' in self.theories else 'ALL'])
        for _ in range(r.randint(1, 3)):
            self.c_declare()
        self.c_declare_bool()
        if 'lambda' in self.theories:
            name = self.fresh(FUN_NAMES)
            self.emit(['declare-fun', self.ref(name), [INT], INT])
            self.add(name, [INT], INT)

    def c_declare_bool(self):
        name = self.fresh(DECL_NAMES)
        self.emit(['declare-fun', self.ref(name), [], BOOL])
        self.add(name, [], BOOL)

    def general(self):
        r = self.r
        self.naming = None
        self.header()
        if 'uf' in self.theories and r.random() < 0.5:
            self.c_declare_sort()
        if 'dt' in self.theories:
            self.c_datatype()
        weights = {'declare': 3, 'define_fun': 1, 'define_sort': 0.4, 'assert': 5, 'push': 2,
                   'pop': 2, 'query': 2, 'exit': 0.15}
        if self.full:
            weights.update(define_const=0.7, reset_assertions=0.25, reset=0.2)
        exited = False
        for _ in range(r.randint(5, 16)):
            kinds = [k for k in weights if (k != 'pop' or self.depth) and (k != 'exit' or self.queries)]
            kind = r.choices(kinds, [weights[k] for k in kinds])[0]
            if kind == 'exit':
                self.emit(['exit'])
                self.features.add('exit')
                exited = True
                break
            getattr(self, 'c_' + kind)()
        if not exited:
            self.c_query()
        elif r.random() < 0.6:
            self.c_assert()
            self.c_query()

    # --- difference logic ------------------------------------------------

    def difference(self):
        r = self.r
        self.naming = None
        real = r.random() < 0.4
        logic, sort = ('QF_RDL', REAL) if real else ('QF_IDL', INT)
        self.features.add(logic)
        first = r.random() < 0.2
        if first:
            self.emit(['set-logic', logic])
        self.emit(['set-info', ':smt-lib-version', '2.6'])
        self.emit(['set-info', ':source', '|Generated difference constraints|'])
        self.emit(['set-info', ':category', '"random"'])
        if self.cores:
            self.emit(['set-option', ':produce-unsat-cores', 'true'])
        if not first:
            self.emit(['set-logic', logic])
        names = r.sample(['x', 'y', 'z', 'x1', 'x2', 'x3', 'y1', 'abc'], r.randint(3, 5))
        for n in names:
            self.emit(['declare-fun', self.ref(n), [], sort])
            self.add(n, [], sort)

        def const():
            v = r.randint(0, 6)
            text = f'{v}.0' if real else str(v)
            return ['-', text] if r.random() < 0.4 and v else text

        def atom():
            op = r.choice(['<', '<=', '>', '>=', '=', 'distinct'] if r.random() < 0.9 else ['<='])
            x, y = r.sample(names, 2)
            if r.random() < 0.2:
                return [op, self.ref(x), self.ref(y)]
            return [op, ['-', self.ref(x), self.ref(y)], const()]

        def formula(d):
            if d == 0 or r.random() < 0.4:
                return atom()
            op = r.choice(['and', 'or', 'not', '=>'])
            if op == 'not':
                return ['not', formula(d - 1)]
            return [op] + [formula(d - 1) for _ in range(r.randint(2, 3))]

        self.simple_commands(r.randint(4, 12), 1.2, lambda: formula(r.randint(0, 2)))

    def simple_commands(self, count, query_weight, assertion):
        """COUNT commands of a script of one kind of formula: assertions of
        assertion() (a third of them named), push, pop and queries, and a
        query last."""
        r = self.r
        for _ in range(count):
            kind = r.choices(['assert', 'push', 'pop', 'query'], [5, 1, 1 if self.depth else 0, query_weight])[0]
            if kind == 'assert':
                t = assertion()
                if r.random() < 0.3:
                    t = ['!', t, ':named', self.ref(self.fresh_for(NAMED_NAMES))]
                self.emit(['assert', t])
            elif kind == 'query':
                self.c_query()
            else:
                getattr(self, 'c_' + kind)()
        self.c_query()

    # --- functions of the script's own named like theory operators -------

    def own_operators(self):
        """A QF_UF script whose functions and let variables bear the texts of
        commutative operators and of relations with a mirror image: no
        theory gives them a meaning there, so they are neither permuted nor
        mirrored."""
        r = self.r
        self.naming = None
        self.features.add('own-operators')
        self.emit(['set-logic', 'QF_UF'])
        self.emit(['declare-sort', 'U', '0'])
        texts = r.sample(OPERATOR_TEXTS, r.randint(2, 5))
        funs, rels = [], []
        for text in texts:
            arity = r.choice([1, 2, 2, 3])
            if text in RELATION_TEXTS or r.random() < 0.2:
                self.emit(['declare-fun', text, ['U'] * arity, BOOL])
                rels.append((text, arity))
            else:
                self.emit(['declare-fun', text, ['U'] * arity, 'U'])
                funs.append((text, arity))
        names = r.sample(['a', 'b', 'c', 'x1', 'x2'], r.randint(2, 4))
        for n in names:
            self.emit(['declare-fun', n, [], 'U'])
        # Let variables take operator texts that name no function here.
        spare = [t for t in OPERATOR_TEXTS if t not in texts]

        def term(d, local):
            if d == 0 or not funs or r.random() < 0.35:
                return r.choice(names + local)
            f, arity = r.choice(funs)
            return [f] + [term(d - 1, local) for _ in range(arity)]

        def atom(d, local):
            if rels and r.random() < 0.6:
                f, arity = r.choice(rels)
                return [f] + [term(d, local) for _ in range(arity)]
            return [r.choice(['=', 'distinct']), term(d, local), term(d, local)]

        def formula(d, local):
            if d == 0 or r.random() < 0.35:
                return atom(r.randint(0, 2), local)
            if spare and r.random() < 0.25:
                var = r.choice(spare)
                return ['let', [[var, term(1, local)]], formula(d - 1, local + [var])]
            op = r.choice(['and', 'or', 'not', '=>'])
            if op == 'not':
                return ['not', formula(d - 1, local)]
            return [op] + [formula(d - 1, local) for _ in range(r.randint(2, 3))]

        self.simple_commands(r.randint(3, 9), 1, lambda: formula(r.randint(1, 3), []))


def generate(seed):
    """The Draft of case SEED."""
    g = Generator(seed)
    if g.r.random() < 0.15:
        g.theories = {'int'}
        g.full = False
        g.solvers = ['z3', 'cvc5']
        g.difference()
    elif random.Random(f'own operators {seed}').random() < 0.1:
        # A draw of its own, so that every other seed keeps its script.
        g.theories = {'uf'}
        g.full = False
        g.solvers = ['z3', 'cvc5']
        g.own_operators()
    else:
        g.general()
    full_words = {'check-sat-assuming', 'reset', 'reset-assertions', 'declare-datatype', 'declare-datatypes'}
    needs = any(isinstance(c, list) and (c[0] in full_words or (c[0] in ('push', 'pop') and len(c) == 1))
                for c in g.commands) or bool(g.theories & {'str', 'dt', 'lambda'})
    return Draft(g.commands, needs, g.solvers, sorted(g.features))
