#include "model/node.h"

#include <sys/mman.h>

#include <cstdlib>

#include "model/fail.h"
#include "scramble/permute.h"
#include "scramble/symbol_table.h"

namespace scrambler {

std::vector<node*>& commands = *new std::vector<node*>;

namespace {

bool any_command_appended = false;

// Freed nodes, linked through their first bytes; new ones are cut from
// chunks that are never given back.
union free_block {
  free_block* next;
  alignas(node) unsigned char storage[sizeof(node)];
};
free_block* free_blocks = nullptr;

// Chunks are huge-page sized and aligned, and the kernel is asked to back
// them with huge pages: a large script holds millions of nodes, and fewer
// page-table walks make both reading and writing faster.
constexpr size_t chunk_bytes = size_t{2} << 20;
constexpr size_t blocks_per_chunk = chunk_bytes / sizeof(free_block);

free_block* new_chunk() {
  void* chunk = std::aligned_alloc(chunk_bytes, chunk_bytes);
  if (chunk == nullptr) fail(stderr, "ERROR: memory exhausted");
  madvise(chunk, chunk_bytes, MADV_HUGEPAGE);
  return static_cast<free_block*>(chunk);
}

}  // namespace

// Under AddressSanitizer every node is its own allocation, so that a use
// after del_node is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

void* node::operator new(size_t size) {
  if (!pooled || size != sizeof(node)) return ::operator new(size);
  if (free_blocks == nullptr) {
    free_block* chunk = new_chunk();
    for (size_t i = blocks_per_chunk; i-- > 0;) {
      chunk[i].next = free_blocks;
      free_blocks = &chunk[i];
    }
  }
  free_block* block = free_blocks;
  free_blocks = block->next;
  return block;
}

void node::operator delete(void* p, size_t size) {
  if (!pooled || size != sizeof(node)) {
    ::operator delete(p);
    return;
  }
  auto* block = static_cast<free_block*>(p);
  block->next = free_blocks;
  free_blocks = block;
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
  node* n = new node;
  if (s != nullptr && *s != '\0') n->symbol = get_name(s);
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
