#ifndef SCRAMBLER_MODEL_NODE_H_
#define SCRAMBLER_MODEL_NODE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/big_vector.h"
#include "model/words.h"

namespace scrambler {

// Index of a node in a tree_store.
using node_index = uint64_t;

// The one record of every command, term, sort, attribute and list: 16
// bytes. The children of a node lie next to each other in the store, so a
// node names them by the first one's index and their count. A literal leaf
// (numeral, decimal, #b/#x, string) holds its own text in the store's text
// area instead of a symbol.
//
// Shapes: a leaf has a symbol (or literal text) and no children; a symbol
// node (binder, "!", "_", attribute, sort application, command) has a
// symbol and children; an application of a plain symbol has that symbol as
// its own and the arguments as children, one of any other head has no
// symbol and the head as its first child; a bare list has no symbol, only
// its children and the parentheses flag. Printing treats the first child of a node
// without symbol exactly as the symbol of one, so both forms of an
// application look alike.
struct node {
  symbol_id symbol;      // word::none for a bare list; a literal's length, low half
  uint32_t count;        // number of children; a literal's length, high half
  uint64_t first : 62;   // index of the first child; a literal's text offset
  uint64_t parens : 1;   // written as a bracketed list
  uint64_t literal : 1;  // a literal leaf

  uint32_t children() const { return literal ? 0 : count; }
  // The text a short symbol leaf carries (see short_leaf), or 0.
  uint64_t short_text() const { return literal || parens || count != 0 ? 0 : first; }
  // Whether the node's symbol is `s` (a literal has none).
  bool is(symbol_id s) const { return !literal && symbol == s; }
  uint64_t literal_length() const { return (uint64_t{count} << 32) | symbol; }
};
static_assert(sizeof(node) == 16);

inline node leaf(symbol_id symbol) { return node{symbol, 0, 0, 0, 0}; }

// A leaf of a plain symbol of up to 7 bytes may also carry its text, so
// that writing it needs no look into the symbol pool: the bytes, and their
// number above them.
constexpr size_t max_short_text = 7;
inline uint64_t short_text_of(uint64_t bytes, size_t n) {
  return (uint64_t{n} << 56) | (bytes & ((uint64_t{1} << (8 * n)) - 1));
}
inline node short_leaf(symbol_id symbol, uint64_t text) { return node{symbol, 0, text, 0, 0}; }

// The trees of the commands that a run holds, in one growing array of
// nodes and one of literal texts. Trees are appended as they are read and
// dropped together, by cutting both arrays back to a mark.
class tree_store {
 public:
  struct mark {
    size_t nodes;
    size_t texts;
  };

  const node& operator[](node_index i) const { return nodes_[i]; }
  node& operator[](node_index i) { return nodes_[i]; }

  // Copies `count` nodes in as the children of a new node; returns the
  // index of the first.
  node_index add_children(const node* children, size_t count) {
    node_index first = nodes_.size();
    node* to = nodes_.extend(count);
    // Mostly one to four nodes: a loop beats a call of memcpy.
    for (size_t i = 0; i < count; ++i) to[i] = children[i];
    return first;
  }
  // A literal leaf holding a copy of `text`.
  node add_literal(std::string_view text) {
    uint64_t offset = texts_.size();
    texts_.append(text.data(), text.size());
    node n{static_cast<uint32_t>(text.size()), static_cast<uint32_t>(uint64_t{text.size()} >> 32), offset, 0, 1};
    return n;
  }
  std::string_view literal_text(const node& n) const {
    return std::string_view(texts_.data() + n.first, n.literal_length());
  }

  mark here() const { return {nodes_.size(), texts_.size()}; }
  // Drops every node and text added since `m`.
  void cut(mark m) {
    nodes_.truncate(m.nodes);
    texts_.truncate(m.texts);
  }

 private:
  big_vector<node> nodes_;
  big_vector<char> texts_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_NODE_H_
