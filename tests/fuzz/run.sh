#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR (make fuzz builds them there).
#
#   tests/fuzz/run.sh BUILD_DIR [SECONDS [JOBS]]
#
# scrambler_fuzz, the whole program, gets 17/20 of SECONDS (300 by
# default), and names_fuzz, the names-file reader of -core, and tree_fuzz,
# the readers of scrambler-tree's record and of unscramble-names, half of
# the rest each, at least 5 s each. With JOBS above 1 each target fuzzes in that many
# processes at once (libFuzzer's -fork). The corpora grow in
# BUILD_DIR/corpus/, seeded from the golden inputs and examples the first
# time; a reproducer of each finding is saved in BUILD_DIR/findings/.
# Prints the executions and executions per second of each target, and
# exits with 1 when anything was found.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
seconds=${2:-300}
jobs=${3:-1}
findings=$build/findings
mkdir -p "$build/corpus/scrambler" "$build/corpus/names" "$build/corpus/tree" "$findings"

# The script target's inputs begin with three bytes of options (see
# scrambler_fuzz.cc); each seed comes with a few of them.
if [[ -z $(ls -A "$build/corpus/scrambler") ]]; then
  n=0
  for input in "$root"/tests/golden/*/input.smt2 "$root"/examples/*.smt2; do
    for options in '\x00\x07\x00' '\x05\x13\x01' '\x48\x21\x00' '\x9a\x05\x03' '\xd9\x16\x00' '\x00\x87\x00' \
      '\x9b\x85\x00' '\x58\xa1\x01' '\x00\x47\x03' '\x9a\xc5\x00' '\x0c\x2a\x01'; do
      n=$((n + 1))
      { printf "$options"; cat "$input"; } >"$build/corpus/scrambler/seed$n"
    done
  done
fi
if [[ -z $(ls -A "$build/corpus/names") ]]; then
  n=0
  for names in "$root"/tests/golden/*/files/*; do
    [[ -f $names ]] || continue
    n=$((n + 1))
    cp "$names" "$build/corpus/names/seed$n"
  done
  printf 'unsat\n(a b c)\n' >"$build/corpus/names/seed0"
fi

if [[ -z $(ls -A "$build/corpus/tree") ]]; then
  printf '$abcde\tx\n$b2345\t|a b|\nis-$abcde\tis-x\n\0((is-$abcde $b2345) $b2345!val!0 @$b2345_1 "$abcde" ; $abcde\n)' \
    >"$build/corpus/tree/seed0"
  printf '# record\nseed 7 (from the clock)\n-seed 0\n-format smt2\n--core-dir /a\\ b\n' >"$build/corpus/tree/seed1"
fi

found=0
# fuzz TARGET SECONDS
fuzz() {
  local target=$1 time=$2 log=$build/$1.log status
  local fork=()
  ((jobs > 1)) && fork=(-fork="$jobs")
  "$build/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/tests/fuzz/smtlib.dict" -artifact_prefix="$findings/$target-" "${fork[@]}" \
    "$build/corpus/${target%_fuzz}" >"$log" 2>&1
  status=$?
  local runs rate line elapsed=$time
  if ((jobs > 1)); then
    # -fork's own progress lines count every job's executions; the final
    # statistics in its log are those of one job.
    line=$(grep -E '^#[0-9]+: cov' "$log" | tail -n 1)
    runs=${line%%:*}
    runs=${runs#\#}
    elapsed=$(sed -n 's/.* time: \([0-9]*\)s.*/\1/p' <<<"$line")
    [[ -n $elapsed && $elapsed != 0 ]] || elapsed=$time
    rate=$(awk -v r="${runs:-0}" -v t="$elapsed" 'BEGIN { printf "%d", r / t }')
  else
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  fi
  echo "$target: ${runs:-?} executions in about $elapsed s, ${rate:-?} per second ($(ls "$build/corpus/${target%_fuzz}" | wc -l) inputs in the corpus)"
  if ((status != 0)) || ls "$findings/$target-"* >/dev/null 2>&1; then
    echo "$target: FOUND something (status $status); reproducers in $findings, log in $log" >&2
    grep -E -m 5 'finding:|ERROR: |SUMMARY' "$log" >&2
    found=1
  fi
}

main_time=$((seconds * 17 / 20))
((main_time < 5)) && main_time=5
names_time=$(((seconds - main_time) / 2))
((names_time < 5)) && names_time=5
fuzz scrambler_fuzz "$main_time"
fuzz names_fuzz "$names_time"
fuzz tree_fuzz "$names_time"
exit $found
