#include "reader/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/support.h"

namespace scrambler {
namespace {

TEST(Parser, BuildsTheTreeOfEachCommand) {
  struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"(check-sat)", "['check-sat']\n"},
      {"(declare-fun f () Int)", "['declare-fun','f',[],'Int']\n"},
      {"(declare-fun g ((Array Int Int) (_ BitVec 8)) Bool)",
       "['declare-fun','g',[['Array','Int','Int'],['_','BitVec','8']],'Bool']\n"},
      {"(declare-datatypes Color () (red green))", "['declare-datatypes','Color',[],['red','green']]\n"},
      {"(define-sort S (X Y) (Pair X Y))", "['define-sort','S',['X','Y'],['Pair','X','Y']]\n"},
      {"(assert (x))", "['assert','x']\n"},
      {"(assert ((f) a))", "['assert',['f','a']]\n"},
      {"(assert ((_ extract 7 0) v))", "['assert',[['_','extract','7','0'],'v']]\n"},
      {"(assert ((_ f 1)))(assert (((_ f 1)) a))", "['assert',['_','f','1']]\n['assert',[['_','f','1'],'a']]\n"},
      {"(assert ((as f (Array Int Int)) a))(assert (as (_ g 2) T))",
       "['assert',[['as','f',['Array','Int','Int']],'a']]\n['assert',['as',['_','g','2'],'T']]\n"},
      {"(assert (= (_ bv5 8) (as c Int)))", "['assert',['=',['_','bv5','8'],['as','c','Int']]]\n"},
      {"(assert (! p :named a :weight 5))", "['assert',['!','p',':named','a',':weight','5']]\n"},
      {"(assert (! p :pattern ((f x) ()) ))", "['assert',['!','p',':pattern',[['f','x'],[]]]]\n"},
      {"(assert (let ((x 1) (y 2)) (+ x y)))", "['assert',['let',[['x','1'],['y','2']],['+','x','y']]]\n"},
      {"(assert (forall ((x Int) (x Int)) (> x 0)))",
       "['assert',['forall',[['x','Int'],['x','Int']],['>','x','0']]]\n"},
      {"(define-fun h ((a Int)) Int a)(define-fun k () Int 1)",
       "['define-fun','h',[['a','Int']],'Int','a']\n['define-fun','k',[],'Int','1']\n"},
      {"(set-option :produce-models true)(set-info :status sat)",
       "['set-option',':produce-models','true']\n['set-info',':status','sat']\n"},
      {"(push 0)(pop 0)(get-value (a (f b)))", "['push','0']\n['pop','0']\n['get-value',['a',['f','b']]]\n"},
      {"(get-info :name)(exit)(get-assertions)", "['exit']\n['get-assertions']\n"},
      {"(check-sat) foo ) (exit)", "['check-sat']\n['exit']\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(test_run(c.input).read_all(), c.expected);
  }
}

TEST(Parser, BuildsTheTreesOfTheWholeLanguage) {
  struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"(get-model)(reset)(reset-assertions)(get-unsat-assumptions)",
       "['get-model']\n['reset']\n['reset-assertions']\n['get-unsat-assumptions']\n"},
      {"(echo \"a \"\"b\"\"\")(get-option :k)", "['echo','\"a \"\"b\"\"\"']\n['get-option',':k']\n"},
      {"(push)(pop)(push 2)", "['push']\n['pop']\n['push','2']\n"},
      {"(set-option :print-success)(set-info :source (a :b (c let) \"s\" #x0F 1.5))",
       "['set-option',':print-success']\n['set-info',':source',['a',':b',['c','let'],'\"s\"','#x0F','1.5']]\n"},
      {"(set-option :x #b01)", "['set-option',':x','#b01']\n"},
      {"(check-sat-assuming (p (not q)))(check-sat-assuming ())",
       "['check-sat-assuming',['p',['not','q']]]\n['check-sat-assuming',[]]\n"},
      {"(declare-datatype P ((pair (fst Int) (snd Int)) (none)))",
       "['declare-datatype','P',[['pair',['fst','Int'],['snd','Int']],['none']]]\n"},
      {"(declare-datatypes ((L 1) (C 0)) ((par (T) ((nil) (cons (hd T) (tl (L T))))) ((red))))",
       "['declare-datatypes',[['L','1'],['C','0']],"
       "[['par',['T'],[['nil'],['cons',['hd','T'],['tl',['L','T']]]]],[['red']]]]\n"},
      {"(declare-datatypes C () (red green))", "['declare-datatypes','C',[],['red','green']]\n"},
      {"(define-fun-rec f ((n Int)) Int (f n))", "['define-fun-rec','f',[['n','Int']],'Int',['f','n']]\n"},
      {"(define-funs-rec ((e ((n Int)) Bool) (o () Bool)) ((o) true))",
       "['define-funs-rec',[['e',[['n','Int']],'Bool'],['o',[],'Bool']],['o','true']]\n"},
      {"(declare-sort-parameter A)", "['declare-sort-parameter','A']\n"},
      {"(assert (= s \"x\"))", "['assert',['=','s','\"x\"']]\n"},
      {"(assert (match l ((nil 0) ((cons h t) h))))",
       "['assert',['match','l',[['nil','0'],[['cons','h','t'],'h']]]]\n"},
      {"(assert (lambda ((y Int) (x Int)) (+ x y)))",
       "['assert',['lambda',[['y','Int'],['x','Int']],['+','x','y']]]\n"},
      // A function of that name, while it is declared.
      {"(push)(declare-fun lambda (Int) Int)(assert (lambda 1))(pop)(assert (lambda ((x Int)) x))",
       "['push']\n['declare-fun','lambda',['Int'],'Int']\n['assert',['lambda','1']]\n['pop']\n"
       "['assert',['lambda',[['x','Int']],'x']]\n"},
      {"(assert ((_ is cons) l))(assert (= (_ char #x41) (_ bv5 8 #b1)))",
       "['assert',[['_','is','cons'],'l']]\n['assert',['=',['_','char','#x41'],['_','bv5','8','#b1']]]\n"},
      {"(declare-fun f ((-> Int Bool)) ((_ A 2) Int))",
       "['declare-fun','f',[['->','Int','Bool']],[['_','A','2'],'Int']]\n"},
      {"(assert (! p :a :named n :b))", "['assert',['!','p',':a',':named','n',':b']]\n"},
      // Sorts have names of their own.
      {"(declare-datatype D ((D (s Int))))(declare-sort A 0)(declare-fun A () A)",
       "['declare-datatype','D',[['D',['s','Int']]]]\n['declare-sort','A','0']\n['declare-fun','A',[],'A']\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(test_run(c.input, test_run::full()).read_all(), c.expected);
  }
}

