#ifndef SCRAMBLER_SCRAMBLE_NAME_TABLE_H_
#define SCRAMBLER_SCRAMBLE_NAME_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/big_vector.h"
#include "model/symbols.h"

namespace scrambler {

class output;

// A name given by a :named attribute: a definition of a constant, in force
// from its annotation on, scoped like a declaration. While it is in force
// its symbol reads as the definition's use id, so every use read carries
// the definition it refers to and is written under the name's replacement
// (once the writer has given one) or as it was spelled.
struct definition {
  enum : uint8_t {
    used = 1,         // a term of the script uses the name
    needed = 2,       // a command written with this piece or query file uses it
    left_out = 4,     // written without its name (see gone_because)
    lifted_away = 8,  // its name was written on another term of its assertion
    cut = 16,         // its assertion was left out by the core filter
    reset_kept = 32,  // in force at a reset-assertions, which some solvers do not forget
  };
  symbol_id name;         // the plain spelling (symbol_pool::canonical)
  symbol_id replacement;  // the generated name written for it, word::none until given
  uint32_t number;        // the generated name's number, 0 until given
  uint8_t flags;
  uint64_t made;  // name_table's clock when it was made
};

// The use id of definition `k`, for its plain spelling (the quoted one is
// one more), and back.
inline symbol_id use_id(uint32_t k) { return first_use_id + 2 * k; }
inline uint32_t definition_of(symbol_id use) { return (use - first_use_id) >> 1; }
inline bool is_use(symbol_id id) { return id >= first_use_id; }

// The binding of every symbol, the scopes that declarations are made in,
// the :named definitions, the counter of generated names and the
// permutation the writer applies to them. A declaration binds a symbol to
// itself, a definition to its use id. The bindings themselves are kept in
// the symbol pool, beside the texts, where the reader finds them with no
// extra memory access. |abc| and abc are one symbol: every operation here
// acts on the plain spelling and keeps the quoted one's binding in step.
class name_table {
 public:
  name_table(symbol_pool& pool, output& pending);

  // The binding of `id`, or `id` itself when it has none.
  symbol_id get(symbol_id id) const { return pool_.binding(id); }
  // Whether `id` has a binding at all.
  bool bound(symbol_id id) const {
    symbol_id c = pool_.canonical(id);
    return c < marks_.size() && (marks_[c] & bound_bit);
  }
  // Binds `id` (an annotation name that is a literal) to `target` for good.
  void bind(symbol_id id, symbol_id target);
  // Declares `id` in the innermost open scope, or at top level; a duplicate
  // ends the run with its message, which names `shown` (`id` itself unless
  // `id` is a key that stands for another name, see sort_key). For binders
  // and sort parameters.
  void declare(symbol_id id) { declare(id, id); }
  void declare(symbol_id id, symbol_id shown);
  // The same for the names a command declares, which with
  // :global-declarations are declared at top level whatever scopes are open.
  void declare_command_name(symbol_id id, symbol_id shown);
  // With -scramble_symbols, a declared or bound symbol reads as its
  // disguise: a generated name, the same for one text (either spelling, and
  // a sort alike) all through the run, and different for two texts. The
  // name is drawn from `seed` and the text alone, so it tells nothing of
  // where the text stands; its shape ("$" and five letters or digits) is
  // that of no theory symbol.
  // With `keep_texts`, the originals are kept for generated_names().
  void disguise_symbols(uint64_t seed, bool keep_texts);
  // Whether a symbol token's text has the shape of a disguise, plain or
  // between bars: a look at its bytes alone.
  static bool disguise_shaped(std::string_view text) {
    if (text.size() == 8 && text[0] == '|' && text[7] == '|') text = text.substr(1, 6);
    return text.size() == 6 && text[0] == '$';
  }
  bool disguises() const { return disguising_; }
  symbol_id disguise(symbol_id id);
  // The declared symbol a disguise stands for (`id` itself for any other).
  symbol_id original(symbol_id id) const;
  // Each generated name and what it stands for, as SMT-LIB symbol texts:
  // the disguises, the testers is-D of disguised constructors the run
  // wrote, and the generated annotation names given.
  std::vector<std::pair<std::string, std::string>> generated_names() const;
  // Drops what refers to the symbols `keep` does not hold, before the pool
  // forgets them.
  void forget_unkept(const std::vector<bool>& keep);

  // The key under which the sort `id` is declared when sorts have names of
  // their own, apart from functions and variables: its text after a byte
  // that no symbol holds.
  symbol_id sort_key(symbol_id id);

