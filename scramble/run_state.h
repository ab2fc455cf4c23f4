#ifndef SCRAMBLER_SCRAMBLE_RUN_STATE_H_
#define SCRAMBLER_SCRAMBLE_RUN_STATE_H_

#include "model/commands.h"
#include "model/node.h"
#include "model/output.h"
#include "model/settings.h"
#include "model/symbols.h"
#include "scramble/generator.h"
#include "scramble/name_table.h"

namespace scrambler {

// Everything one run reads and changes, made by the driver and handed down
// by reference, so two runs in one process cannot see each other. (The one
// process-wide thing is the output the out-of-memory handler writes out,
// model/fail.h.)
struct run_state {
  run_state(const settings& s, output& standard_output)
      : options(s), out(standard_output), names(pool, standard_output), rng(s.seed_value, s.no_scramble) {
    if (s.scramble_symbols) {
      names.disguise_symbols(static_cast<uint64_t>(static_cast<int64_t>(s.seed_value)), !s.symbol_map.empty());
    }
  }

  const settings& options;
  output& out;  // standard output
  symbol_pool pool;
  name_table names;
  generator rng;
  tree_store trees;
  command_list commands;
  // Whether the script is in a difference logic: -1 until settle_logic has
  // fixed it, then 0 or 1.
  int logic_dl = -1;
};

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_RUN_STATE_H_