TEST(Parser, EachRecursiveBodySeesItsOwnParameters) {
  test_run run("(define-funs-rec ((h ((a Int)) Int) (g ((b Int)) Int)) (a (+ b a)))", test_run::full());
  // a, renamed as an annotation name, reads as its replacement outside h.
  run.state.names.bind(run.state.pool.intern("a"), run.state.pool.intern("y1"));
  EXPECT_EQ(run.read_all(),
            "['define-funs-rec',[['h',[['a','Int']],'Int'],['g',[['b','Int']],'Int']],['a',['+','b','y1']]]\n");
  EXPECT_EQ(run.state.names.open_scopes(), 0u);
}

TEST(Parser, ResetForgetsTheDeclarationsAndScopes) {
  const std::string declared = "(declare-fun a () Int)(push)(declare-fun b () Int)";
  for (std::string reset : {"(reset)", "(reset-assertions)"}) {
    SCOPED_TRACE(reset);
    test_run run(declared + reset + "(declare-fun a () Int)(declare-fun b () Int)", test_run::full());
    EXPECT_EQ(run.read_all(), "['declare-fun','a',[],'Int']\n['push']\n['declare-fun','b',[],'Int']\n" +
                                  reset.substr(1, reset.size() - 2).insert(0, "['").append("']\n") +
                                  "['declare-fun','a',[],'Int']\n['declare-fun','b',[],'Int']\n");
    EXPECT_EQ(run.state.names.open_scopes(), 0u);
  }
  // A replaced annotation name is forgotten too.
  test_run run("(reset)(declare-fun a () Bool)", test_run::full());
  run.state.names.bind(run.state.pool.intern("a"), run.state.pool.intern("y1"));
  EXPECT_EQ(run.read_all(), "['reset']\n['declare-fun','a',[],'Bool']\n");
}

