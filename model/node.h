#ifndef SCRAMBLER_MODEL_NODE_H_
#define SCRAMBLER_MODEL_NODE_H_

#include <string>
#include <string_view>
#include <vector>

namespace scrambler {

// The one record of every command, term, sort, attribute and list. A node
// owns its children through raw pointers; del_node is the only deep release,
// and it walks with an explicit stack, so trees of any depth are safe.
struct node {
  std::string symbol;           // own text; empty for a bare bracketed list
  std::vector<node*> children;  // owned, in order
  bool needs_parens = true;     // written as a bracketed list

  // Appends the elements of `c` in order; `c` itself stays the caller's.
  void add_children(const std::vector<node*>* c);
  void set_parens_needed(bool b) { needs_parens = b; }

  // Nodes come from a block pool: a script is millions of them, made and
  // freed in bulk.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);
};

// List form: empty symbol, children = the elements of `v`, bracketed. The
// elements move into the node, leaving `v` empty; `v` itself stays the caller's.
node* make_node(std::vector<node*>* v);
// Head form: empty symbol, children = `n` then the elements of `v`, bracketed;
// `v` is left empty as in the list form.
node* make_node(node* n, std::vector<node*>* v);
// Text form: symbol = get_name(s) unless `s` is null; the non-null children
// are appended in order; a non-empty symbol without children is a bare leaf.
node* make_node(std::string_view s, node* first = nullptr, node* second = nullptr);
node* make_node(const char* s, node* first = nullptr, node* second = nullptr);

// Makes the command node `s` (bracketed even without children) with the
// non-null children in order and appends it to `commands`, which owns it.
void add_node(const char* s, node* c1 = nullptr, node* c2 = nullptr, node* c3 = nullptr,
              node* c4 = nullptr);

// Frees `n` and its whole subtree. The caller unlinks `n` first.
void del_node(node* n);

// The top-level commands read since the last write, in input order. Owns its
// nodes. Never destroyed, so commands still held when the process exits stay
// reachable rather than leaked.
extern std::vector<node*>& commands;

// Frees every command and forgets that any was appended (tests only).
void reset_commands();

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_NODE_H_
