#include "driver/run.h"

#include <vector>

#include "driver/core_names.h"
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
  state.pool.forget_all_but(keep);
  next = 2 * state.pool.held() + (size_t{1} << 16);
}

// Points the out-of-memory handler at this run's output while it lasts,
// however it ends.
struct out_of_memory_scope {
  explicit out_of_memory_scope(output& out) { install_out_of_memory_handler(&out); }
  ~out_of_memory_scope() { install_out_of_memory_handler(nullptr); }
};

}  // namespace

int run(const settings& options, int input, int output_fd) {
  output out(output_fd, "ERROR writing output: ");
  out_of_memory_scope handler(out);
  run_state state(options, out);
  StringSet core_names;
  if (options.create_core && !load_core_names(options.core_file, core_names, out)) {
    out.flush();
    return 1;
  }

  scanner in(input, state.pool, out, options.full_syntax);
  parser reader(state, in);
  printer lines(state);
  // A command's line is made as soon as it is read, and its tree dropped,
  // unless writing it renames annotations, which must happen in the order
  // of the output. Generated names whose image is not drawn yet are marked
  // in the line and filled in when the piece is written; query files use
  // no permutation.
  bool render_now = !options.renames_while_writing();
  bool marks = !options.unfold;
  // Lines are stored compactly once a piece holds this much: a small piece
  // does not need the room, and the compact form costs a pass to write out.
  constexpr size_t compact_from = size_t{8} << 20;
  size_t next_forgetting = size_t{1} << 16;
  for (;;) {
    tree_store::mark before = state.trees.here();
    parser::outcome outcome = reader.read_command();
    if (outcome == parser::outcome::end) break;
    if (outcome != parser::outcome::command) continue;

    node_index root = reader.root();
    const node& tree = state.trees[root];
    settle_logic(state, tree);
    if (tree.is(word::reset)) state.logic_dl = -1;  // a later set-logic may set another logic
    if (options.create_core && !keeps_command(state, root, core_names)) {
      state.trees.cut(before);
      continue;
    }
    command c{root, 0, tree.symbol, 0};
    if (c.word == word::push || c.word == word::pop) state.commands.levels.push_back(reader.levels());
    if (writes_nothing(state, tree)) {
      c.flags = command::silent;
      state.trees.cut(before);
    } else if (render_now) {
      lines.store(root, marks, state.commands.lines.size() >= compact_from, c);
      state.trees.cut(before);
    } else {
      c.flags = command::in_tree;
    }
    state.commands.entries.push_back(c);
    if (!options.unfold && is_query(c.word)) {
      print_scrambled(state, lines);
      forget_unneeded_symbols(state, next_forgetting);
    }
  }

  if (options.unfold) {
    print_unfolded(state, lines);
  } else if (!state.commands.entries.empty()) {
    print_scrambled(state, lines);
  }
  out.flush();
  return 0;
}

}  // namespace scrambler