TEST(Parser, ReadsOneCommandPerCall) {
  test_run run("(check-sat) x (get-info :k) (exit)");
  EXPECT_EQ(run.reader.read_command(), parser::outcome::command);
  EXPECT_EQ(run.reader.read_command(), parser::outcome::skipped);
  EXPECT_EQ(run.reader.read_command(), parser::outcome::dropped);
  EXPECT_EQ(run.reader.read_command(), parser::outcome::command);
  EXPECT_EQ(run.line_of_last(), "['exit']");
  EXPECT_EQ(run.reader.read_command(), parser::outcome::end);
  EXPECT_EQ(run.reader.read_command(), parser::outcome::end);
}

TEST(Parser, DefineFunParametersAreScopedAndCounted) {
  test_run run("(define-fun g ((x Int) (y Int)) Int (+ x y))");
  run.read_all();
  EXPECT_EQ(run.state.names.name_idx, 3);
  EXPECT_FALSE(run.state.names.bound(run.state.pool.intern("x")));
  EXPECT_TRUE(run.state.names.bound(run.state.pool.intern("g")));
  test_run later("(declare-const x Int)(define-sort A (X) (List X))(define-sort B (X) (Set X))(declare-const X Int)");
  EXPECT_EQ(later.read_all(),
            "['declare-const','x','Int']\n['define-sort','A',['X'],['List','X']]\n"
            "['define-sort','B',['X'],['Set','X']]\n['declare-const','X','Int']\n");
  EXPECT_EQ(later.state.names.open_scopes(), 0u);
}

TEST(Parser, PushAndPopLevelsAreCheapForLargeCounts) {
  test_run run("(push 2000000000)(declare-fun a () Int)");
  run.read_all();
  EXPECT_EQ(run.state.names.open_scopes(), 2000000000u);
  test_run both("(push 2000000000)(declare-fun a () Int)(pop 2000000000)(declare-fun a () Int)");
  both.read_all();
  EXPECT_EQ(both.state.names.open_scopes(), 0u);
}

// The settings of a scrambling run with `seed`.
settings scrambling(int seed, bool full = false) {
  settings s;
  s.seed_value = seed;
  s.seed_given = true;
  s.full_syntax = full;
  return s;
}

