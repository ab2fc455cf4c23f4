#include "scramble/permute.h"

#include <algorithm>
#include <string_view>

#include "driver/settings.h"
#include "model/node.h"
#include "scramble/generator.h"

namespace scrambler {

int logic_dl = -1;

namespace {

const std::string& operator_of(const node* n) {
  if (n->symbol.empty() && !n->children.empty()) return n->children[0]->symbol;
  return n->symbol;
}

const char* mirror_of(std::string_view op) {
  static constexpr std::pair<std::string_view, const char*> mirrors[] = {
      {"<", ">"},         {">", "<"},         {"<=", ">="},       {">=", "<="},
      {"bvslt", "bvsgt"}, {"bvsle", "bvsge"}, {"bvult", "bvugt"}, {"bvule", "bvuge"},
      {"bvsgt", "bvslt"}, {"bvsge", "bvsle"}, {"bvugt", "bvult"}, {"bvuge", "bvule"},
  };
  for (const auto& [from, to] : mirrors) {
    if (op == from) return to;
  }
  return nullptr;
}

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), op) != words.end();
}

}  // namespace

void settle_logic(const node* first_command) {
  if (logic_dl != -1) return;
  logic_dl = 0;
  if (first_command->symbol == "set-logic" && !first_command->children.empty() &&
      is_one_of(first_command->children[0]->symbol, {"QF_IDL", "QF_RDL", "QF_UFIDL"})) {
    logic_dl = 1;
  }
}

bool logic_is_dl() { return logic_dl == 1; }

bool is_commutative(const node* n) {
  const std::string& op = operator_of(n);
  if (is_one_of(op, {"and", "or", "xor", "distinct"})) return true;
  if (logic_is_dl()) return false;
  return is_one_of(op, {"*", "+", "=", "bvand", "bvor", "bvxor", "bvnand", "bvnor", "bvcomp",
                        "bvadd", "bvmul"});
}

bool flip_antisymm(const node* n, node** out_n) {
  if (no_scramble) return false;
  if (next_rand_int(2) == 0) return false;
  if (logic_is_dl()) return false;
  const char* mirrored = mirror_of(operator_of(n));
  if (mirrored == nullptr) return false;
  *out_n = make_node(mirrored);
  return true;
}

node* build_application(node* head, std::vector<node*>* args) {
  if (is_commutative(head)) {
    shuffle_list(args);
  } else {
    node* mirrored = nullptr;
    if (flip_antisymm(head, &mirrored)) {
      // A chain a < b < c reads back to front as c > b > a; a relation with a
      // single argument has nothing to exchange and stays as it is.
      if (args->size() >= 2) {
        std::reverse(args->begin(), args->end());
        std::swap(head, mirrored);
      }
      del_node(mirrored);
    }
  }
  node* application = make_node(head, args);
  delete args;
  return application;
}

void reset_logic() { logic_dl = -1; }

}  // namespace scrambler
