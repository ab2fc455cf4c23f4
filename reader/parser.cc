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

#include <climits>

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
};

struct command_shape {
  bool is_command;
  part parts[4];
};

// Indexed by the command word's id; reserved words that begin no command
// (as, _, let, !, forall, exists, get-model) have none.
constexpr command_shape shapes[last_reserved + 1] = {
    /* none */ {},
    /* as */ {},
    /* _ */ {},
    /* let */ {},
    /* ! */ {},
    /* forall */ {},
    /* exists */ {},
    /* set-logic */ {true, {plain_symbol}},
    /* declare-sort */ {true, {name, number}},
    /* define-sort */ {true, {name, sort_params, sort}},
    /* declare-datatypes */ {true, {name, empty_list, term_list}},
    /* declare-fun */ {true, {name, sort_list, sort}},
    /* define-fun */ {true, {name, param_list, sort, term}},
    /* declare-const */ {true, {name, sort}},
    /* define-const */ {true, {name, sort, term}},
    /* declare-var */ {true, {name, sort}},
    /* push */ {true, {level_count}},
    /* pop */ {true, {level_count}},
    /* assert */ {true, {term}},
    /* check-sat */ {true, {}},
    /* get-assertions */ {true, {}},
    /* get-unsat-core */ {true, {}},
    /* get-proof */ {true, {}},
    /* set-option */ {true, {keyword_part, atom}},
    /* get-info */ {true, {dropped_keyword}},
    /* set-info */ {true, {keyword_part, atom}},
    /* get-assignment */ {true, {}},
    /* get-model */ {},
    /* get-value */ {true, {term_list}},
    /* exit */ {true, {}},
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
};

// Frame flags.
constexpr uint8_t needs_one = 1;  // a list that must not be empty
constexpr uint8_t allows_bv = 2;  // "(" "_" may begin a bit-vector literal

bool is_literal(int kind) {
  return kind == numeral || kind == decimal_literal || kind == binary_literal || kind == hex_literal;
}

bool is_atom(int kind) {
  return kind == numeral || kind == decimal_literal || kind == symbol || kind == string_literal;
}

symbol_id reserved_word(const token& t) {
  return t.kind > reserved_base ? static_cast<symbol_id>(t.kind - reserved_base) : word::none;
}

}  // namespace

parser::parser(run_state& run, scanner& in) : run_(run), in_(in) {}

void parser::syntax_error() { fail(run_.out, "ERROR: syntax error"); }

node parser::literal(const token& t) {
  if (run_.names.literal_bound) {
    symbol_id id = run_.pool.find(t.text);
    if (id != symbol_pool::no_symbol && run_.names.bound(id)) return leaf(run_.names.get(id));
  }
  return run_.trees.add_literal(t.text);
}

void parser::open(uint8_t state, symbol_id symbol, uint8_t flags) {
  frames_.push_back({state, flags, 0, symbol, operands_.size()});
}

node parser::make(symbol_id symbol, size_t from, bool parens) {
  size_t count = operands_.size() - from;
  if (count > UINT32_MAX) out_of_memory();
  node_index first = run_.trees.add_children(operands_.data() + from, count);
  operands_.truncate(from);
  return node{symbol, static_cast<uint32_t>(count), first, parens, 0};
}

void parser::reduce(symbol_id symbol, bool parens) {
  node n = make(symbol, frames_.back().base, parens);
  frames_.pop_back();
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
  } else if (is_literal(t.kind)) {
    operands_.push_back(literal(t));
  } else {
    syntax_error();
  }
}

void parser::begin_sort(const token& t) {
  if (t.kind == symbol) {
    operands_.push_back(symbol_leaf(t));
  } else if (t.kind == left_paren) {
    open(sort_open);
  } else {
    syntax_error();
  }
}