TEST(Parser, PermutationsKeepADefinitionBeforeItsUses) {
  struct {
    std::string input;
    std::string definition;  // in the line written
    std::string use;         // after it, in the line written
  } cases[] = {
      {"(assert (and (! p :named a) q r a s))", "['!','p',':named','a']", "'a'"},
      {"(assert (let ((u (! p :named a)) (w q) (v a) (z r)) u))", "['u',", "['v',"},
      {"(assert (< (! x :named e) e))", "['!','x',':named','e']", "'e']"},
      {"(check-sat-assuming ((! p :named a) q r a s))", "['!','p',':named','a']", "'a'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    bool permuted = false;
    for (int seed = 1; seed <= 60; ++seed) {
      test_run run(c.input, scrambling(seed, true));
      std::string line = run.read_all();
      size_t definition = line.find(c.definition);
      ASSERT_NE(definition, std::string::npos) << line;
      size_t use = line.find(c.use);
      if (use >= definition && use < definition + c.definition.size()) {
        use = line.find(c.use, definition + c.definition.size());
      }
      ASSERT_NE(use, std::string::npos) << line;
      EXPECT_LT(definition, use) << "seed " << seed << ": " << line;
      permuted |= line.find("'s'") < line.find("'r'") || line.find("'r'") < line.find("'q'");
    }
    if (c.input.find(" s") != std::string::npos) {
      EXPECT_TRUE(permuted) << "the other arguments are still permuted";
    }
  }
}

TEST(ParserDeathTest, NamesAreDefinitionsScopedLikeDeclarations) {
  struct {
    std::string input;
    std::string duplicate;  // the name of the duplicate reported, or empty
  } cases[] = {
      {"(push 1)(assert (! p :named a))(pop 1)(declare-fun a () Bool)", ""},
      {"(assert (! p :named a))(declare-fun a () Bool)", "a"},
      {"(assert (! p :named a))(assert (forall ((a Int)) (> a 0)))", ""},
      {"(set-option :global-declarations true)(push 1)(assert (! p :named a))(pop 1)(declare-fun a () Bool)", "a"},
      {"(set-option :global-declarations true)(push 1)(declare-fun b () Bool)(pop 1)(declare-fun b () Bool)", "b"},
      {"(set-option :global-declarations false)(push 1)(declare-fun b () Bool)(pop 1)(declare-fun b () Bool)", ""},
      {"(declare-fun |abc| () Int)(declare-fun abc () Int)", "abc"},
      {"(declare-fun abc () Int)(declare-fun |abc| () Int)", "|abc|"},
      {"(push 1)(declare-fun |abc| () Int)(pop 1)(declare-fun abc () Int)", ""},
      {"(declare-fun |a b| () Int)(declare-fun a () Int)(declare-fun |1a| () Int)(declare-fun || () Int)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    if (c.duplicate.empty()) {
      test_run run(c.input);
      run.read_all();
    } else {
      EXPECT_EXIT(test_run(c.input).read_all(), ::testing::ExitedWithCode(1),
                  "^ERROR duplicate name declaration at top-level: " + c.duplicate + "\n$");
    }
  }
}

TEST(Parser, ANameUsedAsTheValueOfAnAttributeWithoutOne) {
  // In an annotation that has an attribute without a value, the values are
  // told from keywords by their text; a use of a name has none in the pool.
  test_run run("(assert (! p :named a))(assert (! q :k a :w :named b))", test_run::full());
  EXPECT_EQ(run.read_all(), "['assert',['!','p',':named','a']]\n['assert',['!','q',':k','a',':w',':named','b']]\n");
}

TEST(Parser, AUseOfANameIsOneOfItsDefinition) {
  // |a| and a are one name; a binder's a is none.
  test_run run("(assert (! p :named a))(assert (and a |a| (forall ((a Int)) (> a 0))))");
  run.read_all();
  symbol_id use = run.state.names.get(run.state.pool.intern("a"));
  ASSERT_TRUE(is_use(use));
  EXPECT_EQ(run.state.names.get(run.state.pool.intern("|a|")), use + 1);
  const big_vector<name_event>& events = run.state.commands.name_events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].defines);
  EXPECT_FALSE(events[1].defines);
  EXPECT_FALSE(events[2].defines);
  for (const name_event& e : events) EXPECT_EQ(e.def, definition_of(use));
}

