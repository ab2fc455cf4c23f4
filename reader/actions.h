#ifndef SCRAMBLER_READER_ACTIONS_H_
#define SCRAMBLER_READER_ACTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace scrambler {

struct node;

// A let binding as the grammar collects it: the bound symbol's text (a
// malloc'd token text) and the bound term.
using let_binding_pair = std::pair<char*, node*>;
using let_binding_list = std::vector<let_binding_pair*>;

// The text of a token made by the scanner. A string literal or quoted symbol
// may hold NUL bytes; the scanner notes the length of such a text, which is
// then used instead of the terminating NUL.
std::string_view token_text(const char* text);
void note_token_length(const char* text, size_t length);
// Releases a token text (and its noted length).
void free_token(char* text);

// Each helper below takes over what it is given: token texts are freed,
// lists are deleted after their elements have moved into the new node.

// A bare leaf holding `text`.
node* leaf(char* text);
// An empty bracketed node.
node* empty_node();
// A bracketed list of the elements of `items`.
node* list_node(std::vector<node*>* items);
// A symbol node `text` whose children are `first` followed by `rest`.
node* symbol_node(std::string_view text, node* first, std::vector<node*>* rest);
// A new list holding `item`, and `item` appended to `list`.
std::vector<node*>* new_list(node* item);
std::vector<node*>* append(std::vector<node*>* list, node* item);

// The attribute `keyword value`, written inline.
node* attribute(char* keyword, node* value);
// (! term attributes...)
node* annotation(node* term, std::vector<node*>* attributes);
// Opens one scope and declares the bound symbols in input order; returns the
// list of binding nodes.
std::vector<node*>* declare_let_bindings(let_binding_list* bindings);
// (let (bindings) body): shuffles the bindings and closes their scope.
node* let_term(std::vector<node*>* bindings, node* body);
// (forall/exists (variables) body): shuffles the variables and closes one
// scope per variable.
node* quantifier_term(const char* binder, std::vector<node*>* variables, node* body);
// Opens a scope, declares `symbol` in it and appends the variable node
// (symbol with its sort) to `variables` (a new list when null).
std::vector<node*>* declare_variable(std::vector<node*>* variables, char* symbol, node* sort);
// A declaring command's symbol: declared first, then made a leaf.
node* declared_leaf(char* symbol);

// The level count of push and pop; a numeral beyond a signed 32-bit int ends
// the run with "ERROR: level count out of range: " and the numeral.
uint64_t level_count(const char* numeral);

}  // namespace scrambler

#endif  // SCRAMBLER_READER_ACTIONS_H_