void parser::begin_sexp(const token& t) {
  if (t.kind == symbol) {
    operands_.push_back(symbol_leaf(t));
  } else if (is_atom(t.kind)) {
    operands_.push_back(literal(t));
  } else if (t.kind == left_paren) {
    open(list_sexps);
  } else {
    syntax_error();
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
  if (first != left_paren) return outcome::skipped;
  symbol_id word = reserved_word(in_.next());
  if (!shapes[word].is_command) syntax_error();
  open(in_command, word);
  for (;;) {
    const token t = in_.next();  // made in place, not copied into a variable outside the loop
    frame& f = frames_.back();
    switch (f.state) {
      case in_command:
        if (f.part == 4 || shapes[f.symbol].parts[f.part] == done) {
          if (t.kind != right_paren) syntax_error();
          bool dropped = f.symbol == word::get_info;
          finish_command();
          return dropped ? outcome::dropped : outcome::command;
        }
        command_part(f, t);
        break;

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
          begin_sexp(t);
        }
        break;

      case first_sort_param:
        if (t.kind == right_paren) {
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
          run_.names.declare(t.id);
          operands_.push_back(leaf(t.id));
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
        node n = make(variable, at + 1, true);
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
          case symbol:
            f.state = symbol_open;
            f.symbol = t.binding;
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
          frames_.pop_back();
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
          f.symbol = t.binding;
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
        frames_.pop_back();
        frames_.back().symbol = s;
        break;
      }
      case indexed_head:
        if (t.kind == right_paren) {
          // ((_ f i)) is the identifier (_ f i).
          frames_.pop_back();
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
        f.state = attributes_next;
        begin_sexp(t);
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
          operands_.push_back(symbol_leaf(t));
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
        if (t.kind != numeral) syntax_error();
        operands_.push_back(literal(t));
        f.state = indices_next;
        break;
      case bv_close:
      case indices_next:
        if (t.kind == numeral && f.state == indices_next) {
          operands_.push_back(literal(t));
        } else if (t.kind == right_paren) {
          reduce(run_.names.get(word::underscore), true);
        } else {
          syntax_error();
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
          f.symbol = t.binding;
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
        frames_.pop_back();
        break;
    }
  }
}

void parser::command_part(frame& f, const token& t) {
  switch (shapes[f.symbol].parts[f.part++]) {
    case name:
      if (t.kind != symbol) syntax_error();
      operands_.push_back(leaf(t.id));
      break;
    case plain_symbol:
      if (t.kind != symbol) syntax_error();
      operands_.push_back(symbol_leaf(t));
      break;
    case number:
      if (t.kind != numeral) syntax_error();
      operands_.push_back(literal(t));
      break;
    case level_count:
      if (t.kind != numeral) syntax_error();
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
      if (!is_atom(t.kind)) syntax_error();
      begin_sexp(t);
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
    default: break;
  }
  if (shapes[word].parts[0] == name) run_.names.declare(parts[0].symbol);
  if (word != word::get_info) {
    node command = make(run_.names.get(word), f.base, true);
    root_ = run_.trees.add_children(&command, 1);
  }
  frames_.pop_back();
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
    const node& symbol = operands_[f.base + 2 * i];
    node_index term = run_.trees.add_children(&operands_[f.base + 2 * i + 1], 1);
    operands_[f.base + i] = node{symbol.symbol, 1, term, 1, 0};
  }
  operands_.truncate(f.base + count);
}

void parser::close_binder() {
  const frame& f = frames_.back();
  // operands: the list of bindings or variables, then the body.
  node& list = operands_[f.base];
  run_.rng.shuffle(&run_.trees[list.first], list.children());
  uint32_t scopes = f.symbol == word::let ? 1 : list.children();
  reduce(run_.names.get(f.symbol), true);
  run_.names.pop(scopes);
}

void parser::close_application() {
  const frame& f = frames_.back();
  if (f.symbol == word::none) {
    // The head is a node of its own, the first operand.
    size_t args = f.base + 1;
    scramble_application(run_, word::none, operands_.data() + args, operands_.size() - args);
    reduce(word::none, true);
  } else {
    size_t n = operands_.size() - f.base;
    symbol_id head = scramble_application(run_, f.symbol, operands_.data() + f.base, n);
    reduce(head, true);
  }
}

void parser::close_annotation() {
  const frame& f = frames_.back();
  // operands: the term, then keyword and value for each attribute.
  size_t count = (operands_.size() - f.base - 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    const node& keyword = operands_[f.base + 1 + 2 * i];
    node_index value = run_.trees.add_children(&operands_[f.base + 2 + 2 * i], 1);
    operands_[f.base + 1 + i] = node{keyword.symbol, 1, value, 0, 0};
  }
  operands_.truncate(f.base + 1 + count);
  reduce(run_.names.get(word::bang), true);
}

}  // namespace scrambler