TEST(ParserDeathTest, ErrorsEndTheRunWithTheirLine) {
  struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"(get-model)", "ERROR: syntax error at line 1, column 2: unexpected 'get-model'; -full_syntax true reads it"},
      {"(reset)", "ERROR: syntax error at line 1, column 2: unexpected 'reset'; -full_syntax true reads it"},
      {"(push)", "ERROR: syntax error at line 1, column 6: unexpected ')'; -full_syntax true reads it"},
      {"(set-option :print-success)",
       "ERROR: syntax error at line 1, column 27: unexpected ')'; -full_syntax true reads it"},
      {"(set-info :source (a b))",
       "ERROR: syntax error at line 1, column 19: unexpected '('; -full_syntax true reads it"},
      {"(declare-datatypes () ((Color red green)))", "ERROR: syntax error at line 1, column 20: unexpected '('"},
      {"(assert (and p q)", "ERROR: syntax error at line 1, column 18: unexpected end of input"},
      {"(assert (! p :named))", "ERROR: syntax error at line 1, column 20: unexpected ')'; -full_syntax true reads it"},
      {"(assert (let () p))", "ERROR: syntax error at line 1, column 15: unexpected ')'"},
      {"(assert ((f)))", "ERROR: syntax error at line 1, column 13: unexpected ')'"},
      {"(assert ((as f T)))", "ERROR: syntax error at line 1, column 18: unexpected ')'"},
      {"(assert ((_ bv5 8) x))",
       "ERROR: syntax error at line 1, column 13: unexpected 'bv5'; -full_syntax true reads it"},
      {"(assert (let ((x 1) (x 2)) x))", "ERROR duplicate name declaration: x"},
      // The bindings are declared before the token after them is looked at.
      {"(assert (let ((x 1) (x 2)) ", "ERROR duplicate name declaration: x"},
      {"(assert (let ((x 1) (x 2) y) x))", "ERROR duplicate name declaration: x"},
      {"(assert (let ((x 1) (x 2) (", "ERROR: syntax error at line 1, column 28: unexpected end of input"},
      {"(define-sort S (X X) X)", "ERROR duplicate name declaration: X"},
      {"(define-sort S (X X", "ERROR duplicate name declaration: X"},
      {"(define-sort S (X) X)(declare-sort S 0)", "ERROR duplicate name declaration at top-level: S"},
      {"(define-fun g ((x Int)) Int x)(declare-const g Int)", "ERROR duplicate name declaration at top-level: g"},
      // A quoted symbol may hold line breaks; the message stays one line.
      {"(declare-const |x\ny\r| Int)(declare-const |x\ny\r| Int)",
       "ERROR duplicate name declaration at top-level: |x\\ny\\r|"},
      {"(push 2)(pop 3)", "ERROR pop command over an empty stack"},
      {"(push 2147483648)", "ERROR: level count out of range: 2147483648"},
      {"(push 2147483648", "ERROR: syntax error at line 1, column 17: unexpected end of input"},
      {"(pop 000000000000000000000099999999999)", "ERROR: level count out of range: 000000000000000000000099999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EXIT(test_run(c.input).read_all(), ::testing::ExitedWithCode(1), only_line(c.message));
  }
}

