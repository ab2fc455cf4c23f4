// The grammar this reader accepts, one top-level command per call.
//
//   command  ::= "(" WORD part* ")"        with the parts of WORD:
//     set-logic          SYMBOL
//     declare-sort       NAME NUMERAL
//     define-sort        NAME "(" SYMBOL* ")" sort
//     declare-datatypes  NAME "(" ")" "(" term+ ")"
//     declare-fun        NAME "(" sort* ")" sort
//     define-fun         NAME "(" ("(" SYMBOL sort ")")* ")" sort term
//     declare-const      NAME sort
//     define-const       NAME sort term
//     declare-var        NAME sort
//     push, pop          NUMERAL
//     assert             term
//     check-sat, get-assertions, get-unsat-core, get-proof,
//     get-assignment, exit
//     set-option         KEYWORD atom
//     set-info           KEYWORD atom
//     get-info           KEYWORD                       (read and dropped)
//     get-value          "(" term+ ")"
//   term     ::= NUMERAL | DECIMAL | BINARY | HEX | ident
//              | "(" "_" BV NUMERAL ")"
//              | "(" ident term+ ")"
//              | "(" "!" term (KEYWORD sexp)+ ")"
//              | "(" "let" "(" ("(" SYMBOL term ")")+ ")" term ")"
//              | "(" ("forall" | "exists") "(" ("(" SYMBOL sort ")")+ ")" term ")"
//   ident    ::= unq | "(" unq ")" | "(" "as" unq sort ")"
//   unq      ::= SYMBOL | "(" "_" SYMBOL NUMERAL+ ")"
//   sort     ::= SYMBOL | "(" "_" SYMBOL NUMERAL+ ")" | "(" SYMBOL sort+ ")"
//   sexp     ::= atom | "(" sexp* ")"
//   atom     ::= NUMERAL | DECIMAL | SYMBOL | STRING
//
// With -full_syntax true the reader takes the whole language besides:
//
//     get-model, reset, reset-assertions, get-unsat-assumptions
//     echo               STRING
//     get-option         KEYWORD
//     check-sat-assuming "(" term* ")"
//     declare-sort-parameter NAME
//     declare-datatype   NAME datatype
//     declare-datatypes  "(" ("(" NAME NUMERAL ")")+ ")" "(" datatype+ ")"
//                        (as many of each), or the classic form
//     define-fun-rec     as define-fun
//     define-funs-rec    "(" ("(" NAME "(" ("(" SYMBOL sort ")")* ")" sort ")")+ ")"
//                        "(" term+ ")"          (as many of each)
//     push, pop          NUMERAL?
//     set-option, set-info  KEYWORD value?
//   datatype ::= "(" ctor+ ")" | "(" "par" "(" SYMBOL+ ")" "(" ctor+ ")" ")"
//   ctor     ::= "(" NAME ("(" NAME sort ")")* ")"
//   term     ::= ... | STRING
//              | "(" "match" term "(" ("(" pattern term ")")+ ")" ")"
//              | "(" "lambda" "(" ("(" SYMBOL sort ")")+ ")" term ")"
//                                         (where no declaration of lambda is in force)
//              | "(" "!" term (KEYWORD value?)+ ")"
//   pattern  ::= SYMBOL | "(" SYMBOL SYMBOL+ ")"
//   index    ::= NUMERAL | SYMBOL | BINARY | HEX, in every indexed identifier
//   sort     ::= ... | "(" "(" "_" SYMBOL index+ ")" sort+ ")"
//   value    ::= NUMERAL | DECIMAL | BINARY | HEX | STRING | SYMBOL | "(" sexp* ")"
//   sexp     ::= value | KEYWORD | a reserved word
// The constructors and selectors of a datatype and the functions of
// define-funs-rec are declared with the command's NAME, after it, in the
// order read; a datatype's "par" parameters share one scope, and each
// match case has a scope of its own for its pattern's symbols. Only the
// assumptions of check-sat-assuming draw, a permutation once they are
// read; lambda parameters, constructors and match cases keep their order.
//
// A NAME is declared when its command is complete, after the scopes of the
// command's parameters are closed. Sort parameters share one scope and are
// declared as they are read; each variable of a quantifier or define-fun
// gets a scope of its own once its sort is read; the bindings of a let
// share one scope, opened after the last bound term (they are parallel).
// A construct's draws come when it is complete, after those of its parts:
// an application permutes or flips, a let shuffles its bindings and a
// quantifier its variables.
//
// The reader is a pushdown machine: one frame per open parenthesis, whose
// state says what may come next, and one stack of the operands read so far
// inside the open frames. Nothing recurses, so nesting is bounded by memory
// only. Errors are found at the first token that no command can continue
// with.

#include "reader/parser.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "model/fail.h"
#include "scramble/permute.h"

