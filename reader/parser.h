#ifndef SCRAMBLER_READER_PARSER_H_
#define SCRAMBLER_READER_PARSER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "model/big_vector.h"
#include "model/node.h"
#include "reader/scanner.h"
#include "scramble/run_state.h"

namespace scrambler {

// Reads top-level commands into trees (the grammar is at the top of
// parser.cc), declaring and scoping symbols and making the reading-time
// permutations and flips as each construct is completed. A syntax error
// ends the run with "ERROR: syntax error".
class parser {
 public:
  enum class outcome {
    command,  // a command was read: root() is its tree
    dropped,  // a get-info was read; it is not kept
    skipped,  // a token that cannot begin a command was read and dropped
    end,      // the input is exhausted
  };

  parser(run_state& run, scanner& in);

  // Reads one command, or skips one stray token. Nothing after the command's
  // closing parenthesis is looked at.
  outcome read_command();
  // The tree of the command just read, in run.trees.
  node_index root() const { return root_; }
  // The level count of the push or pop just read.
  uint64_t levels() const { return levels_; }

 private:
  struct frame {
    uint8_t state;
    uint8_t flags;
    uint16_t part;     // a command's next part, or the state of a list's groups
    symbol_id symbol;  // the symbol the construct will carry
    uint64_t base;     // where its operands begin on operands_
  };

  [[gnu::always_inline]] inline void begin_term(const token& t);
  void begin_sort(const token& t);
  void begin_sexp(const token& t, bool in_list);
  void begin_identifier(const token& t);
  void open(uint8_t state, symbol_id symbol = word::none, uint8_t flags = 0);
  // Opens a list of one or more groups, each "(" ... ")" read from `group` on.
  void open_groups(uint8_t group);
  void command_part(frame& f, const token& t);
  // An index of the whole language other than a numeral, pushed; false if
  // `t` is none.
  bool full_index(const token& t);
  // Declares a sort name: in a namespace of its own in the whole language,
  // with the functions' in the classic one.
  void declare_sort_name(symbol_id id);
  // With `open`, opens the scopes of the parameters of function `i` of the
  // define-funs-rec being read; returns their number.
  uint32_t body_scopes(size_t i, bool open);
  // Whether each datatype has the number of parameters its sort declares.
  bool arities_match(const node& sorts, const node& datatypes) const;
  void finish_command();

  node literal(const token& t);
  // The leaf of a symbol token, read through its binding. Writing a leaf
  // without its text reads the symbol's entry, so that read starts now.
  node symbol_leaf(const token& t) const {
    if (t.binding == t.id && t.short_text != 0) return short_leaf(t.id, t.short_text);
    run_.pool.prefetch(t.binding);
    return leaf(t.binding);
  }
  // Closes the top frame into a node holding its operands.
  void reduce(symbol_id symbol, bool parens);
  // Closes the top frame into a node of its first operand's symbol that
  // holds the other operands.
  void reduce_named();
  // Moves operands_[from ..) into the store as children of a new node.
  node make(symbol_id symbol, size_t from, bool parens);
  void declare_bindings(const frame& f);
  void close_binder();
  void close_application();
  void close_annotation();
  void close_annotation_with_bare_attributes();
  [[noreturn]] void syntax_error();

  run_state& run_;
  scanner& in_;
  big_vector<frame> frames_;
  big_vector<node> operands_;
  node_index root_ = 0;
  uint64_t levels_ = 0;     // the count of the push or pop being read
  std::string level_text_;  // its numeral, for the message when it is too large
  bool full_;               // the whole language, not the classic subset
  // Names declared after the command's NAME once it is complete:
  // constructors, selectors, datatypes, functions of define-funs-rec; each
  // under its key (name_table::sort_key for a sort), shown by its name.
  struct pending_name {
    symbol_id key;
    symbol_id shown;
  };
  std::vector<pending_name> pending_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_READER_PARSER_H_