TEST(ParserDeathTest, ErrorsOfTheWholeLanguage) {
  struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"(declare-datatype T ())", "ERROR: syntax error at line 1, column 22: unexpected ')'"},
      {"(declare-datatypes ((T 0)) (((a)) ((b))))", "ERROR: syntax error at line 1, column 41: unexpected ')'"},
      {"(declare-datatypes ((T 0) (U 0)) (((a))))", "ERROR: syntax error at line 1, column 41: unexpected ')'"},
      {"(declare-datatype T (par () ((a))))", "ERROR: syntax error at line 1, column 27: unexpected ')'"},
      {"(define-funs-rec ((f () Int)) (1 2))", "ERROR: syntax error at line 1, column 36: unexpected ')'"},
      {"(assert (match x ()))", "ERROR: syntax error at line 1, column 19: unexpected ')'"},
      {"(assert (match x (((C) 1))))", "ERROR: syntax error at line 1, column 22: unexpected ')'"},
      {"(assert (lambda () 1))", "ERROR: syntax error at line 1, column 18: unexpected ')'"},
      {"(set-option :k :v)", "ERROR: syntax error at line 1, column 16: unexpected ':v'"},
      {"(set-info :k let)", "ERROR: syntax error at line 1, column 14: unexpected 'let'"},
      {"(echo x)", "ERROR: syntax error at line 1, column 7: unexpected 'x'"},
      {"(assert NUMERAL)", "ERROR: syntax error at line 1, column 9: unexpected 'NUMERAL'"},
      {"(assert (par 1))", "ERROR: syntax error at line 1, column 10: unexpected 'par'"},
      {"(push x)", "ERROR: syntax error at line 1, column 7: unexpected 'x'"},
      {"(declare-datatype T ((a) (a)))", "ERROR duplicate name declaration at top-level: a"},
      {"(declare-datatype T ((a (s Int)) (b (s Int))))", "ERROR duplicate name declaration at top-level: s"},
      {"(declare-datatype T (par (X X) ((a))))", "ERROR duplicate name declaration: X"},
      {"(define-funs-rec ((f () Int) (f () Int)) (1 2))", "ERROR duplicate name declaration at top-level: f"},
      {"(assert (match x (((C y y) 1))))", "ERROR duplicate name declaration: y"},
      {"(declare-sort-parameter A)(declare-sort A 0)", "ERROR duplicate name declaration at top-level: A"},
      {"(push)(reset)(pop)", "ERROR pop command over an empty stack"},
      {"(declare-datatypes ((L 1)) (((nil))))", "ERROR: syntax error at line 1, column 37: unexpected ')'"},
      {"(declare-datatypes ((L 0)) ((par (T) ((nil)))))", "ERROR: syntax error at line 1, column 47: unexpected ')'"},
      {"(declare-sort A 0)(declare-datatype A ((c)))", "ERROR duplicate name declaration at top-level: A"},
      {"(declare-datatypes ((A 0) (A 0)) (((a)) ((b))))", "ERROR duplicate name declaration at top-level: A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EXIT(test_run(c.input, test_run::full()).read_all(), ::testing::ExitedWithCode(1), only_line(c.message));
  }
}