namespace scrambler {

namespace {

// What a command expects after its word, in order.
enum part : uint8_t {
  done,
  name,             // SYMBOL, declared when the command is complete
  plain_symbol,     // SYMBOL
  number,           // NUMERAL
  level_count,      // NUMERAL, the levels of push and pop
  keyword_part,     // KEYWORD
  dropped_keyword,  // KEYWORD, read and forgotten
  atom,             // NUMERAL, DECIMAL, SYMBOL or STRING
  sort,
  term,
  empty_list,   // "(" ")"
  sort_list,    // "(" sort* ")"
  param_list,   // "(" ("(" SYMBOL sort ")")* ")"
  sort_params,  // "(" SYMBOL* ")"
  term_list,    // "(" term+ ")"
  // Of the whole language only.
  string_part,      // STRING
  assumptions,      // "(" term* ")", permuted
  datatype_part,    // a datatype declaration
  sort_decs,        // "(" ("(" NAME NUMERAL ")")+ ")"
  datatype_list,    // "(" datatype+ ")"
  function_decs,    // "(" ("(" NAME params sort ")")+ ")"
  function_bodies,  // "(" term+ ")", each with its function's parameters in scope
};

struct command_shape {
  bool is_command;
  bool full_only;  // a command of the whole language only
  part parts[4];
};

// declare-datatypes in the standard form, which begins with "(".
constexpr command_shape standard_datatypes = {true, true, {sort_decs, datatype_list}};

// Indexed by the command word's id; reserved words that begin no command
// (as, _, let, !, forall, exists, match, ...) have none.
constexpr command_shape shapes[last_full_reserved + 1] = {
    /* none */ {},
    /* as */ {},
    /* _ */ {},
    /* let */ {},
    /* ! */ {},
    /* forall */ {},
    /* exists */ {},
    /* set-logic */ {true, false, {plain_symbol}},
    /* declare-sort */ {true, false, {name, number}},
    /* define-sort */ {true, false, {name, sort_params, sort}},
    /* declare-datatypes */ {true, false, {name, empty_list, term_list}},
    /* declare-fun */ {true, false, {name, sort_list, sort}},
    /* define-fun */ {true, false, {name, param_list, sort, term}},
    /* declare-const */ {true, false, {name, sort}},
    /* define-const */ {true, false, {name, sort, term}},
    /* declare-var */ {true, false, {name, sort}},
    /* push */ {true, false, {level_count}},
    /* pop */ {true, false, {level_count}},
    /* assert */ {true, false, {term}},
    /* check-sat */ {true, false, {}},
    /* get-assertions */ {true, false, {}},
    /* get-unsat-core */ {true, false, {}},
    /* get-proof */ {true, false, {}},
    /* set-option */ {true, false, {keyword_part, atom}},
    /* get-info */ {true, false, {dropped_keyword}},
    /* set-info */ {true, false, {keyword_part, atom}},
    /* get-assignment */ {true, false, {}},
    /* get-model */ {true, true, {}},
    /* get-value */ {true, false, {term_list}},
    /* exit */ {true, false, {}},
    /* check-sat-assuming */ {true, true, {assumptions}},
    /* declare-datatype */ {true, true, {name, datatype_part}},
    /* declare-sort-parameter */ {true, true, {name}},
    /* define-fun-rec */ {true, true, {name, param_list, sort, term}},
    /* define-funs-rec */ {true, true, {function_decs, function_bodies}},
    /* echo */ {true, true, {string_part}},
    /* get-option */ {true, true, {keyword_part}},
    /* get-unsat-assumptions */ {true, true, {}},
    /* reset */ {true, true, {}},
    /* reset-assertions */ {true, true, {}},
    /* match */ {},
    /* lambda */ {},
    /* par */ {},
    /* BINARY */ {},
    /* DECIMAL */ {},
    /* HEXADECIMAL */ {},
    /* NUMERAL */ {},
    /* STRING */ {},
};

// What a frame expects next.
enum state : uint8_t {
  in_command,        // the command's next part, or ")" after the last
  list_empty,        // ")" of "(" ")"
  list_sorts,        // sort* ")"
  list_terms,        // term* ")"; the frame's flag says whether one is needed
  list_sexps,        // sexp* ")"
  first_sort_param,  // ")" or the first SYMBOL, for which the scope opens
  sort_params_next,  // SYMBOL* ")"
  vars_next,         // "(" or ")"; the flag says whether one is needed
  var_symbol,        // SYMBOL of a variable
  var_sort,          // its sort
  var_close,         // ")" after it
  bindings_first,    // "(" of the first binding
  binding_symbol,    // SYMBOL of a binding
  binding_term,      // its term
  binding_close,     // ")" after it
  bindings_next,     // "(" of another binding, else the bindings are declared
  term_open,         // after "(" in a term
  symbol_open,       // after "(" SYMBOL: ")" or the first argument
  head_open,         // after "(" "(": the head
  underscore_only,   // after "(" where only an indexed identifier may follow
  head_symbol,       // after "(" "(" SYMBOL: ")"
  indexed_head,      // after "(" "(" "_" ... ")": ")" or the first argument
  first_argument,    // the first argument of an application
  arguments,         // an argument or ")"
  annotated_term,    // the term of "!"
  first_keyword,     // its first KEYWORD
  attribute_value,   // the value of an attribute
  attributes_next,   // another KEYWORD or ")"
  let_list,          // "(" of a let's bindings
  let_body,
  let_close,
  quantifier_list,  // "(" of a quantifier's variables
  quantifier_body,
  quantifier_close,
  indexed_first,   // after "(" "_": SYMBOL, or BV when the flag allows it
  bv_width,        // NUMERAL of (_ bvN w)
  bv_close,        // ")"
  first_index,     // NUMERAL
  indices_next,    // NUMERAL or ")"
  as_identifier,   // the identifier of "as"
  as_sort,         // its sort
  as_close,        // ")"
  sort_open,       // after "(" in a sort
  first_sort_arg,  // the first sort of a sort application
  sort_args_next,  // a sort or ")"
  close_keep,      // ")" ends the frame and leaves its operand as it is
  // Of the whole language only.
  list_assumptions,  // term* ")", permuted at the end
  match_term,        // the term a match looks at
  match_list,        // "(" of its cases
  match_close,       // ")"
  groups_next,       // "(" of a group, read from the state in `part`, or ")"; the flag: one is needed
  case_pattern,      // SYMBOL or "(" of a pattern
  case_term,         // the term of a case
  case_close,        // ")"
  pattern_head,      // the constructor of a pattern
  pattern_symbols,   // SYMBOL, or ")" after the first
  datatype_open,     // after "(" of a datatype: "par" or "(" of its first constructor
  par_list,          // "(" of the parameters of par
  par_constructors,  // "(" of its constructors
  par_close,         // ")"
  constructor_name,  // NAME of a constructor
  selectors_next,    // "(" of a selector, or ")"
  selector_name,     // NAME of a selector
  selector_sort,     // its sort
  selector_close,    // ")"
  sort_dec_name,     // NAME of a datatype
  sort_dec_arity,    // NUMERAL
  sort_dec_close,    // ")"
  fun_dec_name,      // NAME of a function
  fun_dec_params,    // "(" of its parameters
  fun_dec_sort,      // its sort
  fun_dec_close,     // ")"
  fun_bodies_next,   // the next body, or ")" after the first
};

// Frame flags.
constexpr uint8_t needs_one = 1;       // a list that must not be empty
constexpr uint8_t allows_bv = 2;       // "(" "_" may begin a bit-vector literal
constexpr uint8_t standard_form = 4;   // declare-datatypes in the standard form
constexpr uint8_t bare_attribute = 8;  // an annotation holds an attribute without a value
constexpr uint8_t body_open = 16;      // the parameters of the body being read are in scope

bool is_literal(int kind) {
  return kind == numeral || kind == decimal_literal || kind == binary_literal || kind == hex_literal;
}

bool is_atom(int kind) {
  return kind == numeral || kind == decimal_literal || kind == symbol || kind == string_literal;
}

bool is_constant(int kind) {
  return kind == numeral || kind == decimal_literal || kind == binary_literal || kind == hex_literal ||
         kind == string_literal;
}

bool is_reserved_token(int kind) { return kind > reserved_base; }

// Whether the whole language reads `t`, read by the classic subset, as an
// index: a symbol that is no word of the whole language, or a #x or #b
// literal.
bool is_full_index(const token& t) {
  if (t.kind == hex_literal || t.kind == binary_literal) return true;
  return t.kind == symbol && !(t.id > last_reserved && t.id <= last_full_reserved && t.id != word::lambda);
}

// The parts of the command a frame in_command reads.
const command_shape& shape_of(symbol_id word, uint8_t flags) {
  return (flags & standard_form) ? standard_datatypes : shapes[word];
}

symbol_id reserved_word(const token& t) {
  return t.kind > reserved_base ? static_cast<symbol_id>(t.kind - reserved_base) : word::none;
}

}  // namespace

parser::parser(run_state& run, scanner& in)
    : run_(run),
      in_(in),
      full_(run.options.full_syntax),
      global_keyword_(run.pool.intern(":global-declarations")),
      true_(run.pool.intern("true")) {}

namespace {

// A token as a message shows it: cut after 40 bytes, on one line.
std::string shown(std::string_view text) {
  constexpr size_t most_shown = 40;
  std::string quoted(1, '\'');
  quoted += printable(text.substr(0, most_shown), text.size() > most_shown);
  quoted += '\'';
  return quoted;
}

}  // namespace

void parser::note_skipped() {
  scanner::met t = in_.last_token();
  in_.note("scrambler: skipped " + shown(t.text) + " that begins no command at line " + std::to_string(t.where.line) +
           ", column " + std::to_string(t.where.column));
}

constexpr std::string_view full_reads_it = "; -full_syntax true reads it";

void parser::syntax_error(bool full_reads) { fail(run_.out, error_line(full_reads)); }

void parser::syntax_error_unless_next(int next) {
  std::string line = error_line(false);
  if (!full_ && !line.ends_with(full_reads_it) && in_.next().kind == next) line += full_reads_it;
  fail(run_.out, line);
}

std::string parser::error_line(bool full_reads) {
  scanner::met t = in_.last_token();
  std::string line = "ERROR: syntax error at line " + std::to_string(t.where.line) + ", column " +
                     std::to_string(t.where.column) + ": unexpected ";
  line += t.end_of_input ? std::string("end of input") : shown(t.text);
  if (!full_ && (full_reads || met_full_language(t))) line += full_reads_it;
  return line;
}

bool parser::met_full_language(const scanner::met& t) {
  // A literal read otherwise may have taken what follows it along.
  if (in_.escaped_quote_literals() != 0) return true;
  // A binder or match of the whole language, read as an application.
  for (size_t i = 0; i < frames_.size(); ++i) {
    const frame& f = frames_[i];
    if ((f.symbol == word::lambda || f.symbol == word::match) && (f.state == symbol_open || f.state == arguments) &&
        !run_.names.bound(f.symbol)) {
      return true;
    }
  }
  if (t.end_of_input) return false;
  // A word of its commands and terms; "" inside a string, which this
  // subset reads as two literals; "bv" and digits as a symbol.
  symbol_id id = run_.pool.find(t.text);
  if ((id > last_reserved && id <= last_full_reserved) || (id <= last_reserved && shapes[id].full_only)) return true;
  if (t.text[0] == '"' && t.after_quote) return true;
  return t.text.size() > 2 && t.text.starts_with("bv") &&
         t.text.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

void parser::refuse_given_disguise(const token& t) {
  symbol_id c = run_.pool.canonical(t.id);
  if (run_.names.original(c) == c) return;
  // The script spells a disguise given already, which would read as the
  // name it stands for.
  const frame& f = frames_.back();
  bool named = f.state == attribute_value && operands_.back().is(word::named_keyword);
  fail(run_.out, std::string(named ? "ERROR the :named name " : "ERROR the symbol ") +
                     std::string(run_.pool.text(t.id)) +
                     " is a name that -scramble_symbols gave to a declared symbol; rerun with another -seed");
}

symbol_id parser::tester_binding(const token& t) {
  std::string_view text = run_.pool.text(t.id);
  if (!text.starts_with("is-")) return t.binding;
  symbol_id constructor = run_.pool.find(text.substr(3));
  if (constructor == symbol_pool::no_symbol) return t.binding;
  symbol_id disguise = run_.names.get(constructor);
  if (disguise == constructor || is_use(disguise) || run_.names.original(disguise) == disguise) return t.binding;
  return run_.pool.intern(std::string("is-").append(run_.pool.text(disguise)));
}

// A literal is never a name, even where a :named attribute used its text
// as one: it keeps its text in terms, counts, indices and arities.
node parser::literal(const token& t) { return run_.trees.add_literal(t.text); }

void parser::open(uint8_t state, symbol_id symbol, uint8_t flags) {
  frames_.push_back({state, flags, 0, symbol, operands_.size()});
}

void parser::open_groups(uint8_t group) {
  open(groups_next, word::none, needs_one);
  frames_.back().part = group;
}

node parser::make(symbol_id symbol, size_t from, bool parens) {
  size_t count = operands_.size() - from;
  if (count > UINT32_MAX) out_of_memory();
  node_index first = run_.trees.add_children(operands_.data() + from, count);
  operands_.truncate(from);
  return node{symbol, static_cast<uint32_t>(count), first, parens, 0};
}

void parser::reduce_named() {
  size_t base = frames_.back().base;
  node n = make(operands_[base].symbol, base + 1, true);
  operands_[base] = n;
  pop_frame();
}

void parser::reduce(symbol_id symbol, bool parens) {
  node n = make(symbol, frames_.back().base, parens);
  pop_frame();
  operands_.push_back(n);
  // The stacks of a deep term shrink as it closes, while its tree grows.
  frames_.shrink_if_sparse();
  operands_.shrink_if_sparse();
}

void parser::begin_term(const token& t) {
  if (t.kind == symbol) {
    operands_.push_back(symbol_leaf(t));
  } else if (t.kind == left_paren) {
    open(term_open);
  } else if (is_literal(t.kind) || (t.kind == string_literal && full_)) {
    operands_.push_back(literal(t));
  } else {
    syntax_error(t.kind == string_literal);
  }
}

void parser::begin_sort(const token& t) {
  if (t.kind == symbol) {
    operands_.push_back(sort_leaf(t));
  } else if (t.kind == left_paren) {
    open(sort_open);
  } else {
    syntax_error();
  }
}

void parser::begin_sexp(const token& t, bool in_list) {
  if (t.kind == symbol) {
    operands_.push_back(symbol_leaf(t));
  } else if (is_atom(t.kind) || (full_ && is_constant(t.kind))) {
    operands_.push_back(literal(t));
  } else if (t.kind == left_paren) {
    open(list_sexps);
  } else if (full_ && in_list && t.kind == keyword) {
    operands_.push_back(leaf(t.binding));
  } else if (full_ && in_list && is_reserved_token(t.kind)) {
    operands_.push_back(leaf(t.id));
  } else {
    syntax_error(t.kind == binary_literal || t.kind == hex_literal ||
                 (in_list && (t.kind == keyword || is_reserved_token(t.kind))));
  }
}

// The identifier of "as": a symbol or an indexed one.
void parser::begin_identifier(const token& t) {
  if (t.kind == symbol) {
    operands_.push_back(symbol_leaf(t));
  } else if (t.kind == left_paren) {
    open(underscore_only);
  } else {
    syntax_error();
  }
}

parser::outcome parser::read_command() {
  int first = in_.next().kind;
  if (first == end_of_input) return outcome::end;
  if (first != left_paren) {
    note_skipped();
    return outcome::skipped;
  }
  symbol_id word = reserved_word(in_.next());
  if (!shapes[word].is_command || (shapes[word].full_only && !full_)) syntax_error();
  pending_.clear();
  if (!looked_at_binders_.empty()) looked_at_binders_.clear();
  command_level_ = run_.names.open_scopes();
  command_events_ = static_cast<uint32_t>(run_.commands.name_events.size());
  open(in_command, word);
  for (;;) {
    const token t = in_.next();  // made in place, not copied into a variable outside the loop
    frame& f = frames_.back();
    if (t.kind == symbol && run_.names.disguises() && name_table::disguise_shaped(t.text)) [[unlikely]] {
      refuse_given_disguise(t);
    }
    switch (f.state) {
      case in_command: {
        part next = f.part == 4 ? done : shape_of(f.symbol, f.flags).parts[f.part];
        // The level count and an option's or info's value may be left out.
        bool optional = full_ && (next == level_count || (next == atom && f.part != 0));
        if (next == done || (optional && t.kind == right_paren)) {
          if (t.kind != right_paren) syntax_error();
          if (next == level_count) levels_ = 1;
          bool dropped = f.symbol == word::get_info;
          finish_command();
          return dropped ? outcome::dropped : outcome::command;
        }
        command_part(f, t);
        break;
      }

      case list_empty:
        if (t.kind != right_paren) syntax_error();
        reduce(word::none, true);
        break;
      case list_sorts:
        if (t.kind == right_paren) {
          reduce(word::none, true);
        } else {
          begin_sort(t);
        }
        break;
      case list_terms:
        if (t.kind == right_paren && !(f.flags & needs_one)) {
          reduce(word::none, true);
        } else {
          f.flags = 0;
          begin_term(t);
        }
        break;
      case list_sexps:
        if (t.kind == right_paren) {
          reduce(word::none, true);
        } else {
          begin_sexp(t, true);
        }
        break;
      case list_assumptions:
        if (t.kind == right_paren) {
          order_pairs keep = has_child_events() ? child_pairs(0, 1) : order_pairs();
          permute_keeping(run_, operands_.data() + f.base, operands_.size() - f.base, &keep);
          reduce(word::none, true);
        } else {
          begin_term(t);
        }
        break;

      case first_sort_param:
        if (t.kind == right_paren) {
          if (f.flags & needs_one) syntax_error();  // par has one at least
          reduce(word::none, true);
          break;
        }
        run_.names.push(1);  // the parameters' one scope
        f.state = sort_params_next;
        [[fallthrough]];
      case sort_params_next:
        if (t.kind == right_paren) {
          reduce(word::none, true);
        } else if (t.kind == symbol) {
          declare_sort_name(t.id, false);
          operands_.push_back(declared_leaf(t.id));
        } else {
          syntax_error();
        }
        break;

      case vars_next:
        if (t.kind == left_paren) {
          f.flags = 0;
          f.state = var_symbol;
        } else if (t.kind == right_paren && !(f.flags & needs_one)) {
          reduce(word::none, true);
        } else {
          syntax_error();
        }
        break;
      case var_symbol:
        if (t.kind != symbol) syntax_error();
        operands_.push_back(leaf(t.id));
        f.state = var_sort;
        break;
      case var_sort:
        f.state = var_close;
        begin_sort(t);
        break;
      case var_close: {
        if (t.kind != right_paren) syntax_error();
        size_t at = operands_.size() - 2;
        symbol_id variable = operands_[at].symbol;
        run_.names.push(1);
        run_.names.declare(variable);
        node n = make(declared_leaf(variable).symbol, at + 1, true);
        operands_[at] = n;
        f.state = vars_next;
        break;
      }

      case bindings_first:
        if (t.kind != left_paren) syntax_error();
        f.state = binding_symbol;
        break;
      case binding_symbol:
        if (t.kind != symbol) syntax_error();
        operands_.push_back(leaf(t.id));
        f.state = binding_term;
        break;
      case binding_term:
        f.state = binding_close;
        begin_term(t);
        break;
      case binding_close:
        if (t.kind != right_paren) syntax_error();
        f.state = bindings_next;
        break;
      case bindings_next:
        if (t.kind == left_paren) {
          f.state = binding_symbol;
          break;
        }
        // Whatever comes instead ends the bindings, which are declared
        // before that token is looked at.
        if (has_child_events()) {
          order_pairs keep = child_pairs(0, 2);
          if (!keep.empty()) let_pairs_.push_back({static_cast<uint32_t>(frames_.size() - 1), std::move(keep)});
        }
        declare_bindings(f);
        if (t.kind != right_paren) syntax_error();
        reduce(word::none, true);
        break;

      case term_open:
        switch (t.kind) {
          case reserved_base + word::bang: f.state = annotated_term; break;
          case reserved_base + word::let:
            f.state = let_list;
            f.symbol = word::let;
            break;
          case reserved_base + word::forall:
          case reserved_base + word::exists:
            f.state = quantifier_list;
            f.symbol = reserved_word(t);
            break;
          case reserved_base + word::underscore:
            f.state = indexed_first;
            f.flags = allows_bv;
            break;
          case reserved_base + word::as: f.state = as_identifier; break;
          case reserved_base + word::match:
            f.state = match_term;
            f.symbol = word::match;
            break;
          case symbol:
            if (t.id == word::lambda && full_ && !run_.names.bound(word::lambda)) [[unlikely]] {
              // The binder, where the script has not made lambda a name.
              f.state = quantifier_list;
              f.symbol = word::lambda;
              break;
            }
            f.state = symbol_open;
            f.symbol = head_binding(t);
            break;
          case left_paren:
            f.state = first_argument;  // once the head is read
            open(head_open);
            break;
          default: syntax_error();
        }
        break;
      case symbol_open:
        if (t.kind == right_paren) {
          // (f) is the identifier f.
          symbol_id s = f.symbol;
          pop_frame();
          if (is_use(s)) note_use(s);
          operands_.push_back(leaf(s));
        } else {
          f.state = arguments;
          begin_term(t);
        }
        break;

      case head_open:
        // The head of an application, when it begins with "(".
        if (t.kind == reserved_base + word::underscore) {
          f.state = indexed_first;
          frames_[frames_.size() - 2].state = indexed_head;
        } else if (t.kind == reserved_base + word::as) {
          f.state = as_identifier;
        } else if (t.kind == symbol) {
          f.state = head_symbol;
          f.symbol = head_binding(t);
        } else if (t.kind == left_paren) {
          f.state = close_keep;  // (((_ f i)) a ...)
          open(underscore_only);
        } else {
          syntax_error();
        }
        break;
      case underscore_only:
        if (t.kind != reserved_base + word::underscore) syntax_error();
        f.state = indexed_first;
        break;
      case head_symbol: {
        // ((f) a ...) applies f itself.
        if (t.kind != right_paren) syntax_error();
        symbol_id s = f.symbol;
        pop_frame();
        frames_.back().symbol = s;
        break;
      }
      case indexed_head:
        if (t.kind == right_paren) {
          // ((_ f i)) is the identifier (_ f i).
          pop_frame();
        } else {
          f.state = arguments;
          begin_term(t);
        }
        break;
      case first_argument:
        f.state = arguments;
        begin_term(t);
        break;
      case arguments:
        if (t.kind == right_paren) {
          close_application();
        } else {
          begin_term(t);
        }
        break;

      case annotated_term:
        f.state = first_keyword;
        begin_term(t);
        break;
      case first_keyword:
      case attributes_next:
        if (t.kind == keyword) {
          operands_.push_back(leaf(t.binding));
          f.state = attribute_value;
        } else if (t.kind == right_paren && f.state == attributes_next) {
          close_annotation();
        } else {
          syntax_error();
        }
        break;
      case attribute_value:
        if (full_ && t.kind == keyword) {
          // The attribute before has no value.
          f.flags |= bare_attribute;
          operands_.push_back(leaf(t.binding));
        } else if (full_ && t.kind == right_paren) {
          f.flags |= bare_attribute;
          close_annotation();
        } else if (t.kind == keyword || t.kind == right_paren) {
          syntax_error(true);  // an attribute without a value
        } else if (t.kind == symbol && operands_.back().is(word::named_keyword)) {
          // The name being defined, or one in force defined again: no use.
          f.state = attributes_next;
          operands_.push_back(is_use(t.binding) ? leaf(t.binding) : plain_leaf(t));
        } else {
          f.state = attributes_next;
          begin_sexp(t, false);
        }
        break;

      case let_list:
        if (t.kind != left_paren) syntax_error();
        f.state = let_body;
        open(bindings_first);
        break;
      case quantifier_list:
        if (t.kind != left_paren) syntax_error();
        f.state = quantifier_body;
        open(vars_next, word::none, needs_one);
        break;
      case let_body:
      case quantifier_body:
        f.state = f.state == let_body ? let_close : quantifier_close;
        begin_term(t);
        break;
      case let_close:
      case quantifier_close:
        if (t.kind != right_paren) syntax_error();
        close_binder();
        break;

      case indexed_first:
        if (t.kind == bv_literal && (f.flags & allows_bv)) {
          operands_.push_back(literal(t));
          f.state = bv_width;
        } else if (t.kind == symbol) {
          operands_.push_back(plain_leaf(t));
          f.state = first_index;
        } else {
          syntax_error();
        }
        break;
      case bv_width:
        if (t.kind != numeral) syntax_error();
        operands_.push_back(literal(t));
        f.state = bv_close;
        break;
      case first_index:
        if (t.kind == numeral) {
          operands_.push_back(literal(t));
        } else if (!full_index(t)) {
          syntax_error(is_full_index(t));
        }
        f.state = indices_next;
        break;
      case bv_close:
      case indices_next:
        if (t.kind == numeral && f.state == indices_next) {
          operands_.push_back(literal(t));
        } else if (f.state == indices_next && full_index(t)) {
        } else if (t.kind == right_paren) {
          reduce(run_.names.get(word::underscore), true);
        } else {
          syntax_error(f.state == indices_next && is_full_index(t));
        }
        break;

      case as_identifier:
        f.state = as_sort;
        begin_identifier(t);
        break;
      case as_sort:
        f.state = as_close;
        begin_sort(t);
        break;
      case as_close:
        if (t.kind != right_paren) syntax_error();
        reduce(run_.names.get(word::as), true);
        break;

      case sort_open:
        if (t.kind == reserved_base + word::underscore) {
          f.state = indexed_first;
        } else if (t.kind == symbol) {
          f.state = first_sort_arg;
          f.symbol = sort_leaf(t).symbol;
        } else if (t.kind == left_paren && full_) {
          // An indexed sort applied: ((_ F 2) Int)
          f.state = first_sort_arg;
          open(underscore_only);
        } else if (t.kind == left_paren) {
          syntax_error_unless_next(reserved_base + word::underscore);
        } else {
          syntax_error();
        }
        break;
      case first_sort_arg:
        f.state = sort_args_next;
        begin_sort(t);
        break;
      case sort_args_next:
        if (t.kind == right_paren) {
          reduce(f.symbol, true);
        } else {
          begin_sort(t);
        }
        break;

      case close_keep:
        if (t.kind != right_paren) syntax_error();
        pop_frame();
        break;

      case match_term:
        f.state = match_list;
        begin_term(t);
        break;
      case match_list:
        if (t.kind != left_paren) syntax_error();
        f.state = match_close;
        open_groups(case_pattern);
        break;
      case match_close:
        if (t.kind != right_paren) syntax_error();
        reduce(run_.names.get(word::match), true);
        break;
      case groups_next:
        if (t.kind == left_paren) {
          f.flags = 0;
          open(static_cast<uint8_t>(f.part));
        } else if (t.kind == right_paren && !(f.flags & needs_one)) {
          reduce(word::none, true);
        } else {
          syntax_error();
        }
        break;
      case case_pattern:
        run_.names.push(1);  // the case's own scope, for its pattern's symbols
        if (t.kind == symbol) {
          run_.names.declare(t.id);
          operands_.push_back(declared_leaf(t.id));
          f.state = case_term;
        } else if (t.kind == left_paren) {
          f.state = case_term;
          open(pattern_head);
        } else {
          syntax_error();
        }
        break;
      case pattern_head:
        if (t.kind != symbol) syntax_error();
        f.symbol = t.binding;
        f.state = pattern_symbols;
        f.flags = needs_one;
        break;
      case pattern_symbols:
        if (t.kind == symbol) {
          f.flags = 0;
          run_.names.declare(t.id);
          operands_.push_back(declared_leaf(t.id));
        } else if (t.kind == right_paren && !(f.flags & needs_one)) {
          reduce(f.symbol, true);
        } else {
          syntax_error();
        }
        break;
      case case_term:
        f.state = case_close;
        begin_term(t);
        break;
      case case_close:
        if (t.kind != right_paren) syntax_error();
        reduce(word::none, true);
        run_.names.pop(1);
        break;

      case datatype_open:
        if (t.kind == reserved_base + word::par) {
          f.state = par_list;
          f.symbol = word::par;
        } else if (t.kind == left_paren) {
          // The frame is the list of constructors.
          f.state = groups_next;
          f.part = constructor_name;
          open(constructor_name);
        } else {
          syntax_error();
        }
        break;
      case par_list:
        if (t.kind != left_paren) syntax_error();
        f.state = par_constructors;
        open(first_sort_param, word::none, needs_one);
        break;
      case par_constructors:
        if (t.kind != left_paren) syntax_error();
        f.state = par_close;
        open_groups(constructor_name);
        break;
      case par_close:
        if (t.kind != right_paren) syntax_error();
        reduce(run_.names.get(word::par), true);
        run_.names.pop(1);
        break;
      case constructor_name:
        if (t.kind != symbol) syntax_error();
        pending_.push_back({t.id, t.id});
        operands_.push_back(declared_leaf(t.id));
        f.state = selectors_next;
        break;
      case selectors_next:
        if (t.kind == left_paren) {
          open(selector_name);
        } else if (t.kind == right_paren) {
          reduce_named();
        } else {
          syntax_error();
        }
        break;
      case selector_name:
        if (t.kind != symbol) syntax_error();
        pending_.push_back({t.id, t.id});
        operands_.push_back(declared_leaf(t.id));
        f.state = selector_sort;
        break;
      case selector_sort:
        f.state = selector_close;
        begin_sort(t);
        break;
      case selector_close:
      case sort_dec_close:
        if (t.kind != right_paren) syntax_error();
        reduce_named();
        break;

      case sort_dec_name:
        if (t.kind != symbol) syntax_error();
        pending_.push_back({run_.names.sort_key(t.id), t.id});
        operands_.push_back(declared_leaf(t.id));
        f.state = sort_dec_arity;
        break;
      case sort_dec_arity:
        if (t.kind != numeral) syntax_error();
        operands_.push_back(literal(t));
        f.state = sort_dec_close;
        break;

      case fun_dec_name:
        if (t.kind != symbol) syntax_error();
        pending_.push_back({t.id, t.id});
        operands_.push_back(declared_leaf(t.id));
        f.state = fun_dec_params;
        break;
      case fun_dec_params:
        if (t.kind != left_paren) syntax_error();
        f.state = fun_dec_sort;
        open(vars_next);
        break;
      case fun_dec_sort:
        f.state = fun_dec_close;
        begin_sort(t);
        break;
      case fun_dec_close: {
        if (t.kind != right_paren) syntax_error();
        // As after a define-fun: its parameters' scopes close.
        if (uint32_t params = operands_[f.base + 1].children(); params != 0) {
          run_.names.pop(params);
          run_.names.name_idx += static_cast<int>(params);
        }
        reduce(word::none, true);
        break;
      }
      case fun_bodies_next: {
        size_t read = operands_.size() - f.base;
        if (f.flags & body_open) {
          f.flags &= ~body_open;
          run_.names.pop(body_scopes(read - 1, false));
        }
        if (t.kind == right_paren && read != 0) {
          reduce(word::none, true);
          break;
        }
        f.flags |= body_open;
        body_scopes(read, true);
        if (t.kind == symbol) {
          // The token was read before its parameter was declared.
          token body = t;
          body.binding = run_.names.get(t.id);
          begin_term(body);
        } else {
          begin_term(t);
        }
        break;
      }
    }
  }
}

uint32_t parser::body_scopes(size_t i, bool open) {
  // The command's first operand is the list of function declarations, each
  // its name, its parameters and its sort.
  const node& declarations = operands_[frames_[frames_.size() - 2].base];
  if (i >= declarations.children()) return 0;  // more bodies than functions: refused at the end
  const node& params = run_.trees[run_.trees[declarations.first + i].first + 1];
  if (open) {
    for (uint32_t k = 0; k < params.children(); ++k) {
      run_.names.push(1);
      run_.names.declare(run_.names.original(run_.trees[params.first + k].symbol));
    }
  }
  return params.children();
}

node parser::sort_leaf(const token& t) {
  // With sorts apart from functions, a disguised sort reads as its key does.
  if (full_ && run_.names.disguises() && !is_use(t.binding)) {
    symbol_id key = run_.names.sort_key(t.id);
    if (symbol_id b = run_.names.get(key); b != key) return leaf(b);
    return t.short_text != 0 ? short_leaf(t.id, t.short_text) : leaf(t.id);
  }
  return plain_leaf(t);
}

void parser::disguise_own_uses(uint64_t base, symbol_id name) {
  std::vector<symbol_id> declared;
  if (name != word::none) declared.push_back(run_.pool.canonical(name));
  for (const pending_name& p : pending_) declared.push_back(run_.pool.canonical(p.shown));
  auto disguised = [&](node& n) {
    if (n.literal || is_use(n.symbol)) return;
    if (std::find(declared.begin(), declared.end(), run_.pool.canonical(n.symbol)) == declared.end()) return;
    symbol_id g = run_.names.disguise(n.symbol);
    if (n.children() == 0 && !n.parens) {
      n = leaf(g);
    } else {
      n.symbol = g;
    }
  };
  std::vector<node_index> pending;
  for (uint64_t i = base; i < operands_.size(); ++i) {
    node& part = operands_[i];
    disguised(part);
    for (uint32_t k = 0; k < part.children(); ++k) pending.push_back(part.first + k);
  }
  while (!pending.empty()) {
    node& n = run_.trees[pending.back()];
    pending.pop_back();
    disguised(n);
    for (uint32_t k = 0; k < n.children(); ++k) pending.push_back(n.first + k);
  }
}

void parser::declare_sort_name(symbol_id id, bool command_name) {
  symbol_id key = full_ ? run_.names.sort_key(id) : id;
  if (command_name) {
    run_.names.declare_command_name(key, id);
  } else {
    run_.names.declare(key, id);
  }
}

bool parser::arities_match(const node& sorts, const node& datatypes) const {
  for (uint32_t i = 0; i < sorts.children(); ++i) {
    const node& arity = run_.trees[run_.trees[sorts.first + i].first];
    std::string_view text = arity.literal ? run_.trees.literal_text(arity) : run_.pool.text(arity.symbol);
    const node& datatype = run_.trees[datatypes.first + i];
    uint64_t params = datatype.is(run_.names.get(word::par)) ? run_.trees[datatype.first].children() : 0;
    uint64_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
      if (value > params) return false;
    }
    if (value != params) return false;
  }
  return true;
}

bool parser::full_index(const token& t) {
  if (!full_) return false;
  if (t.kind == symbol) {
    operands_.push_back(plain_leaf(t));
  } else if (t.kind == hex_literal || t.kind == binary_literal) {
    operands_.push_back(literal(t));
  } else {
    return false;
  }
  return true;
}

void parser::command_part(frame& f, const token& t) {
  if (f.symbol == word::declare_datatypes && f.part == 0 && full_ && t.kind == left_paren) f.flags |= standard_form;
  switch (shape_of(f.symbol, f.flags).parts[f.part++]) {
    case name:
      if (t.kind != symbol) {
        // declare-datatypes in the standard form: ((NAME NUMERAL) ...)
        if (f.symbol == word::declare_datatypes && t.kind == left_paren) syntax_error_unless_next(left_paren);
        syntax_error();
      }
      operands_.push_back(leaf(t.id));
      break;
    case plain_symbol:
      if (t.kind != symbol) syntax_error();
      operands_.push_back(plain_leaf(t));
      break;
    case number:
      if (t.kind != numeral) syntax_error();
      operands_.push_back(literal(t));
      break;
    case level_count:
      if (t.kind != numeral) syntax_error(t.kind == right_paren);  // push, pop without a count
      levels_ = 0;
      for (char c : t.text) {
        levels_ = levels_ * 10 + static_cast<uint64_t>(c - '0');
        if (levels_ > INT_MAX) {
          level_text_ = t.text;
          break;
        }
      }
      operands_.push_back(literal(t));
      break;
    case keyword_part:
      if (t.kind != keyword) syntax_error();
      operands_.push_back(leaf(t.binding));
      break;
    case dropped_keyword:
      if (t.kind != keyword) syntax_error();
      break;
    case atom:
      // The whole language takes any value, an s-expression too, or none.
      if (!is_atom(t.kind) && !full_) {
        syntax_error(t.kind == left_paren || t.kind == right_paren || t.kind == binary_literal ||
                     t.kind == hex_literal);
      }
      begin_sexp(t, false);
      break;
    case sort: begin_sort(t); break;
    case term: begin_term(t); break;
    case empty_list:
      if (t.kind != left_paren) syntax_error();
      open(list_empty);
      break;
    case sort_list:
      if (t.kind != left_paren) syntax_error();
      open(list_sorts);
      break;
    case param_list:
      if (t.kind != left_paren) syntax_error();
      open(vars_next);
      break;
    case sort_params:
      if (t.kind != left_paren) syntax_error();
      open(first_sort_param);
      break;
    case term_list:
      if (t.kind != left_paren) syntax_error();
      open(list_terms, word::none, needs_one);
      break;
    case string_part:
      if (t.kind != string_literal) syntax_error();
      operands_.push_back(literal(t));
      break;
    case assumptions:
      if (t.kind != left_paren) syntax_error();
      open(list_assumptions);
      break;
    case datatype_part:
      if (t.kind != left_paren) syntax_error();
      open(datatype_open);
      break;
    case sort_decs:
      if (t.kind != left_paren) syntax_error();
      open_groups(sort_dec_name);
      break;
    case datatype_list:
      if (t.kind != left_paren) syntax_error();
      open_groups(datatype_open);
      break;
    case function_decs:
      if (t.kind != left_paren) syntax_error();
      open_groups(fun_dec_name);
      break;
    case function_bodies:
      if (t.kind != left_paren) syntax_error();
      open(fun_bodies_next);
      break;
    case done: break;
  }
}

void parser::finish_command() {
  const frame& f = frames_.back();
  symbol_id word = f.symbol;
  const node* parts = operands_.data() + f.base;
  switch (word) {
    case word::define_sort:
      if (parts[1].children() != 0) run_.names.pop(1);
      break;
    case word::define_fun:
    case word::define_fun_rec:
      if (uint32_t params = parts[1].children(); params != 0) {
        run_.names.pop(params);
        run_.names.name_idx += static_cast<int>(params);
      }
      break;
    case word::push:
    case word::pop:
      if (levels_ > INT_MAX) fail(run_.out, "ERROR: level count out of range: " + level_text_);
      if (word == word::push) {
        run_.names.push(levels_);
      } else {
        run_.names.pop(levels_);
      }
      break;
    case word::declare_datatypes:
    case word::define_funs_rec:
      // As many datatypes as declared sorts, each with as many parameters
      // as its arity says, and as many bodies as functions.
      if (word == word::define_funs_rec || (f.flags & standard_form)) {
        if (parts[0].children() != parts[1].children()) syntax_error();
      }
      if ((f.flags & standard_form) && !arities_match(parts[0], parts[1])) syntax_error();
      break;
    case word::reset:
      run_.names.forget_declarations();
      run_.names.global_declarations = false;
      break;
    case word::reset_assertions:
      // Global declarations and definitions outlive the assertions.
      if (run_.names.global_declarations) {
        run_.names.pop(run_.names.open_scopes());
      } else {
        run_.names.forget_declarations(true);
      }
      break;
    case word::set_option:
      if (parts[0].is(global_keyword_) && f.part == 2) {
        run_.names.global_declarations = parts[1].is(true_) && parts[1].children() == 0;
      }
      break;
    default: break;
  }
  symbol_id own_name = shape_of(f.symbol, f.flags).parts[0] == name ? parts[0].symbol : word::none;
  if (own_name != word::none) {
    bool sort = word == word::declare_sort || word == word::define_sort || word == word::declare_datatype ||
                word == word::declare_datatypes || word == word::declare_sort_parameter;
    if (sort) {
      declare_sort_name(parts[0].symbol, true);
    } else {
      run_.names.declare_command_name(parts[0].symbol, parts[0].symbol);
    }
    operands_[f.base] = declared_leaf(parts[0].symbol);
  }
  for (const pending_name& declared : pending_) run_.names.declare_command_name(declared.key, declared.shown);
  // What a recursive definition or a datatype declares, it uses before it
  // is declared: those uses take the disguise too.
  if (run_.names.disguises() && (word == word::define_fun_rec || word == word::define_funs_rec ||
                                 word == word::declare_datatype || word == word::declare_datatypes)) {
    disguise_own_uses(f.base, own_name);
  }
  // Names defined inside binders are in force after the command too.
  run_.names.settle_binder_definitions();
  if (word != word::get_info) {
    node command = make(run_.names.get(word), f.base, true);
    root_ = run_.trees.add_children(&command, 1);
  }
  pop_frame();
  ranges_.clear();
  // A deep command leaves large stacks behind; give them back.
  if (operands_.capacity() > (size_t{1} << 16)) operands_.release();
  if (frames_.capacity() > (size_t{1} << 16)) frames_.release();
}

void parser::declare_bindings(const frame& f) {
  run_.names.push(1);
  size_t count = (operands_.size() - f.base) / 2;
  for (size_t i = 0; i < count; ++i) run_.names.declare(operands_[f.base + 2 * i].symbol);
  // Each binding becomes the node of its symbol with its term as child.
  for (size_t i = 0; i < count; ++i) {
    symbol_id symbol = declared_leaf(operands_[f.base + 2 * i].symbol).symbol;
    node_index term = run_.trees.add_children(&operands_[f.base + 2 * i + 1], 1);
    operands_[f.base + i] = node{symbol, 1, term, 1, 0};
  }
  operands_.truncate(f.base + count);
}

void parser::close_binder() {
  const frame& f = frames_.back();
  // operands: the list of bindings or variables, then the body.
  node& list = operands_[f.base];
  if (f.symbol == word::let && !let_pairs_.empty() && let_pairs_.back().depth == frames_.size()) {
    permute_keeping(run_, &run_.trees[list.first], list.children(), &let_pairs_.back().pairs);
    let_pairs_.pop_back();
  } else if (f.symbol != word::lambda) {  // a lambda's parameters are positional
    run_.rng.shuffle(&run_.trees[list.first], list.children());
  }
  uint32_t scopes = f.symbol == word::let ? 1 : list.children();
  reduce(run_.names.get(f.symbol), true);
  run_.names.pop(scopes);
}

void parser::close_application() {
  if (has_child_events()) [[unlikely]] {
    close_application_keeping_order();
    return;
  }
  const frame& f = frames_.back();
  if (f.symbol == word::none) {
    // The head is a node of its own, the first operand.
    size_t args = f.base + 1;
    scramble_application(run_, word::none, operands_.data() + args, operands_.size() - args, nullptr);
    reduce(word::none, true);
  } else {
    size_t n = operands_.size() - f.base;
    symbol_id head = scramble_application(run_, f.symbol, operands_.data() + f.base, n, nullptr);
    reduce(head, true);
  }
}

void parser::close_application_keeping_order() {
  const frame& f = frames_.back();
  uint64_t head_nodes = f.symbol == word::none ? 1 : 0;
  size_t args = f.base + head_nodes;
  order_pairs keep = child_pairs(head_nodes, 1);
  symbol_id head = scramble_application(run_, f.symbol, operands_.data() + args, operands_.size() - args, &keep);
  reduce(head, true);
}

void parser::close_annotation() {
  const frame& f = frames_.back();
  if (f.flags & bare_attribute) {
    close_annotation_with_bare_attributes();
    return;
  }
  // operands: the term, then keyword and value for each attribute.
  size_t count = (operands_.size() - f.base - 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    const node& keyword = operands_[f.base + 1 + 2 * i];
    node_index value = run_.trees.add_children(&operands_[f.base + 2 + 2 * i], 1);
    operands_[f.base + 1 + i] = node{keyword.symbol, 1, value, 0, 0};
  }
  operands_.truncate(f.base + 1 + count);
  define_names(f.base + 1, count);
}

}  // namespace scrambler

