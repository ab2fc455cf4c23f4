#include "model/node.h"

#include "model/block_pool.h"
#include "scramble/permute.h"
#include "scramble/symbol_table.h"

namespace scrambler {

std::vector<node*>& commands = *new std::vector<node*>;

namespace {
bool any_command_appended = false;
}  // namespace

void* node::operator new(size_t size) {
  if (size != sizeof(node)) return ::operator new(size);
  return block_pool<sizeof(node), alignof(node)>::take();
}

void node::operator delete(void* p, size_t size) {
  if (size != sizeof(node)) {
    ::operator delete(p);
  } else {
    block_pool<sizeof(node), alignof(node)>::give(p);
  }
}

void node::add_children(const std::vector<node*>* c) {
  children.insert(children.end(), c->begin(), c->end());
}

node* make_node(std::vector<node*>* v) {
  node* n = new node;
  n->children = std::move(*v);
  v->clear();
  return n;
}

node* make_node(node* head, std::vector<node*>* v) {
  node* n = new node;
  v->insert(v->begin(), head);
  n->children = std::move(*v);
  v->clear();
  return n;
}

node* make_node(const char* s, node* first, node* second) {
  return make_node(s == nullptr ? std::string_view() : std::string_view(s), first, second);
}

node* make_node(std::string_view s, node* first, node* second) {
  node* n = new node;
  if (!s.empty()) n->symbol = get_name(s);
  if (first != nullptr) n->children.push_back(first);
  if (second != nullptr) n->children.push_back(second);
  if (!n->symbol.empty() && n->children.empty()) n->needs_parens = false;
  return n;
}

void add_node(const char* s, node* c1, node* c2, node* c3, node* c4) {
  node* n = new node;
  n->symbol = get_name(s);
  for (node* c : {c1, c2, c3, c4}) {
    if (c != nullptr) n->children.push_back(c);
  }
  commands.push_back(n);
  if (!any_command_appended) {
    any_command_appended = true;
    settle_logic(n);
  }
}

void del_node(node* n) {
  static std::vector<node*> pending;
  pending.push_back(n);
  while (!pending.empty()) {
    node* top = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), top->children.begin(), top->children.end());
    delete top;
  }
}

void reset_commands() {
  for (node* n : commands) del_node(n);
  commands.clear();
  any_command_appended = false;
}

}  // namespace scrambler
