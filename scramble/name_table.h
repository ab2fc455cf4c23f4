#ifndef SCRAMBLER_SCRAMBLE_NAME_TABLE_H_
#define SCRAMBLER_SCRAMBLE_NAME_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/big_vector.h"
#include "model/symbols.h"

namespace scrambler {

class output;

// The binding of every symbol, the scopes that declarations are made in,
// the counter of generated names and the permutation the writer applies to
// them. A declaration binds a symbol to itself; only an annotation name the
// writer has replaced is bound to another text, and every later mention of
// it reads as its replacement. The bindings themselves are kept in the
// symbol pool, beside the texts, where the reader finds them with no extra
// memory access.
class name_table {
 public:
  name_table(symbol_pool& pool, output& pending);

  // The binding of `id`, or `id` itself when it has none.
  symbol_id get(symbol_id id) const { return pool_.binding(id); }
  // Whether `id` has a binding at all.
  bool bound(symbol_id id) const { return id < marks_.size() && (marks_[id] & bound_bit); }
  // Binds `id` to `target`.
  void bind(symbol_id id, symbol_id target);
  // Declares `id` in the innermost open scope, or at top level; a duplicate
  // ends the run with its message, which names `shown` (`id` itself unless
  // `id` is a key that stands for another name, see sort_key).
  void declare(symbol_id id) { declare(id, id); }
  void declare(symbol_id id, symbol_id shown);
  // The key under which the sort `id` is declared when sorts have names of
  // their own, apart from functions and variables: its text after a byte
  // that no symbol holds.
  symbol_id sort_key(symbol_id id);

  // Opens `count` scopes. Runs of scopes that hold no declaration are one
  // counted entry, so a large count costs no more than a small one.
  void push(uint64_t count);
  // Closes `count` scopes, undoing their declarations and restoring
  // `name_idx`; closing more than are open ends the run with its message.
  void pop(uint64_t count);
  uint64_t open_scopes() const;
  // Closes every scope and forgets every declaration and every replaced
  // annotation name, as reset does.
  void forget_declarations();

  // Sets in `keep` (sized to the pool) every symbol the table still needs:
  // those bound or declared, what they are bound to, and what a scope will
  // restore when it closes. The pool may forget every other one between
  // two pieces, when no tree or line refers to a symbol.
  void keep_needed(std::vector<bool>& keep) const;

  // The number the next generated name takes.
  int name_idx = 1;
  // True once a literal's text (a numeral, say) was bound: literals are
  // then looked up too.
  bool literal_bound = false;

  // The generated-name permutation: numbers 1 .. placed() have their image.
  uint32_t placed() const { return static_cast<uint32_t>(permutation.size() - 1); }
  uint32_t image(uint32_t n) const { return static_cast<uint32_t>(permutation[n]); }
  std::vector<int> permutation{0};  // entry 0 unused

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

  symbol_pool& pool_;
  output& pending_;
  big_vector<uint32_t> marks_;
  big_vector<scope_run> scopes_;
  big_vector<undo_record> undo_;
  big_vector<symbol_id> bound_;  // every symbol bound outside a scope, for forget_declarations
};

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_NAME_TABLE_H_
