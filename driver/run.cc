#include "driver/run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/core_names.h"
#include "driver/stop_signals.h"
#include "driver/symbol_map.h"
#include "driver/unfold.h"
#include "model/fail.h"
#include "model/output.h"
#include "reader/parser.h"
#include "reader/scanner.h"
#include "scramble/permute.h"
#include "scramble/run_state.h"
#include "writer/ordering.h"
#include "writer/printer.h"

namespace scrambler {

namespace {

// Between two pieces no tree or line refers to a symbol, and the pool can
// forget those the name table does not need, so that a long incremental
// script with fresh names in every scope runs in constant memory. It does
// so each time the pool has doubled since the last time.
void forget_unneeded_symbols(run_state& state, size_t& next) {
  if (state.pool.held() < next) return;
  std::vector<bool> keep(state.pool.size());
  state.names.keep_needed(keep);
  state.names.forget_unkept(keep);
  state.pool.forget_all_but(keep);
  next = 2 * state.pool.held() + (size_t{1} << 16);
}

// Whether a solver answers the command (or, for exit, acts on it) at once,
// so that a driver in front of it waits for that before it sends more. None
// of them draws, and each keeps its place under -sort.
bool written_at_once(symbol_id w) {
  switch (w) {
    case word::get_assertions:
    case word::get_assignment:
    case word::get_model:
    case word::get_option:
    case word::get_proof:
    case word::get_unsat_assumptions:
    case word::get_unsat_core:
    case word::get_value:
    case word::echo:
    case word::exit: return true;
    default: return false;
  }
}

// Whether writing the tree at `root` would write a generated name (x1, x2,
// ...) that the permutation has not placed yet.
bool holds_unplaced_name(const run_state& state, node_index root) {
  std::vector<node_index> todo{root};
  while (!todo.empty()) {
    const node& n = state.trees[todo.back()];
    todo.pop_back();
    if (n.literal) continue;
    symbol_id id = n.symbol;
    if (is_use(id)) {  // written under its replacement, as the printer does
      const definition& d = state.names.def(definition_of(id));
      id = d.replacement != word::none ? d.replacement : state.names.spelling(id);
    }
    // A disguise marks the permutation as its declared symbol's text would;
    // a number written as itself already keeps that text.
    if (uint32_t n = state.pool.generated_number(state.names.original(id));
        n > state.names.placed() && !state.names.was_written_unplaced(n)) {
      return true;
    }
    for (uint32_t i = 0; i < n.children(); ++i) todo.push_back(n.first + i);
  }
  return false;
}

// Points the out-of-memory handler at this run's output while it lasts,
// however it ends.
struct out_of_memory_scope {
  explicit out_of_memory_scope(output& out) { install_out_of_memory_handler(&out); }
  ~out_of_memory_scope() { install_out_of_memory_handler(nullptr); }
};

}  // namespace

int run(const settings& options, int input, int output_fd, int notes, std::string_view note_prefix) {
  output out(output_fd, "ERROR writing output: ");
  out_of_memory_scope handler(out);
  run_state state(options, out);
  // A symbol map that cannot be written is refused before anything is.
  if (!options.symbol_map.empty()) check_symbol_map(options.symbol_map, out);
  core_filter core;
  if (options.create_core) load_core_names(options, core, out);

  scanner in(input, state.pool, out, options.full_syntax, notes, note_prefix);
  parser reader(state, in);
  printer lines(state);
  // A command's line is made as soon as it is read, and its tree dropped,
  // unless writing it renames annotations, which must happen in the order
  // of the output. Generated names whose image is not drawn yet are marked
  // in the line and filled in when the piece is written; query files use
  // no permutation.
  bool render_now = !options.renames_while_writing();
  // A command that defines a :named name is written once it is known
  // whether a written term uses the name, when annotations are left out or
  // lifted: such an annotation then stays. While unfolding that is known
  // query file by query file, and so is the core that cuts each.
  bool settles_names = options.leaves_out_annotations() || options.lifts_names() || options.unfold;
  bool marks = !options.unfold;
  // Lines are stored compactly once a piece holds this much: a small piece
  // does not need the room, and the compact form costs a pass to write out.
  constexpr size_t compact_from = size_t{8} << 20;
  size_t next_forgetting = size_t{1} << 16;
  // Whether the commands held since the last piece are all written at once,
  // and whether one of them writes a generated name not placed yet.
  bool only_at_once = true;
  bool unplaced = false;
  big_vector<name_event>& events = state.commands.name_events;
  for (;;) {
    tree_store::mark before = state.trees.here();
    size_t events_before = events.size();
    parser::outcome outcome = reader.read_command();
    if (outcome == parser::outcome::end) break;
    if (outcome != parser::outcome::command) continue;

    node_index root = reader.root();
    const node& tree = state.trees[root];
    settle_logic(state, tree);
    if (tree.is(word::reset)) state.logic_dl = -1;  // a later set-logic may set another logic
    bool defines =
        std::any_of(events.begin() + events_before, events.end(), [](const name_event& e) { return e.defines; });
    command c{root, 0, tree.symbol, 0};
    if (options.create_core && !options.unfold && !keeps_command(state, root, core, 0)) {
      // What a cut assertion defines may be used by a command kept: it
      // stays, asserting nothing, until that is known.
      if (!defines) {
        state.trees.cut(before);
        events.truncate(events_before);
        continue;
      }
      c.flags = command::cut;
      root = c.start = neutral_assertion(state, root);
    } else if (options.create_core && options.unfold) {
      keeps_command(state, root, core, 0);  // notes the names the script carries
    }
    const node& kept = state.trees[root];
    if (c.word == word::push || c.word == word::pop) state.commands.levels.push_back(reader.levels());
    if (writes_nothing(state, kept)) {
      c.flags = command::silent;
      state.trees.cut(before);
    } else if (render_now && !(defines && settles_names) &&
               !(options.unfold && options.create_core && kept.is(word::assert_))) {
      lines.store(root, marks, state.commands.lines.size() >= compact_from, c);
      state.trees.cut(before);
    } else {
      c.flags |= command::in_tree;
    }
    if (state.names.global_declarations) c.flags |= command::global;
    state.commands.entries.push_back(c);
    if (!options.unfold && is_query(c.word)) {
      print_scrambled(state, lines);
      state.names.recycle_definitions();
      forget_unneeded_symbols(state, next_forgetting);
      only_at_once = true;
      unplaced = false;
    } else if (!written_at_once(c.word) || defines) {
      only_at_once = false;
    } else if (only_at_once && !options.unfold) {
      unplaced |=
          (c.flags & command::has_marks) || ((c.flags & command::in_tree) && holds_unplaced_name(state, c.start));
      // The answer a solver gives to it is awaited: it is written now, as
      // a piece of its own that draws nothing (no stretch to shuffle, no
      // generated name to place), and so changes no byte of the run.
      if (!unplaced) print_scrambled(state, lines, false);
    }
  }

  if (options.unfold) {
    stop_signals stopped(&out);
    unfolded files = print_unfolded(state, lines, core);
    if (files.written == 0 && (options.unfold_start != -1 || options.unfold_end != -1)) {
      // Bounds that select nothing are most likely a mistake; say so.
      int from = options.unfold_start != -1 ? options.unfold_start : 1;
      auto to = options.unfold_end != -1 ? static_cast<size_t>(options.unfold_end) : files.queries;
      in.note("scrambler: no query in " + std::to_string(from) + ".." + std::to_string(to) +
              " (-unfold_start..-unfold_end); the script has " + std::to_string(files.queries));
    }
    if (options.create_core) {
      if (std::string missing = uncarried_names(core); !missing.empty()) fail(out, missing);
    }
    if (!options.symbol_map.empty()) write_symbol_map(state, options.symbol_map);
    stopped.flush_last();
    return 0;
  }
  if (!state.commands.entries.empty()) print_scrambled(state, lines);
  if (options.create_core) {
    if (std::string missing = uncarried_names(core); !missing.empty()) fail(out, missing);
  }
  if (!options.symbol_map.empty()) write_symbol_map(state, options.symbol_map);
  out.flush();
  return 0;
}

}  // namespace scrambler
