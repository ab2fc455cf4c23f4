#!/usr/bin/env bash
# The two notations say the same: reading the SMT-LIB output of a run again
# with -seed 0, which permutes, shuffles and flips nothing, gives the term
# output of the same run.
#
#   round_trip.sh SCRAMBLER GEN_SCRIPTS SOURCE_DIR WORK_DIR
#
#   scrambler ARGS -format smt2 < in | scrambler -seed 0  ==  scrambler ARGS < in
#
# byte for byte, for every tests/golden/*/input.smt2 and examples/*.smt2
# and small generated scripts of each bench kind, under several option
# sets; with -unfold the same holds query file by query file, and the
# lines on standard output are those of the term run. A run that fails
# must fail in both notations with the same status and message; it has no
# output to read again.
set -euo pipefail

if (($# != 4)); then
  echo "usage: $0 SCRAMBLER GEN_SCRIPTS SOURCE_DIR WORK_DIR" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac }
scrambler=$(absolute "$1") gen_scripts=$(absolute "$2") source_dir=$(absolute "$3") work=$(absolute "$4")

option_sets=(
  "-seed 1"
  "-seed 7 -sort"
  "-seed 12345 -term_annot false"
  "-seed 3 -scramble_named_annot true"
  "-seed 5 -lift_named_annot true"
  "-seed 9 -lift_named_annot true -scramble_named_annot true"
  "-seed 11 -term_annot false -lift_named_annot true -sort"
  "-seed 0"
  "-seed 2 -full_syntax true"
  "-seed 8 -full_syntax true -term_annot false -scramble_named_annot true -lift_named_annot true -sort"
)
unfold_option_sets=("-seed 1" "-seed 4 -term_annot false -scramble_named_annot true" "-seed 6 -full_syntax true")

# Inputs for which the round trip cannot hold, and why. (None so far: a
# case goes here only for a reason of the notation itself.)
declare -A not_comparable=()

rm -rf "$work" && mkdir -p "$work/inputs" "$work/runs"
cd "$work"

inputs=()
for file in "$source_dir"/tests/golden/*/input.smt2 "$source_dir"/examples/*.smt2; do
  [[ -f $file ]] || continue
  name=$(basename "$(dirname "$file")")
  [[ $file == */examples/* ]] && name=example_$(basename "$file" .smt2)
  inputs+=("$name=$file")
done
generated=(
  "flat 1" "flat_bv 1" "deep_not 20000" "deep_let 20000" "incremental 300" "named 300" "tiny 3000"
)
for entry in "${generated[@]}"; do
  read -r kind number <<<"$entry"
  "$gen_scripts" "$kind" "inputs/$kind.smt2" "$number"
  inputs+=("generated_$kind=$work/inputs/$kind.smt2")
done

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check_input NAME INPUT: every run of one input, in a folder of its own;
# prints its failures and ends with a line of its counts.
check_input() {
  local name=$1 input=$2 options what prolog_status smt2_status files step i file query
  local failures=0 compared=0 refused=0
  local -a args again
  mkdir -p "$work/runs/$name"
  cd "$work/runs/$name"
  for options in "${option_sets[@]}"; do
    read -ra args <<<"$options"
    again=(-seed 0)
    [[ $options == *"-full_syntax true"* ]] && again+=(-full_syntax true)
    what="$name with $options"
    set +e
    "$scrambler" "${args[@]}" <"$input" >prolog.out 2>prolog.err
    prolog_status=$?
    "$scrambler" "${args[@]}" -format smt2 <"$input" >smt2.out 2>smt2.err
    smt2_status=$?
    set -e
    if ((prolog_status != smt2_status)) || ! cmp -s prolog.err smt2.err; then
      fail "$what: status $prolog_status and $smt2_status, messages '$(head -c 200 prolog.err)' and '$(head -c 200 smt2.err)'"
      continue
    fi
    if ((prolog_status != 0)); then
      refused=$((refused + 1))
      continue
    fi
    if ! "$scrambler" "${again[@]}" <smt2.out >again.out 2>again.err; then
      fail "$what: the SMT-LIB output is refused: $(head -c 200 again.err)"
      continue
    fi
    if ! cmp -s prolog.out again.out; then
      fail "$what: read again, the SMT-LIB output gives other terms: $(cmp prolog.out again.out | head -n 1)"
      continue
    fi
    compared=$((compared + 1))
  done

  for options in "${unfold_option_sets[@]}"; do
    read -ra args <<<"$options"
    again=(-seed 0)
    [[ $options == *"-full_syntax true"* ]] && again+=(-full_syntax true)
    what="$name with -unfold and $options"
    rm -rf prolog smt2 && mkdir prolog smt2
    set +e
    (cd prolog && "$scrambler" "${args[@]}" -unfold q <"$input" >../prolog.out 2>../prolog.err)
    prolog_status=$?
    (cd smt2 && "$scrambler" "${args[@]}" -unfold q -format smt2 <"$input" >../smt2.out 2>../smt2.err)
    smt2_status=$?
    set -e
    if ((prolog_status != smt2_status)) || ! cmp -s prolog.err smt2.err || ! cmp -s prolog.out smt2.out; then
      fail "$what: the runs differ in status ($prolog_status, $smt2_status), messages or lines written"
      continue
    fi
    ((prolog_status == 0)) || continue
    if [[ $(ls prolog) != $(ls smt2) ]]; then
      fail "$what: other query files"
      continue
    fi
    # Thousands of query files would take a process each: of a large
    # unfolding, every step-th file is read again.
    files=(prolog/*)
    step=$(((${#files[@]} + 29) / 30))
    for ((i = 0; i < ${#files[@]}; i += step)); do
      file=${files[i]}
      [[ -e $file ]] || continue
      query=$(basename "$file")
      if ! "$scrambler" "${again[@]}" <"smt2/$query" >again.out 2>again.err || ! cmp -s "$file" again.out; then
        fail "$what: query file $query read again differs: $(head -c 200 again.err)"
        break
      fi
    done
    compared=$((compared + 1))
  done
  echo "counts $compared $refused $failures"
}

# The inputs are checked in parallel, as many at a time as there are cores.
jobs=$(nproc)
running=0
for entry in "${inputs[@]}"; do
  name=${entry%%=*} input=${entry#*=}
  if [[ -n ${not_comparable[$name]:-} ]]; then
    echo "$name: not compared: ${not_comparable[$name]}"
    continue
  fi
  check_input "$name" "$input" >"$work/runs/$name.log" 2>&1 &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

compared=0 refused=0 failures=0
for entry in "${inputs[@]}"; do
  name=${entry%%=*}
  log=$work/runs/$name.log
  [[ -f $log ]] || continue
  grep -v '^counts ' "$log" || true
  if ! counts=$(grep '^counts ' "$log"); then
    echo "FAIL: $name: the checks of this input ended early"
    failures=$((failures + 1))
    continue
  fi
  read -r _ c r f <<<"$counts"
  compared=$((compared + c)) refused=$((refused + r)) failures=$((failures + f))
done

echo "$compared runs compared, $refused refused alike in both notations, $failures failures"
((failures == 0))