TEST(ParserDeathTest, ASyntaxErrorSaysWhereAndWhat) {
  auto at = [](const std::string& rest) { return std::string("ERROR: syntax error at line ").append(rest); };
  struct {
    std::string input;
    bool full;
    std::string message;
  } cases[] = {
      // Lines and columns count bytes, from 1; the token as it stands.
      {"(assert p)\n\n  (assert\tq r)", false, at("3, column 13: unexpected 'r'")},
      {"(assert p)\r\n(check-sat\n x)", false, at("3, column 2: unexpected 'x'")},
      {"(declare-fun |a\nb| () Int)\n(assert |a\nb| x)", false, at("4, column 4: unexpected 'x'")},
      {"(assert (f\n", false, at("2, column 1: unexpected end of input")},
      {"(assert \"abc", true, at("1, column 9: string literal not closed")},
      {"(set-info :k (x", false, at("1, column 14: unexpected '('; -full_syntax true reads it")},
      // What follows another token at once is a token of its own.
      {"(assert #b01x)", false, at("1, column 13: unexpected 'x'")},
      {"(get-info :a/b)", false, at("1, column 13: unexpected '/b'")},
      {"(assert |a b|)(assert |c\td| e)", false, at("1, column 29: unexpected 'e'")},
      // Shown cut to a readable length, bytes outside printable ASCII
      // escaped, so that the message is one line.
      {"(check-sat " + std::string(50, 'a') + ")", false,
       at("1, column 12: unexpected '" + std::string(40, 'a') + "...'")},
      {"(check-sat |x\ny|)", false, at("1, column 12: unexpected '|x\\ny|'")},
      {"(check-sat \"\xc3\xa9\")", false, at("1, column 12: unexpected '\"\\xc3\\xa9\"'")},
      // The whole language would read it.
      {"(get-model)", false, at("1, column 2: unexpected 'get-model'; -full_syntax true reads it")},
      {"(declare-datatype T ((c)))", false,
       at("1, column 2: unexpected 'declare-datatype'; -full_syntax true reads it")},
      {"(assert (= s \"a\"))", false, at("1, column 14: unexpected '\"a\"'; -full_syntax true reads it")},
      {"(declare-fun \"s\" () Int)", false, at("1, column 14: unexpected '\"s\"'")},
      {"(get-model x)", true, at("1, column 12: unexpected 'x'")},
      {"(check-sat-assuming (p) q)", true, at("1, column 25: unexpected 'q'")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EXIT(test_run(c.input, c.full ? test_run::full() : test_run::quiet()).read_all(),
                ::testing::ExitedWithCode(1), only_line(c.message));
  }
}

TEST(ParserDeathTest, TheClassicSubsetSaysWhatTheWholeLanguageReads) {
  const std::string hint = "; -full_syntax true reads it";
  struct {
    std::string input;
    std::string message;  // the classic subset's, without the hint
    bool full_reads;      // and so the message ends with the hint
  } cases[] = {
      {"(push)", "1, column 6: unexpected ')'", true},
      {"(push 1)(pop)", "1, column 13: unexpected ')'", true},
      {"(declare-datatypes ((T 0)) (((c))))", "1, column 20: unexpected '('", true},
      {"(declare-datatypes () ((T c)))", "1, column 20: unexpected '('", false},
      {"(assert (lambda ((x Int)) x))", "1, column 21: unexpected 'Int'", true},
      {"(declare-fun lambda (Int) Int)(assert (lambda ((x Int)) x))", "1, column 51: unexpected 'Int'", false},
      {"(assert (match x (((C a) b))))", "1, column 21: unexpected 'C'", true},
      {"(assert ((_ is C) x))", "1, column 16: unexpected 'C'", true},
      {"(assert (= c (_ char #x41)))", "1, column 22: unexpected '#x41'", true},
      {"(assert (= c (_ f 1 |a b|)))", "1, column 21: unexpected '|a b|'", true},
      {"(declare-fun f () ((_ F 2) Int))", "1, column 20: unexpected '('", true},
      {"(declare-fun f () ((Array Int) Int))", "1, column 20: unexpected '('", false},
      {"(set-info :source (a (b) c))", "1, column 19: unexpected '('", true},
      {"(set-option :k)", "1, column 15: unexpected ')'", true},
      {"(set-info :k #x01)", "1, column 14: unexpected '#x01'", true},
      {"(set-info :k \"a\"\"b\")", "1, column 17: unexpected '\"b\"'", true},
      {"(assert (! p :k))", "1, column 16: unexpected ')'", true},
      {"(assert (! p :k :named n))", "1, column 17: unexpected ':named'", true},
      {"(assert (! p :k (:a assert)))", "1, column 18: unexpected ':a'", true},
      {"(assert (! p :k #b1))", "1, column 17: unexpected '#b1'", true},
      {"(declare-fun bv8 () Int)", "1, column 14: unexpected 'bv8'", true},
      {"(assert (= s \"a\"))", "1, column 14: unexpected '\"a\"'", true},
      {"(get-model)", "1, column 2: unexpected 'get-model'", true},
      // A literal that a backslash kept open takes what follows along.
      {"(set-info :a \"C:\\\")\n(set-info :b \"x\")", "2, column 15: unexpected 'x'", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    std::string line = "ERROR: syntax error at line " + c.message + (c.full_reads ? hint : "");
    EXPECT_EXIT(test_run(c.input).read_all(), ::testing::ExitedWithCode(1), only_line(line));
    EXPECT_EXIT(
        {
          test_run(c.input, test_run::full()).read_all();
          std::exit(0);
        },
        ::testing::ExitedWithCode(c.full_reads ? 0 : 1), "")
        << "-full_syntax true reads it only where the hint says so";
  }
}

TEST(ParserDeathTest, AnUnreadableInputIsAnError) {
  settings options;
  output out(STDOUT_FILENO, "ERROR writing output: ");
  run_state state(options, out);
  int directory = open("/", O_RDONLY);
  scanner in(directory, state.pool, out);
  parser reader(state, in);
  EXPECT_EXIT(reader.read_command(), ::testing::ExitedWithCode(1), "^ERROR reading input: Is a directory\n$");
  close(directory);
}

}  // namespace
}  // namespace scrambler