namespace scrambler {

void parser::define_names(size_t from, size_t count) {
  uint64_t slot = frames_.back().base;
  uint32_t made[4];
  size_t made_count = 0;
  std::vector<uint32_t> more;
  for (size_t i = from; i < from + count; ++i) {
    const node& attribute = operands_[i];
    if (!attribute.is(word::named_keyword) || attribute.children() == 0) continue;
    node_index value = attribute.first;
    node& v = run_.trees[value];
    // A declared symbol, a literal or a list stays as it is; a name in force
    // defined again is that definition again.
    if (v.literal || v.parens || v.children() != 0) continue;
    uint32_t k;
    if (is_use(v.symbol)) {
      k = definition_of(v.symbol);
    } else if (run_.names.bound(run_.names.original(v.symbol))) {
      continue;
    } else {
      symbol_id name = v.symbol;
      k = run_.names.define(name);
      v = leaf(use_id(k) + (run_.pool.canonical(name) != name));
      if (run_.names.open_scopes() != command_level_) run_.names.defined_in_binder(k);
    }
    if (made_count < 4) {
      made[made_count++] = k;
    } else {
      more.push_back(k);
    }
  }
  reduce(run_.names.get(word::bang), true);
  for (size_t i = 0; i < made_count; ++i) add_event(made[i], true, slot);
  for (uint32_t k : more) add_event(k, true, slot);
}

void parser::note_use(symbol_id use) {
  uint32_t k = definition_of(use);
  definition& d = run_.names.def(k);
  std::string_view spelled = run_.pool.text(run_.names.spelling(use));
  if (d.flags & (definition::left_out | definition::lifted_away | definition::cut)) {
    // The piece that defines the name could not know of this use.
    const char* how = (d.flags & definition::cut) ? " (-core); run with -unfold, which cuts each query as a whole"
                      : (d.flags & definition::left_out)
                          ? " (-term_annot false); run with -term_annot true"
                          : " on its term (-lift_named_annot true); run without -lift_named_annot true";
    fail(run_.out, "ERROR the :named name " + std::string(spelled) +
                       " is used after the piece that defines it was written without it" + how);
  }
  // A declared symbol is written under its disguise with -scramble_symbols:
  // the replacement's text is then free.
  if (d.replacement != word::none && !run_.names.disguises() && run_.names.bound(d.replacement) &&
      !is_use(run_.names.get(d.replacement))) {
    fail(run_.out, "ERROR the :named name " + std::string(spelled) + ", written as " +
                       std::string(run_.pool.text(d.replacement)) + ", is used where " +
                       std::string(run_.pool.text(d.replacement)) +
                       " is declared; rerun without -scramble_named_annot true");
  }
  d.flags |= definition::used;
  if (d.replacement == word::none && run_.options.renames_while_writing() && !run_.names.disguises() &&
      run_.names.open_scopes() > command_level_) {
    // The name's replacement must not be a text that a binder around this
    // use binds (a disguised binder binds none). What a look found stays
    // forbidden: the next look is needed only once more is bound.
    uint64_t made = run_.names.scoped_bindings_made();
    auto [seen, first] = looked_at_binders_.try_emplace(k, made);
    if (first || seen->second != made) {
      seen->second = made;
      run_.names.for_each_declared_since(command_level_, [&](symbol_id id) {
        if (uint32_t n = name_table::annotation_number(run_.pool.text(id)); n != 0) run_.names.forbid(k, n);
      });
    }
  }
  add_event(k, false, operands_.size());
}

void parser::add_event(uint32_t k, bool defines, uint64_t slot) {
  big_vector<name_event>& events = run_.commands.name_events;
  auto e = static_cast<uint32_t>(events.size());
  events.push_back({static_cast<uint32_t>(run_.commands.entries.size()), k, defines ? 1u : 0u});
  auto depth = static_cast<uint32_t>(frames_.size());
  if (!ranges_.empty() && ranges_.back().depth == depth && ranges_.back().slot == slot) {
    event_range& r = ranges_.back();
    r.to = e + 1;
    r.has_def |= defines;
    r.has_use |= !defines;
  } else {
    ranges_.push_back({slot, depth, e, e + 1, defines, !defines});
  }
}

void parser::gather_events() {
  auto depth = static_cast<uint32_t>(frames_.size());
  event_range gathered{frames_.back().base, depth - 1, UINT32_MAX, 0, false, false};
  while (!ranges_.empty() && ranges_.back().depth >= depth) {
    const event_range& r = ranges_.back();
    gathered.from = std::min(gathered.from, r.from);
    gathered.to = std::max(gathered.to, r.to);
    gathered.has_def |= r.has_def;
    gathered.has_use |= r.has_use;
    ranges_.pop_back();
  }
  if (!ranges_.empty() && ranges_.back().depth == gathered.depth && ranges_.back().slot == gathered.slot) {
    event_range& r = ranges_.back();
    r.from = std::min(r.from, gathered.from);
    r.to = std::max(r.to, gathered.to);
    r.has_def |= gathered.has_def;
    r.has_use |= gathered.has_use;
  } else {
    ranges_.push_back(gathered);
  }
}

order_pairs parser::child_pairs(uint64_t offset, uint64_t stride) {
  order_pairs pairs;
  auto depth = static_cast<uint32_t>(frames_.size());
  uint64_t first = frames_.back().base + offset;
  size_t top = ranges_.size();
  size_t bottom = top;
  bool defs = false;
  bool uses = false;
  while (bottom > 0 && ranges_[bottom - 1].depth == depth) {
    --bottom;
    defs |= ranges_[bottom].has_def;
    uses |= ranges_[bottom].has_use;
  }
  if (!defs || !uses || top - bottom < 2) return pairs;
  // Child of each definition made among the children, then each use of
  // one made in another child.
  const big_vector<name_event>& events = run_.commands.name_events;
  std::unordered_map<uint32_t, uint32_t> defined_in;
  for (size_t r = bottom; r < top; ++r) {
    if (!ranges_[r].has_def || ranges_[r].slot < first) continue;
    auto child = static_cast<uint32_t>((ranges_[r].slot - first) / stride);
    for (uint32_t e = ranges_[r].from; e < ranges_[r].to; ++e) {
      if (events[e].defines) defined_in.emplace(events[e].def, child);
    }
  }
  for (size_t r = bottom; r < top; ++r) {
    if (!ranges_[r].has_use || ranges_[r].slot < first) continue;
    auto child = static_cast<uint32_t>((ranges_[r].slot - first) / stride);
    for (uint32_t e = ranges_[r].from; e < ranges_[r].to; ++e) {
      if (events[e].defines) continue;
      auto at = defined_in.find(events[e].def);
      if (at != defined_in.end() && at->second != child) pairs.emplace_back(at->second, child);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

void parser::close_annotation_with_bare_attributes() {
  const frame& f = frames_.back();
  // operands: the term, then for each attribute its keyword and its value,
  // if any. A value is never a keyword: a keyword begins the next one.
  size_t from = f.base + 1;
  size_t to = from;
  auto is_keyword = [&](const node& n) {
    return !n.literal && n.children() == 0 && !n.parens && !is_use(n.symbol) &&
           run_.pool.text(n.symbol).starts_with(':');
  };
  for (size_t i = from; i < operands_.size(); ++to) {
    node keyword = operands_[i++];
    if (i < operands_.size() && !is_keyword(operands_[i])) {
      node_index value = run_.trees.add_children(&operands_[i++], 1);
      operands_[to] = node{keyword.symbol, 1, value, 0, 0};
    } else {
      operands_[to] = keyword;
    }
  }
  operands_.truncate(to);
  define_names(from, to - from);
}

}  // namespace scrambler
