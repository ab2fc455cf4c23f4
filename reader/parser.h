#ifndef SCRAMBLER_READER_PARSER_H_
#define SCRAMBLER_READER_PARSER_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/big_vector.h"
#include "model/node.h"
#include "reader/scanner.h"
#include "scramble/permute.h"
#include "scramble/run_state.h"

namespace scrambler {

// Reads top-level commands into trees (the grammar is at the top of
// parser.cc), declaring and scoping symbols and making the reading-time
// permutations and flips as each construct is completed. A syntax error
// ends the run with "ERROR: syntax error" and the token it met.
class parser {
 public:
  enum class outcome {
    command,  // a command was read: root() is its tree
    dropped,  // a get-info was read; it is not kept
    skipped,  // a token that cannot begin a command was read, noted and dropped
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
  void declare_sort_name(symbol_id id, bool command_name);
  // With `open`, opens the scopes of the parameters of function `i` of the
  // define-funs-rec being read; returns their number.
  uint32_t body_scopes(size_t i, bool open);
  // Whether each datatype has the number of parameters its sort declares.
  bool arities_match(const node& sorts, const node& datatypes) const;
  void finish_command();

  node literal(const token& t);
  // The leaf of a symbol token, read through its binding. Writing a leaf
  // without its text reads the symbol's entry, so that read starts now. A
  // symbol that reads as a use of a :named name is noted as one.
  node symbol_leaf(const token& t) {
    if (t.binding == t.id && t.short_text != 0) return short_leaf(t.id, t.short_text);
    if (is_use(t.binding)) [[unlikely]] {
      note_use(t.binding);
    } else {
      run_.pool.prefetch(t.binding);
    }
    return leaf(t.binding);
  }
  // What the head symbol of an application reads as: its binding, but for
  // a tester is-C of a disguised constructor C (z3 and cvc5 read is-C as
  // (_ is C)), which reads as is- and C's disguise.
  symbol_id head_binding(const token& t) {
    if (t.binding != t.id || !run_.names.disguises()) return t.binding;
    return tester_binding(t);
  }
  symbol_id tester_binding(const token& t);
  // With -scramble_symbols, ends the run on a symbol that spells a
  // disguise given already.
  void refuse_given_disguise(const token& t);
  // The leaf of a symbol where no term stands (a sort, a logic, an index):
  // a :named name is no use there, and the symbol is as it was read.
  static node plain_leaf(const token& t) {
    if (!is_use(t.binding))
      return t.binding == t.id && t.short_text != 0 ? short_leaf(t.id, t.short_text) : leaf(t.binding);
    return t.short_text != 0 ? short_leaf(t.id, t.short_text) : leaf(t.id);
  }

  // The leaf of a symbol being declared or bound: its disguise, with
  // -scramble_symbols.
  node declared_leaf(symbol_id id) { return run_.names.disguises() ? leaf(run_.names.disguise(id)) : leaf(id); }
  // The leaf of a sort symbol.
  node sort_leaf(const token& t);
  // Disguises, in the command whose parts are operands_[base ..), the
  // symbols it declares itself (its NAME `name`, or none, and the pending
  // names) where they stand as read.
  void disguise_own_uses(uint64_t base, symbol_id name);

  // :named definitions and their uses. An event is noted with the position
  // among the operands of the innermost frame where it happens; as frames
  // close, the events inside each are gathered into one range at the
  // frame's own position, so that a frame that permutes its children knows
  // which child defines a name and which uses it, and keeps such pairs in
  // order.
  struct event_range {
    uint64_t slot;      // position among the operands
    uint32_t depth;     // the frame's depth (frames_.size() while it is open)
    uint32_t from, to;  // the events, in run.commands.name_events
    bool has_def, has_use;
  };
  // A use of definition `use` read as a term at operands_.size().
  void note_use(symbol_id use);
  void add_event(uint32_t k, bool defines, uint64_t slot);
  // Gathers the ranges of the top frame's children into one for the frame.
  void gather_events();
  // The pairs of the top frame's children that must keep their order: child
  // i is the operand at base + offset + i * stride.
  order_pairs child_pairs(uint64_t offset, uint64_t stride);
  // Whether the top frame's children have events.
  bool has_child_events() const { return !ranges_.empty() && ranges_.back().depth == frames_.size(); }
  // Closes the annotation frame on top, whose attributes are operands_[from
  // .. from + count), defining its :named names.
  void define_names(size_t from, size_t count);
  // Pops the top frame.
  void pop_frame() {
    if (!ranges_.empty() && ranges_.back().depth >= frames_.size()) gather_events();
    frames_.pop_back();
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
  // The same when a child defines a :named name that another uses.
  void close_application_keeping_order();
  void close_annotation();
  void close_annotation_with_bare_attributes();
  // Notes the token just read, which begins no command and is skipped.
  [[gnu::cold]] void note_skipped();
  // Ends the run with "ERROR: syntax error" and where and at which token.
  // In the classic subset the line says that -full_syntax true reads it
  // when `full_reads` (the whole language reads that token there) or when
  // the token or what was read before it is the whole language's.
  [[noreturn]] void syntax_error(bool full_reads = false);
  // The same at a token that the whole language reads when the token after
  // it has the kind `next` (which is read to know).
  [[noreturn]] void syntax_error_unless_next(int next);
  // The line of syntax_error.
  std::string error_line(bool full_reads);
  // Whether the classic subset met something of the whole language before
  // the token at which it stops: a word of it, a string literal that a
  // backslash kept open, a lambda or match applied.
  bool met_full_language(const scanner::met& t);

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

  // The scopes open when the command began: deeper ones are its binders'.
  uint64_t command_level_ = 0;
  // The first event of the command being read.
  uint32_t command_events_ = 0;
  big_vector<event_range> ranges_;
  // A let's bindings, gathered when its binding list closed: the pairs of
  // bindings to keep in order, for the let at depth `depth`.
  struct binding_pairs {
    uint32_t depth;
    order_pairs pairs;
  };
  std::vector<binding_pairs> let_pairs_;
  // For each definition used inside binders of this command, the count of
  // scoped bindings when the binders around a use were last looked at.
  std::unordered_map<uint32_t, uint64_t> looked_at_binders_;
  symbol_id global_keyword_;  // :global-declarations
  symbol_id true_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_READER_PARSER_H_
