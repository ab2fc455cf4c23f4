#!/usr/bin/env bash
# The unsat-core chain with a solver, z3 or cvc5: its answer to an unsat
# script's (check-sat)(get-unsat-core) is the names file for scrambler
# -core, and it must find what scrambler then keeps unsat.
#
#   core.sh SOLVER SCRAMBLER SCRIPTS_DIR WORK_DIR
#
# The scripts are those under scripts/ that set :produce-unsat-cores and
# whose one check-sat the solvers answer unsat (see solver.sh). For each
# seed, the output of -core NAMES -format smt2 must
#   - begin with the ";; parsed N names:" line listing the solver's names,
#     sorted;
#   - hold, of the named assertions, exactly those of which the solver
#     named one of the names on the top term (the last of them ends the
#     line), and every unnamed assertion;
#   - be answered unsat first by the solver, with no error the original does
#     not get.
# cvc5 writes a core over several lines, z3 on one; the names file is the
# solver's answer as it stands.
#
# The files of every run stay under WORK_DIR/SCRIPT/. Exits 77 (skipped)
# when the solver is not installed.

set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 SOLVER SCRAMBLER SCRIPTS_DIR WORK_DIR" >&2
  exit 2
fi
solver=$1
shift
# shellcheck source-path=SCRIPTDIR source=solver.sh
. "$(dirname "$0")/solver.sh"
require_solver

scrambler=$(absolute "$1") scripts=$(absolute "$2") work=$(absolute "$3")

rm -rf "$work"
mkdir -p "$work"

# A symbol as a solver writes it in a core: between bars, or a run of other
# bytes.
symbol='\|[^|]*\||[^|() ]+'

# top_names FILE: for each assertion of one-line SMT-LIB FILE whose top
# term is named, its names there (nested annotations and several :named
# attributes give several), sorted, on a line. A name is on the top term
# when only closing parentheses and other names follow it, and no more
# of them than the line opens with "(assert" and "(!"s.
top_names() {
  awk -v symbol="$symbol" '
    /^\(assert \(! / {
      rest = substr($0, 9); open = 1
      while (substr(rest, 1, 3) == "(! ") { open++; rest = substr(rest, 4) }
      names = ""; at = 1
      while (match(substr($0, at), ":named (" symbol ")")) {
        from = at + RSTART - 1; at = from + RLENGTH
        tail = substr($0, at); gsub(" :named (" symbol ")", "", tail)
        if (tail ~ /^[)]+$/ && length(tail) <= open) names = names substr($0, from + 7, RLENGTH - 7) "\n"
      }
      if (names != "") { printf "%s", names | "LC_ALL=C sort | tr \"\\n\" \" \""; close("LC_ALL=C sort | tr \"\\n\" \" \""); print "" }
    }' "$1"
}

# simple_form: each name of standard input, one a line, as SMT-LIB reads
# it: |abc| is abc when abc is a simple symbol.
simple_form() {
  sed -E 's/^[|]([a-zA-Z~!@$%^&*_+=<>.?\/-][a-zA-Z0-9~!@$%^&*_+=<>.?\/-]*)[|]$/\1/'
}

# check_kept LABEL NAMES: every line of NAMES (see top_names) holds a name
# of the core, and every name of the core is on a line.
check_kept() {
  local label=$1 names=$2 line name found
  simple_form <"$dir/core.names" >"$dir/core.simple"
  while read -r line; do
    found=false
    while read -r name; do
      grep -q -x -F -- "$name" "$dir/core.simple" && found=true
    done < <(grep -o -E "$symbol" <<<"$line" | simple_form)
    $found || fail "$label: an assertion named $line is kept, where $solver's core is ${answer[1]}"
  done <"$names"
  while read -r name; do
    grep -o -E "$symbol" "$names" | simple_form | grep -q -x -F -- "$name" ||
      fail "$label: no assertion named $name is kept, where $solver's core is ${answer[1]}"
  done <"$dir/core.simple"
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

  run_solver "$script" "$dir/names"
  original_errors=("${errors[@]}")
  # The core on one line: the lines after the answer, joined.
  mapfile -t answer < <(head -n 1 "$dir/names"; tail -n +2 "$dir/names" | tr '\n' ' ' | sed -E 's/\( +/(/; s/ +\)/)/; s/ +$//')
  if [ "${#answer[@]}" -lt 2 ] || [ "${answer[0]}" != unsat ] || [[ ${answer[1]} != \(*\) ]]; then
    fail "$name: $solver gives no unsat core: $(summarise "$dir/names")"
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
    check_kept "$label" "$output.names"
    kept=$(unnamed_assertions "$output")
    [ "$kept" -eq "$unnamed" ] || fail "$label: $kept unnamed assertions kept of $unnamed"
    run_solver "$output" "$output.$solver" "$script"
    [ "${answers%% *}" = unsat ] || fail "$label: $solver answers '$answers' to the assertions kept"
    subtract_errors "${original_errors[@]}"
    [ ${#new_errors[@]} -eq 0 ] || fail "$label: $solver reports errors the original does not get: ${new_errors[*]}"
  done
done

[ "$scripts_seen" -gt 0 ] || fail "no unsat script with named assertions in $scripts"
echo "$scripts_seen scripts with unsat cores, $runs runs of -core answered by $solver"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures; the files of each run are under $work"
  exit 1
fi
echo "$solver finds every core that scrambler keeps unsat"
