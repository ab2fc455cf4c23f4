#!/usr/bin/env bash
# The unsat-core chain with z3: z3's answer to an unsat script's
# (check-sat)(get-unsat-core) is the names file for scrambler -core, and z3
# must find what scrambler then keeps unsat.
#
#   z3_core.sh SCRAMBLER SCRIPTS_DIR WORK_DIR
#
# The scripts are those under scripts/ that set :produce-unsat-cores and
# whose one check-sat z3 answers unsat (see z3.sh). For each seed, the
# output of -core NAMES -format smt2 must
#   - begin with the ";; parsed N names:" line listing z3's names, sorted;
#   - hold, of the named assertions, exactly those z3 named (the top-level
#     name of an assertion ends its line), and every unnamed assertion;
#   - be answered unsat first by z3, with no error the original does not get.
#
# The files of every run stay under WORK_DIR/SCRIPT/. Exits 77 (skipped)
# when z3 is not installed.

set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 SCRAMBLER SCRIPTS_DIR WORK_DIR" >&2
  exit 2
fi
# shellcheck source-path=SCRIPTDIR source=z3.sh
. "$(dirname "$0")/z3.sh"
require_z3

scrambler=$(absolute "$1") scripts=$(absolute "$2") work=$(absolute "$3")

rm -rf "$work"
mkdir -p "$work"

# A symbol as z3 writes it in a core: between bars, or a run of other bytes.
symbol='\|[^|]*\||[^|() ]+'

# top_names FILE: the top-level names of the assertions in one-line SMT-LIB
# FILE, sorted, one a line.
top_names() {
  sed -n -E "s/^\(assert \(! .* :named ($symbol)\)\)$/\1/p" "$1" | LC_ALL=C sort
}

# unnamed_assertions FILE: how many assertions of one-line SMT-LIB FILE have
# no top-level name.
unnamed_assertions() {
  grep '^(assert ' "$1" | grep -c -v -E ":named ($symbol)\)\)$" || true
}

scripts_seen=0 runs=0
for script in "$scripts"/*.smt2; do
  grep -q -F '(set-option :produce-unsat-cores true)' "$script" || continue
  [ "$(declared_answers "$script")" = unsat ] || continue
  name=$(basename "$script" .smt2)
  dir=$work/$name
  mkdir -p "$dir"
  scripts_seen=$((scripts_seen + 1))

  run_z3 "$script" "$dir/names"
  original_errors=("${z3_errors[@]}")
  mapfile -t answer <"$dir/names"
  if [ "${#answer[@]}" -lt 2 ] || [ "${answer[0]}" != unsat ] || [[ ${answer[1]} != \(*\) ]]; then
    fail "$name: z3 gives no unsat core: $(summarise "$dir/names")"
    continue
  fi
  grep -o -E "$symbol" <<<"${answer[1]}" | LC_ALL=C sort >"$dir/core.names"
  mapfile -t core <"$dir/core.names"
  parsed=";; parsed ${#core[@]} names:$(printf " %s" "${core[@]}")"

  # The same script written without any change, to count its unnamed
  # assertions.
  "$scrambler" -seed 0 -format smt2 <"$script" >"$dir/plain.smt2"
  unnamed=$(unnamed_assertions "$dir/plain.smt2")

  for seed in "${seeds[@]}"; do
    label="$name, -seed $seed -core"
    output=$dir/seed$seed.smt2
    if ! "$scrambler" -core "$dir/names" -format smt2 -seed "$seed" <"$script" >"$output" 2>"$output.err"; then
      fail "$label: scrambler failed: $(summarise "$output.err") $(summarise "$output")"
      continue
    fi
    runs=$((runs + 1))
    first=$(head -n 1 "$output")
    [ "$first" = "$parsed" ] || fail "$label: the first line is '$first', not '$parsed'"
    top_names "$output" >"$output.names"
    cmp -s "$dir/core.names" "$output.names" ||
      fail "$label: the named assertions kept are $(tr '\n' ' ' <"$output.names")where z3's core is ${answer[1]}"
    kept=$(unnamed_assertions "$output")
    [ "$kept" -eq "$unnamed" ] || fail "$label: $kept unnamed assertions kept of $unnamed"
    run_z3 "$output" "$output.z3"
    [ "${z3_answers%% *}" = unsat ] || fail "$label: z3 answers '$z3_answers' to the assertions kept"
    subtract_errors "${original_errors[@]}"
    [ ${#new_errors[@]} -eq 0 ] || fail "$label: z3 reports errors the original does not get: ${new_errors[*]}"
  done
done

[ "$scripts_seen" -gt 0 ] || fail "no unsat script with named assertions in $scripts"
echo "$scripts_seen scripts with unsat cores, $runs runs of -core answered by z3"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures; the files of each run are under $work"
  exit 1
fi
echo "z3 finds every core that scrambler keeps unsat"