  // A new definition of the name `id`, which must not be bound, in force
  // from now on where a command name would be declared. Returns its index.
  uint32_t define(symbol_id id);
  // Definition `k` was made inside a binder: it stays in force after the
  // binder's scope, to the end of the command, and from there on where a
  // command name would be declared (settle_binder_definitions).
  void defined_in_binder(uint32_t k) { binder_defs_.push_back({k, open_}); }
  // At the end of a command: its definitions made inside binders are in
  // force where a command name would be declared.
  void settle_binder_definitions();
  definition& def(uint32_t k) { return defs_[k]; }
  const definition& def(uint32_t k) const { return defs_[k]; }
  size_t definitions() const { return defs_.size(); }
  // Whether definition `k` is still in force.
  bool in_force(uint32_t k) const { return pool_.binding(defs_[k].name) == use_id(k); }
  // The spelling of a use: the name as it was read.
  symbol_id spelling(symbol_id use) const {
    symbol_id plain = defs_[definition_of(use)].name;
    return (use & 1) ? pool_.partner(plain) : plain;
  }
  // Definitions out of force whose pieces are written are not needed any
  // more; their indices go to new definitions. (Not while unfolding, which
  // writes every piece at the end.)
  void recycle_definitions();

  // Generated annotation names: whether number `n` was given in this run,
  // and records that it was given to definition `k` (for a literal, a
  // number past the definitions) for the name `name`.
  bool given(uint32_t n) const { return n < given_.size() && given_[n]; }
  void give(uint32_t n, uint32_t k, std::string_view name);
  // The least number from `n` on that was not given: in about constant
  // time, however many were, since a number once given stays given.
  uint32_t first_not_given(uint32_t n);
  // n when `text` is "y" followed by n in decimal (no leading zero), the
  // form of a generated annotation name; 0 otherwise.
  static uint32_t annotation_number(std::string_view text);
  // Whether definition `k` (or, past the definitions, a literal name being
  // replaced now) must not take the generated name `n`: a command declared
  // its text while the definition was in force, now or before.
  bool generated_blocked(uint32_t n, uint32_t k) const;
  // Generated numbers that definition `k` must not take: texts bound by a
  // binder around one of its uses.
  const std::vector<uint32_t>* forbidden(uint32_t k) const;
  void forbid(uint32_t k, uint32_t n) { forbidden_[k].push_back(n); }

  // Opens `count` scopes. Runs of scopes that hold no declaration are one
  // counted entry, so a large count costs no more than a small one.
  void push(uint64_t count);
  // Closes `count` scopes, undoing their declarations and definitions and
  // restoring `name_idx`; closing more than are open ends the run with its
  // message.
  void pop(uint64_t count);
  uint64_t open_scopes() const { return open_; }
  // How many bindings were made in scopes so far: when it has not changed,
  // no symbol was declared in a scope since.
  uint64_t scoped_bindings_made() const { return scoped_bindings_made_; }
  // Calls `f` with every symbol declared in the scopes opened after the
  // first `outer` ones (innermost last), for a look at what binders bind.
  template <typename F>
  void for_each_declared_since(uint64_t outer, F f) const {
    uint64_t depth = open_;
    for (size_t r = scopes_.size(); r-- > 0 && depth > outer;) {
      depth -= scopes_[r].count;
      uint32_t end = r + 1 < scopes_.size() ? scopes_[r + 1].undo_from : static_cast<uint32_t>(undo_.size());
      for (uint32_t i = scopes_[r].undo_from; i < end; ++i) f(undo_[i].id);
    }
  }
  // Closes every scope and forgets every declaration and definition, as
  // reset does, and reset-assertions without :global-declarations (with
  // `assertions_only`; the generated names declared so far then stay
  // blocked, since some solvers keep those declarations).
  void forget_declarations(bool assertions_only = false);

  // Sets in `keep` (sized to the pool) every symbol the table still needs:
  // those bound or declared, what they are bound to, and what a scope will
  // restore when it closes. The pool may forget every other one between
  // two pieces, when no tree or line refers to a symbol.
  void keep_needed(std::vector<bool>& keep) const;

  // The number the next generated name takes.
  int name_idx = 1;
  // (set-option :global-declarations true): a pop forgets no declaration
  // or definition made by a command.
  bool global_declarations = false;

  // The generated-name permutation: numbers 1 .. placed() have their image.
  uint32_t placed() const { return static_cast<uint32_t>(permutation.size() - 1); }
  uint32_t image(uint32_t n) const { return static_cast<uint32_t>(permutation[n]); }
  std::vector<int> permutation{0};  // entry 0 unused
  // Records that the generated name `n`, not placed yet, was written as
  // itself: it keeps that text once it is placed.
  void written_unplaced(uint32_t n);
  // Whether `n`, not placed yet, was written as itself.
  bool was_written_unplaced(uint32_t n) const {
    return n < unplaced_bits ? n < unplaced_written_.size() && unplaced_written_[n]
                             : unplaced_written_large_.contains(n);
  }
  // Takes out of that record, and returns in increasing order, the numbers
  // in (placed(), up_to].
  std::vector<uint32_t> take_written_unplaced(uint32_t up_to);

