#include "writer/ordering.h"

#include <algorithm>
#include <string_view>

#include "writer/printer.h"

namespace scrambler {

namespace {

// Place of each command word in the canonical order (smaller first); 0 for
// the words that have none. Sort definitions share their place with the
// sort declarations, and constant definitions with function definitions,
// so that each keeps its order among the others: one may use another that
// comes before it (a datatype a defined sort, a constant a function).
// exit and the get- commands have none: a get- command answers the query
// before it, and nothing after exit is asked.
constexpr int priority_of(symbol_id w) {
  switch (w) {
    case word::set_info:
    case word::set_logic: return 1;
    case word::declare_sort:
    case word::declare_datatypes:
    case word::define_sort: return 2;
    case word::declare_fun:
    case word::declare_const:
    case word::declare_var: return 4;
    case word::define_const:
    case word::define_fun: return 6;
    case word::assert_: return 7;
    case word::check_sat: return 8;
    default: return 0;
  }
}

void shuffle_stretches(run_state& run, symbol_id w) {
  command* list = run.commands.entries.data();
  size_t size = run.commands.entries.size();
  size_t i = 0;
  while (i < size) {
    if (list[i].word != w) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < size && list[j].word == w) ++j;
    run.rng.shuffle(list + i, j - i);
    i = j;
  }
}

}  // namespace

void sort_command_list(run_state& run) {
  if (!run.options.sort_commands) return;
  command* begin = run.commands.entries.begin();
  command* end = run.commands.entries.end();
  while (begin != end) {
    command* fence = std::find_if(begin, end, [](const command& c) { return priority_of(c.word) == 0; });
    std::stable_sort(begin, fence,
                     [](const command& a, const command& b) { return priority_of(a.word) < priority_of(b.word); });
    begin = fence == end ? fence : fence + 1;
  }
}

void extend_name_permutation(run_state& run) {
  std::vector<int>& permutation = run.names.permutation;
  int placed = static_cast<int>(permutation.size()) - 1;
  int wanted = run.names.name_idx - 1;
  if (wanted <= placed) return;
  permutation.resize(static_cast<size_t>(wanted) + 1);
  // With -seed 0 and no other seed the generator would be seeded from the
  // clock: the names stay as they are, so that the output is the same in
  // every run.
  bool identity = run.options.no_scramble && !run.options.seed_given;
  for (int i = placed + 1; i <= wanted; ++i) {
    if (identity) {
      permutation[i] = i;
      continue;
    }
    int j = placed + 1 + static_cast<int>(run.rng.next(static_cast<size_t>(i - placed)));
    if (j == i) {
      permutation[i] = i;
    } else {
      permutation[i] = permutation[j];
      permutation[j] = i;
    }
  }
}

void print_scrambled(run_state& run, printer& lines) {
  sort_command_list(run);
  shuffle_stretches(run, word::declare_fun);
  shuffle_stretches(run, word::assert_);
  extend_name_permutation(run);
  big_vector<char> scratch;
  for (const command& c : run.commands.entries) {
    if (c.flags & command::silent) continue;
    if (c.flags & command::in_tree) {
      scratch.clear();
      lines.render(scratch, c.start);
      run.out.write(scratch.data(), scratch.size());
      continue;
    }
    write_stored_line(run, run.out, c);
  }
  run.commands.clear();
  run.trees.cut({0, 0});
}

}  // namespace scrambler
