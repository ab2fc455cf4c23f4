#include "writer/ordering.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "driver/settings.h"
#include "model/fail.h"
#include "model/node.h"
#include "scramble/generator.h"
#include "scramble/symbol_table.h"
#include "writer/printer.h"

namespace scrambler {

std::unordered_map<std::string, int> sort_priorities;

namespace {

// name_permutation[i] is the number generated name i is written as; entry 0 is unused.
std::vector<int> name_permutation{0};

// The lines of commands already rendered by settle_command, until written.
std::unordered_map<const node*, std::string> settled_lines;

int priority_of(const node* n) {
  auto it = sort_priorities.find(n->symbol);
  return it == sort_priorities.end() ? 0 : it->second;
}

void shuffle_stretches(const char* word) {
  size_t i = 0;
  while (i < commands.size()) {
    if (commands[i]->symbol != word) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < commands.size() && commands[j]->symbol == word) ++j;
    if (j - i >= 2) shuffle_list(&commands, i, j);
    i = j;
  }
}

}  // namespace

void init_sort_priorities() {
  sort_priorities = {
      {"set-info", 1},    {"set-logic", 1},   {"declare-sort", 2},   {"declare-datatypes", 2},
      {"define-sort", 3}, {"declare-fun", 4}, {"declare-const", 4},  {"declare-var", 4},
      {"define-const", 5}, {"define-fun", 6}, {"assert", 7},         {"check-sat", 8},
      {"get-unsat-core", 9}, {"exit", 10},
  };
}

bool commands_lt(const node* a, const node* b) {
  if (a == b) return false;
  return priority_of(a) < priority_of(b);
}

void sort_command_list() {
  if (!sort_commands) return;
  init_sort_priorities();
  auto begin = commands.begin();
  while (begin != commands.end()) {
    auto fence = std::find_if(begin, commands.end(), [](const node* n) { return priority_of(n) == 0; });
    std::stable_sort(begin, fence, commands_lt);
    begin = fence == commands.end() ? fence : fence + 1;
  }
}

void extend_name_permutation() {
  int placed = static_cast<int>(name_permutation.size()) - 1;
  int wanted = name_idx - 1;
  if (wanted <= placed) return;
  name_permutation.resize(static_cast<size_t>(wanted) + 1);
  for (int i = placed + 1; i <= wanted; ++i) {
    int j = placed + 1 + static_cast<int>(next_rand_int(static_cast<size_t>(i - placed)));
    if (j == i) {
      name_permutation[i] = i;
    } else {
      name_permutation[i] = name_permutation[j];
      name_permutation[j] = i;
    }
  }
  for (int i = placed + 1; i <= wanted; ++i) {
    permuted_names.insert_or_assign(make_name(i), make_name(name_permutation[i]));
  }
}

void settle_command(node* n, bool keep_annotations) {
  std::string line;
  if (!render_command(line, n, keep_annotations)) return;
  for (node* child : n->children) del_node(child);
  n->children.clear();
  settled_lines.emplace(n, std::move(line));
}

void print_scrambled(std::FILE* out, bool keep_annotations) {
  sort_command_list();
  shuffle_stretches("declare-fun");
  shuffle_stretches("assert");
  extend_name_permutation();
  for (node* n : commands) {
    bool written;
    if (auto settled = settled_lines.find(n); settled != settled_lines.end()) {
      written = write_line(out, settled->second);
      settled_lines.erase(settled);
    } else {
      written = print_command(out, n, keep_annotations);
    }
    if (!written) fail(stderr, std::string("ERROR writing output: ") + std::strerror(errno));
    del_node(n);
  }
  commands.clear();
}

void reset_ordering() {
  name_permutation.assign(1, 0);
  settled_lines.clear();
}

}  // namespace scrambler
