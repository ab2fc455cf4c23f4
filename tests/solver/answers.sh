#!/usr/bin/env bash
# Runs a solver, z3 or cvc5, on every script under scripts/ and on what
# scrambler makes of it, written as SMT-LIB (-format smt2), and checks that
# the solver answers the same.
#
#   answers.sh SOLVER SCRAMBLER SCRIPTS_DIR WORK_DIR [OPTION...]
#
# The OPTIONs go to every run of scrambler (-full_syntax true, say).
#
# The solver's answers to the original must be those its first line names
# (see solver.sh). Each script is scrambled with every seed under every
# option set below, and once with -seed 0; the solver must give the same
# sat/unsat/unknown lines
# in the same order and report no error it does not report on the original
# (errors are compared without their positions). With -unfold, query file q
# alone must hold one check-sat, answered as the original's q-th, with no
# error beyond the original's either, and at most one :status, which must be
# that answer or unknown (a tool reads the first status it finds).
#
# The files of every run stay under WORK_DIR/SCRIPT/. Exits 77 (skipped)
# when the solver is not installed.

set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 SOLVER SCRAMBLER SCRIPTS_DIR WORK_DIR [OPTION...]" >&2
  exit 2
fi
solver=$1
shift
# shellcheck source-path=SCRIPTDIR source=solver.sh
. "$(dirname "$0")/solver.sh"
require_solver

scrambler=$(absolute "$1") scripts=$(absolute "$2") work=$(absolute "$3")
shift 3
extra=("$@")

option_sets=(
  ""
  "-term_annot false"
  "-sort"
  "-scramble_named_annot true -lift_named_annot true"
  "-scramble_symbols true -scramble_named_annot true -sort"
)
unfold_seeds=(1 12345)

rm -rf "$work"
mkdir -p "$work"

# check_output LABEL OUTPUT WANTED: the solver on the scrambled OUTPUT
# answers WANTED and reports no error beyond those of the original.
check_output() {
  local label=$1 output=$2 wanted=$3
  run_solver "$output" "$output.$solver" "$script"
  [ "$answers" = "$wanted" ] || fail "$label: $solver answers '$answers' where the original gets '$wanted'"
  subtract_errors "${original_errors[@]}"
  [ ${#new_errors[@]} -eq 0 ] || fail "$label: $solver reports errors the original does not get: ${new_errors[*]}"
}

# check_status LABEL FILE WANTED: one-line SMT-LIB query FILE names at most
# one status, and that one is WANTED or unknown.
check_status() {
  local label=$1 file=$2 wanted=$3 line
  local -a named=()
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^\(set-info\ :status\ (.*)\)$ ]]; then named+=("${BASH_REMATCH[1]}"); fi
  done <"$file"
  if [ ${#named[@]} -gt 1 ]; then
    fail "$label: ${#named[@]} statuses (${named[*]}) in one query file"
  elif [ ${#named[@]} -eq 1 ] && [ "${named[0]}" != "$wanted" ] && [ "${named[0]}" != unknown ]; then
    fail "$label: the status says ${named[0]} where the answer is $wanted"
  fi
}

# scramble LABEL SCRIPT OUTPUT OPTIONS...: scrambler must take the script.
scramble() {
  local label=$1 script=$2 output=$3
  shift 3
  if ! "$scrambler" "$@" "${extra[@]}" -format smt2 <"$script" >"$output" 2>"$output.err"; then
    fail "$label: scrambler failed: $(summarise "$output.err")"
    return 1
  fi
}

# check_script SCRIPT DIR: every run of one script, its files under DIR.
# After a run where the solver ran out of time the others are not made, to
# keep a fault from costing its time limit hundreds of times.
check_script() {
  local script=$1 dir=$2 name declared original seed options label output unfold_dir q
  local -a wanted files
  name=$(basename "$script" .smt2)
  declared=$(declared_answers "$script")
  if [ -z "$declared" ]; then
    fail "$name: the first line names no answers"
    return
  fi
  run_solver "$script" "$dir/original.$solver"
  original=$answers
  original_errors=("${errors[@]}")
  if [ "$original" != "$declared" ]; then
    fail "$name: $solver answers '$original' on the original, its first line says '$declared'"
    return
  fi

  for seed in 0 "${seeds[@]}"; do
    for options in "${option_sets[@]}"; do
      [ "$seed" = 0 ] && [ -n "$options" ] && continue
      label="$name, -seed $seed${options:+ $options}"
      output=$dir/seed$seed${options// /}.smt2
      # shellcheck disable=SC2086  # the options are words
      scramble "$label" "$script" "$output" -seed "$seed" $options || continue
      check_output "$label" "$output" "$original"
      runs=$((runs + 1))
      if $timed_out; then return; fi
    done
  done

  read -r -a wanted <<<"$original"
  for seed in "${unfold_seeds[@]}"; do
    label="$name, -seed $seed -unfold"
    unfold_dir=$dir/unfold$seed
    mkdir -p "$unfold_dir"
    scramble "$label" "$script" "$unfold_dir/stdout" -seed "$seed" -unfold "$unfold_dir/query" || continue
    files=("$unfold_dir"/query.*.smt2)
    [ -f "${files[0]}" ] || files=()
    if [ ${#files[@]} -ne ${#wanted[@]} ]; then
      fail "$label: ${#files[@]} query files for ${#wanted[@]} check-sat commands"
      continue
    fi
    for q in "${!files[@]}"; do
      check_output "$label, query $((q + 1))" "${files[q]}" "${wanted[q]}"
      check_status "$label, query $((q + 1))" "${files[q]}" "${wanted[q]}"
      queries=$((queries + 1))
      if $timed_out; then return; fi
    done
  done
}

scripts_seen=0 runs=0 queries=0
for script in "$scripts"/*.smt2; do
  [ -f "$script" ] || continue
  scripts_seen=$((scripts_seen + 1))
  dir=$work/$(basename "$script" .smt2)
  mkdir -p "$dir"
  check_script "$script" "$dir"
  if $timed_out; then
    echo "  (the run above took $solver beyond its $solver_seconds s: the other runs of this script are left out)"
  fi
done

[ "$scripts_seen" -gt 0 ] || fail "no scripts in $scripts"
echo "$scripts_seen scripts: $runs scrambled runs and $queries unfolded query files answered by $solver"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures; the files of each run are under $work"
  exit 1
fi
echo "$solver answers every scrambled script as its original"
