#include "writer/ordering.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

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

void shuffle_stretches(run_state& run, std::vector<uint32_t>& order, symbol_id w) {
  const command* list = run.commands.entries.data();
  size_t size = order.size();
  size_t i = 0;
  while (i < size) {
    if (list[order[i]].word != w) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < size && list[order[j]].word == w) ++j;
    run.rng.shuffle(order.data() + i, j - i);
    i = j;
  }
}

}  // namespace

void sort_command_list(run_state& run, std::vector<uint32_t>& order) {
  if (!run.options.sort_commands) return;
  const command* list = run.commands.entries.data();
  auto begin = order.begin();
  auto end = order.end();
  while (begin != end) {
    auto fence = std::find_if(begin, end, [&](uint32_t c) { return priority_of(list[c].word) == 0; });
    std::stable_sort(begin, fence,
                     [&](uint32_t a, uint32_t b) { return priority_of(list[a].word) < priority_of(list[b].word); });
    begin = fence == end ? fence : fence + 1;
  }
}

void extend_name_permutation(run_state& run) {
  std::vector<int>& permutation = run.names.permutation;
  int placed = static_cast<int>(permutation.size()) - 1;
  int wanted = run.names.name_idx - 1;
  if (wanted <= placed) return;
  std::vector<uint32_t> written = run.names.take_written_unplaced(static_cast<uint32_t>(wanted));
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
  if (written.empty() || identity) return;
  // A name already written as itself keeps that text: it leaves its cycle
  // of the permutation drawn, whose other members close up around it.
  std::vector<int> inverse(static_cast<size_t>(wanted) + 1);
  for (int i = placed + 1; i <= wanted; ++i) inverse[static_cast<size_t>(permutation[i])] = i;
  for (uint32_t f : written) {
    int image = permutation[f];
    if (image == static_cast<int>(f)) continue;
    int before = inverse[f];
    permutation[static_cast<size_t>(before)] = image;
    inverse[static_cast<size_t>(image)] = before;
    permutation[f] = static_cast<int>(f);
    inverse[f] = static_cast<int>(f);
  }
}

command_events::command_events(const command_list& list)
    : events_(list.name_events), first_(list.entries.size() + 1, 0) {
  for (const name_event& e : events_) first_[e.command + 1]++;
  std::partial_sum(first_.begin(), first_.end(), first_.begin());
}

bool command_events::defines(uint32_t c) const {
  return std::any_of(begin(c), end(c), [](const name_event& e) { return e.defines; });
}

void settle_definitions(run_state& run, const command_events& by, const std::vector<uint32_t>& commands,
                        const std::vector<bool>& cut, std::vector<bool>& written) {
  for (uint32_t c : commands) {
    for (const name_event* e = by.begin(c); e != by.end(c); ++e) run.names.def(e->def).flags &= ~definition::needed;
  }
  // From the last command back: uses come after their definitions.
  for (size_t i = commands.size(); i-- > 0;) {
    uint32_t c = commands[i];
    if (written[i] && cut[i]) {
      written[i] = std::any_of(by.begin(c), by.end(c), [&](const name_event& e) {
        return e.defines && (run.names.def(e.def).flags & definition::needed);
      });
      if (!written[i]) {
        for (const name_event* e = by.begin(c); e != by.end(c); ++e) {
          if (e->defines) run.names.def(e->def).flags |= definition::cut;
        }
      }
    }
    if (!written[i]) continue;
    for (const name_event* e = by.begin(c); e != by.end(c); ++e) {
      if (!e->defines) run.names.def(e->def).flags |= definition::needed;
    }
  }
}

void put_definitions_first(run_state& run, const command_events& by, std::vector<uint32_t>& order) {
  const big_vector<name_event>& events = run.commands.name_events;
  if (events.empty()) return;
  const command* entries = run.commands.entries.data();
  // A name whose first event in the list is a use was defined before it,
  // in a piece written already: a command that defines it again (which
  // only a script that names twice can hold) is no definition to come
  // first. Taking it for one could make a cycle, broken one way or the
  // other by where the commands stand.
  std::unordered_map<uint32_t, bool> defined_before;  // by name: whether its first event is a use
  for (const name_event& e : events) defined_before.emplace(e.def, !e.defines);
  // The first written command of the list that defines each name.
  std::unordered_map<uint32_t, uint32_t> defined_by;
  for (const name_event& e : events) {
    if (e.defines && !defined_before[e.def] && !(entries[e.command].flags & command::silent)) {
      defined_by.emplace(e.def, e.command);
    }
  }
  bool mend = std::any_of(events.begin(), events.end(), [&](const name_event& e) {
    auto at = defined_by.find(e.def);
    return !e.defines && at != defined_by.end() && at->second != e.command;
  });
  if (!mend) return;
  std::vector<bool> placed(run.commands.entries.size());
  std::vector<uint32_t> mended;
  mended.reserve(order.size());
  // Each command comes after the commands defining the names it uses,
  // which come, in turn, after theirs.
  std::vector<std::pair<uint32_t, const name_event*>> stack;
  for (uint32_t c : order) {
    if (placed[c]) continue;
    placed[c] = true;
    stack.push_back({c, by.begin(c)});
    while (!stack.empty()) {
      uint32_t top = stack.back().first;
      const name_event*& next = stack.back().second;
      uint32_t needs = UINT32_MAX;
      while (next != by.end(top) && needs == UINT32_MAX) {
        const name_event& e = *next++;
        if (e.defines) continue;
        auto at = defined_by.find(e.def);
        if (at != defined_by.end() && !placed[at->second]) needs = at->second;
      }
      if (needs == UINT32_MAX) {
        mended.push_back(top);
        stack.pop_back();
      } else {
        placed[needs] = true;
        stack.push_back({needs, by.begin(needs)});
      }
    }
  }
  order = std::move(mended);
}

void print_scrambled(run_state& run, printer& lines, bool place_names) {
  command_list& list = run.commands;
  std::vector<uint32_t> order(list.entries.size());
  std::iota(order.begin(), order.end(), 0u);
  if (!list.name_events.empty()) {
    command_events by(list);
    std::vector<bool> cut(order.size());
    std::vector<bool> written(order.size());
    for (uint32_t c : order) {
      cut[c] = (list.entries[c].flags & command::cut) != 0;
      written[c] = !(list.entries[c].flags & command::silent);
    }
    settle_definitions(run, by, order, cut, written);
    for (uint32_t c : order) {
      if (!written[c]) list.entries[c].flags |= command::silent;
    }
  }
  sort_command_list(run, order);
  shuffle_stretches(run, order, word::declare_fun);
  shuffle_stretches(run, order, word::assert_);
  if (!list.name_events.empty()) put_definitions_first(run, command_events(list), order);
  if (place_names) extend_name_permutation(run);
  big_vector<char> scratch;
  for (uint32_t i : order) {
    const command& c = run.commands.entries[i];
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