 private:
  // Per symbol: whether it is bound, and the depth (number of scope runs
  // open) of the scope it was last declared in, 0 for none. Closing a scope
  // restores its symbols' marks, so a mark equal to the current depth means
  // "declared in the innermost scope".
  static constexpr uint32_t bound_bit = uint32_t{1} << 31;
  // `count` consecutive scopes opened with the same name_idx. Only a run of
  // one scope ever holds declarations.
  struct scope_run {
    uint64_t count;
    uint32_t undo_from;  // its records in undo_
    int saved_name_idx;
  };
  // What a declaration in a scope replaced.
  struct undo_record {
    symbol_id id;
    symbol_id binding;
    uint32_t mark;
  };

  uint32_t& mark_of(symbol_id id);
  // Binds `c` to `target` in the innermost scope or, with `top`, at top
  // level; the duplicate check is the caller's.
  void enter(symbol_id c, symbol_id target, bool top);
  void declare_in(symbol_id id, symbol_id shown, bool top);
  // Notes a command's declaration of `c`, with `depth` scopes open (0 at
  // top level): one of a generated annotation name's text whose name is in
  // force ends the run.
  void check_generated(symbol_id c, uint64_t depth);

  symbol_pool& pool_;
  output& pending_;
  big_vector<uint32_t> marks_;
  big_vector<scope_run> scopes_;
  // Definitions made inside binders of the command being read: those whose
  // binder is open, innermost last, with the number of scopes then open;
  // and those whose binder has ended, in force to the end of the command.
  struct binder_definition {
    uint32_t k;
    uint64_t open;
  };
  std::vector<binder_definition> binder_defs_;
  std::vector<uint32_t> binder_defs_ended_;
  void end_binder_definitions();
  big_vector<undo_record> undo_;
  uint64_t open_ = 0;            // scopes open, the sum of the runs' counts
  big_vector<symbol_id> bound_;  // every symbol bound outside a scope, for forget_declarations
  std::vector<definition> defs_;
  std::vector<uint32_t> free_defs_;     // indices to give to new definitions
  std::vector<uint32_t> out_of_force_;  // definitions a pop or reset ended since the last recycling
  std::vector<bool> given_;
  // For a number given, one past it or a later number from which the next
  // one not given is looked for (shortened as it is followed).
  std::vector<uint32_t> after_given_;
  // Texts of generated annotation names declared by commands: each with
  // the number of scopes open (0 at top level), innermost last; how many of
  // each are in force; and when the last one went out of force.
  std::vector<std::pair<uint32_t, uint64_t>> generated_declared_;
  std::unordered_map<uint32_t, uint32_t> generated_in_force_;
  std::unordered_map<uint32_t, uint64_t> generated_ended_;
  // Disguises: on, the seed, each code given and its text, and by symbol
  // the disguise and back. The generated annotation names given, each with
  // its name's text.
  bool disguising_ = false;
  bool keep_texts_ = false;
  uint64_t disguise_seed_ = 0;
  // Each code given, with a 64-bit print of its text, in an open table.
  struct code_slot {
    uint64_t print;
    uint32_t code;
    bool used;
  };
  std::vector<code_slot> codes_;
  size_t codes_used_ = 0;
  // Whether `code` is free or given to the text of `print`; takes it then.
  bool take_code(uint32_t code, uint64_t print);
  std::vector<std::pair<uint32_t, std::string>> code_texts_;  // with keep_texts
  std::vector<symbol_id> disguise_of_;                        // by symbol; 0 for none
  std::vector<symbol_id> original_of_;                        // by disguise; 0 for none
  std::vector<std::pair<uint32_t, std::string>> given_names_;
  uint64_t clock_ = 0;
  uint64_t scoped_bindings_made_ = 0;
  // Ends the declarations of generated names made with more than `above`
  // scopes open (with `all`, every one).
  void end_generated_declarations(uint64_t above, bool all = false);
  std::unordered_map<uint32_t, uint32_t> given_to_;  // number -> definition, while it may be in force
  std::unordered_map<uint32_t, std::vector<uint32_t>> forbidden_;
  // Numbers written unplaced: a bit each up to a bound, a set beyond it.
  static constexpr uint32_t unplaced_bits = uint32_t{1} << 24;
  std::vector<bool> unplaced_written_;
  std::unordered_map<uint32_t, bool> unplaced_written_large_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_NAME_TABLE_H_
