#include "reader/actions.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>

#include "model/fail.h"
#include "model/node.h"
#include "scramble/generator.h"
#include "scramble/symbol_table.h"

namespace scrambler {

namespace {
// Lengths of the token texts that hold NUL bytes; almost always empty.
std::unordered_map<const char*, size_t> token_lengths;
}  // namespace

std::string_view token_text(const char* text) {
  if (!token_lengths.empty()) {
    auto it = token_lengths.find(text);
    if (it != token_lengths.end()) return std::string_view(text, it->second);
  }
  return std::string_view(text);
}

void note_token_length(const char* text, size_t length) { token_lengths[text] = length; }

void free_token(char* text) {
  if (!token_lengths.empty()) token_lengths.erase(text);
  std::free(text);
}

node* leaf(char* text) {
  node* n = make_node(token_text(text));
  free_token(text);
  return n;
}

node* empty_node() { return make_node(static_cast<const char*>(nullptr)); }

node* list_node(std::vector<node*>* items) {
  node* n = make_node(items);
  delete items;
  return n;
}

node* symbol_node(std::string_view text, node* first, std::vector<node*>* rest) {
  node* n = make_node(text, first);
  n->add_children(rest);
  delete rest;
  return n;
}

std::vector<node*>* new_list(node* item) {
  auto* list = new std::vector<node*>;
  list->reserve(4);  // room for a head too, as most lists are short
  list->push_back(item);
  return list;
}

std::vector<node*>* append(std::vector<node*>* list, node* item) {
  list->push_back(item);
  return list;
}

node* attribute(char* keyword, node* value) {
  node* n = make_node(token_text(keyword), value);
  free_token(keyword);
  n->set_parens_needed(false);
  return n;
}

node* annotation(node* term, std::vector<node*>* attributes) {
  return symbol_node("!", term, attributes);
}

std::vector<node*>* declare_let_bindings(let_binding_list* bindings) {
  push_namespace();
  auto* nodes = new std::vector<node*>;
  nodes->reserve(bindings->size());
  for (let_binding_pair* binding : *bindings) {
    std::string_view symbol = token_text(binding->first);
    set_new_name(symbol);
    nodes->push_back(make_node(symbol, binding->second));
    free_token(binding->first);
    delete binding;
  }
  delete bindings;
  return nodes;
}

node* let_term(std::vector<node*>* bindings, node* body) {
  shuffle_list(bindings);
  node* n = make_node("let", list_node(bindings), body);
  pop_namespace();
  return n;
}

node* quantifier_term(const char* binder, std::vector<node*>* variables, node* body) {
  shuffle_list(variables);
  size_t count = variables->size();
  node* n = make_node(binder, list_node(variables), body);
  pop_namespaces(count);
  return n;
}

std::vector<node*>* declare_variable(std::vector<node*>* variables, char* symbol, node* sort) {
  if (variables == nullptr) variables = new std::vector<node*>;
  push_namespace();
  set_new_name(token_text(symbol));
  variables->push_back(make_node(token_text(symbol), sort));
  free_token(symbol);
  return variables;
}

node* declared_leaf(char* symbol) {
  set_new_name(token_text(symbol));
  return leaf(symbol);
}

uint64_t level_count(const char* numeral) {
  uint64_t value = 0;
  for (const char* p = numeral; *p != '\0'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      fail(stderr, std::string("ERROR: level count out of range: ") + numeral);
    }
  }
  return value;
}

}  // namespace scrambler
