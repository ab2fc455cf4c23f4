#include "reader/actions.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "model/fail.h"
#include "model/node.h"
#include "scramble/generator.h"
#include "scramble/symbol_table.h"

namespace scrambler {

node* leaf(char* text) {
  node* n = make_node(text);
  std::free(text);
  return n;
}

node* empty_node() { return make_node(static_cast<const char*>(nullptr)); }

node* list_node(std::vector<node*>* items) {
  node* n = make_node(items);
  delete items;
  return n;
}

node* symbol_node(const char* text, node* first, std::vector<node*>* rest) {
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
  node* n = make_node(keyword, value);
  std::free(keyword);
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
    set_new_name(binding->first);
    nodes->push_back(make_node(binding->first, binding->second));
    std::free(binding->first);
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
  set_new_name(symbol);
  variables->push_back(make_node(symbol, sort));
  std::free(symbol);
  return variables;
}

node* declared_leaf(char* symbol) {
  set_new_name(symbol);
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
