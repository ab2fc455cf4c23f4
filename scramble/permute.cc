#include "scramble/permute.h"

#include <algorithm>

namespace scrambler {

namespace {

bool in_dl(const run_state& run) { return run.logic_dl == 1; }

}  // namespace

void settle_logic(run_state& run, const node& command) {
  if (run.logic_dl != -1) return;
  // Benchmarks open with infos and options before their set-logic.
  if (command.is(word::set_info) || command.is(word::set_option) || command.is(word::echo) ||
      command.is(word::get_option)) {
    return;
  }
  run.logic_dl = 0;
  if (!command.is(word::set_logic) || command.children() == 0) return;
  const node& logic = run.trees[command.first];
  // |QF_IDL| is QF_IDL.
  symbol_id name = logic.literal ? word::none : run.pool.canonical(logic.symbol);
  run.logic_dl = name == word::qf_idl || name == word::qf_rdl || name == word::qf_ufidl;
}

bool is_commutative(const run_state& run, symbol_id op) {
  if (op >= word::and_ && op <= word::distinct) return true;
  return op >= word::times && op <= word::bvmul && !in_dl(run);
}

void permute_keeping(run_state& run, node* items, size_t n, const order_pairs* keep) {
  if (keep == nullptr || keep->empty()) {
    run.rng.shuffle(items, n);
    return;
  }
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  run.rng.shuffle(order.data(), n);
  std::vector<uint32_t> position(n);
  for (size_t i = 0; i < n; ++i) position[order[i]] = static_cast<uint32_t>(i);
  for (const auto& [before, after] : *keep) {
    if (position[before] > position[after]) return;
  }
  std::vector<node> original(items, items + n);
  for (size_t i = 0; i < n; ++i) items[i] = original[order[i]];
}

symbol_id scramble_application(run_state& run, symbol_id op, node* args, size_t n, const order_pairs* keep) {
  // An operator's text that the script declares or binds names the
  // script's own function, which is neither commutative nor mirrored.
  if (op >= word::and_ && op <= last_mirrored && run.names.bound(op)) [[unlikely]] {
    if (!run.rng.off()) run.rng.next(2);
    return op;
  }
  if (op == word::distinct && in_dl(run) &&
      std::any_of(args, args + n, [](const node& a) { return a.children() != 0; })) {
    // A difference logic writes a difference before its constant: the
    // draws are made, the order kept.
    std::vector<uint32_t> drawn(n);
    run.rng.shuffle(drawn.data(), n);
    return op;
  }
  if (is_commutative(run, op)) {
    if (keep == nullptr) {
      run.rng.shuffle(args, n);
    } else {
      permute_keeping(run, args, n, keep);
    }
    return op;
  }
  if (run.rng.off() || run.rng.next(2) == 0 || in_dl(run)) return op;
  if (op < first_mirrored || op > last_mirrored || n < 2) return op;
  if (keep != nullptr && !keep->empty()) return op;  // reversed, a use would come before its definition
  symbol_id mirror = first_mirrored + ((op - first_mirrored) ^ 1);
  // The mirror's text may name a function of the script's own.
  if (run.names.bound(mirror)) return op;
  std::reverse(args, args + n);
  return run.names.get(mirror);
}

}  // namespace scrambler
