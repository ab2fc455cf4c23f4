#!/usr/bin/env bash
# Benchmark of scrambler on large generated scripts (see bench/README.md).
#
#   bench/run.sh [SCRAMBLER [SCRATCH_DIR]]
#
# SCRAMBLER defaults to build/scrambler and SCRATCH_DIR to build-bench/data,
# both under the repository root. Sizes can be lowered for a quick run:
#   BENCH_FLAT_MB (100), BENCH_DEEP_LEVELS (1000000),
#   BENCH_INC_QUERIES (100000), BENCH_INC_SMALL_QUERIES (10000),
#   BENCH_NAMED_ASSERTS (100000),
#   BENCH_UNFOLD_SMALL (5000), BENCH_UNFOLD_LARGE (10000).
# BENCH_SEED (1) is the -seed given to scrambler; BENCH_BUILD_DIR
# (build-bench) is where the bench programs are built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scrambler=${1:-$root/build/scrambler}
data=${2:-$root/build-bench/data}
build=${BENCH_BUILD_DIR:-$root/build-bench}
flat_mb=${BENCH_FLAT_MB:-100}
deep_levels=${BENCH_DEEP_LEVELS:-1000000}
inc_queries=${BENCH_INC_QUERIES:-100000}
inc_small_queries=${BENCH_INC_SMALL_QUERIES:-10000}
named_asserts=${BENCH_NAMED_ASSERTS:-100000}
unfold_small=${BENCH_UNFOLD_SMALL:-5000}
unfold_large=${BENCH_UNFOLD_LARGE:-10000}
seed=${BENCH_SEED:-1}

# Relative paths given on the command line are taken from the current directory.
[[ $scrambler == /* ]] || scrambler=$PWD/$scrambler
[[ $data == /* ]] || data=$PWD/$data
if [[ ! -x $scrambler ]]; then
  echo "bench: no scrambler program at $scrambler (build it first)" >&2
  exit 1
fi
mkdir -p "$data"

echo "Building the bench programs in $build"
if ! { cmake -S "$root/bench" -B "$build" && cmake --build "$build" --parallel; } >"$data/build.log" 2>&1; then
  cat "$data/build.log" >&2
  exit 1
fi
gen=$build/gen_scripts
measure=$build/measure
count_tokens=$build/count_tokens

# generate KIND NUMBER FILE: writes FILE unless an up-to-date copy is there.
generate() {
  local kind=$1 number=$2 file=$3
  if [[ ! -s $file || $gen -nt $file ]]; then
    echo "Generating $(basename "$file")"
    "$gen" "$kind" "$file.tmp" "$number"
    mv "$file.tmp" "$file"
  fi
}

flat=$data/flat-${flat_mb}MB.smt2
deep=$data/deep-$deep_levels.smt2
incremental=$data/incremental-$inc_queries.smt2
incremental_small=$data/incremental-$inc_small_queries.smt2
named=$data/named-$named_asserts.smt2
unfold_small_input=$data/incremental-$unfold_small.smt2
unfold_large_input=$data/incremental-$unfold_large.smt2
generate flat "$flat_mb" "$flat"
generate deep "$deep_levels" "$deep"
generate incremental "$inc_queries" "$incremental"
generate incremental "$inc_small_queries" "$incremental_small"
generate named "$named_asserts" "$named"
generate incremental "$unfold_small" "$unfold_small_input"
generate incremental "$unfold_large" "$unfold_large_input"

# run INPUT COMMAND...: runs the command on INPUT, output discarded, and sets
# wall (seconds), rss_kb (peak RSS in KiB) and status. The command's standard
# error is kept in $data/stderr.txt.
run() {
  local input=$1 result
  shift
  if ! result=$("$measure" "$input" "$@" 2>"$data/stderr.txt"); then
    cat "$data/stderr.txt" >&2
    exit 1
  fi
  read -r wall rss_kb status <<<"$result"
}

# figures BYTES: "WALL s  MB/s  RSS MB" for the last run.
figures() {
  awk -v w="$wall" -v b="$1" -v r="$rss_kb" \
    'BEGIN { printf "%7.3f s %8.1f MB/s %8.1f MB", w, (w > 0 ? b / w / 1e6 : 0), r / 1024 }'
}

failures=0
# scrambler_run FILE: runs scrambler with the fixed seed on FILE; on failure
# says so and counts it.
scrambler_run() {
  run "$1" "$scrambler" -seed "$seed"
  if [[ $status != 0 ]]; then
    echo "bench: scrambler failed on $(basename "$1") with status $status: $(head -n 1 "$data/stderr.txt")" >&2
    failures=$((failures + 1))
  fi
}

echo
echo "Per file: wall time, throughput (MB = 10^6 bytes of input) and peak RSS;"
echo "scrambler runs with -seed $seed, every output goes to /dev/null."
printf '%-28s %9s %12s | %-37s | %-37s | %-37s | %-37s\n' \
  file size tokens scrambler cat "wc -w" count_tokens
declare -A scrambler_status scrambler_wall scrambler_rss count_tokens_wall
for file in "$flat" "$deep" "$incremental" "$named"; do
  bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null # into the page cache before anything is timed
  "$count_tokens" <"$file" >"$data/tokens.txt"
  line=$(printf '%-28s %6.1f MB %12s' "$(basename "$file")" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(cat "$data/tokens.txt")")
  scrambler_run "$file"
  if [[ $status == 0 ]]; then
    line+=" | $(figures "$bytes")"
  else
    line+=" | $(printf '%-37s' "failed, status $status")"
  fi
  scrambler_status[$file]=$status scrambler_wall[$file]=$wall scrambler_rss[$file]=$rss_kb
  run "$file" cat
  line+=" | $(figures "$bytes")"
  run "$file" wc -w
  line+=" | $(figures "$bytes")"
  run "$file" "$count_tokens"
  line+=" | $(figures "$bytes")"
  count_tokens_wall[$file]=$wall
  echo "$line"
done

echo
if [[ ${scrambler_status[$flat]} == 0 ]]; then
  awk -v s="${scrambler_wall[$flat]}" -v c="${count_tokens_wall[$flat]}" -v r="${scrambler_rss[$flat]}" 'BEGIN {
    printf "Flat script: scrambler %.3f s / count_tokens %.3f s = %.1f (target at most 10); scrambler peak RSS %.1f MB\n",
      s, c, s / c, r / 1024 }'
else
  echo "Flat script: no ratio, scrambler failed"
fi

scrambler_run "$incremental_small"
if [[ $status == 0 && ${scrambler_status[$incremental]} == 0 ]]; then
  awk -v n1="$inc_small_queries" -v r1="$rss_kb" -v n2="$inc_queries" -v r2="${scrambler_rss[$incremental]}" 'BEGIN {
    printf "Incremental peak RSS: %d queries %.1f MB, %d queries %.1f MB, ratio %.2f (target: about 1)\n",
      n1, r1 / 1024, n2, r2 / 1024, r2 / r1 }'
else
  echo "Incremental peak RSS: no comparison, scrambler failed"
fi

# Unfolding: one file per query into a fresh directory. The option may not
# work in every build, so a failure is reported and the bench goes on.
unfold_dir=$data/unfold
unfold_walls=()
for input in "$unfold_small_input" "$unfold_large_input"; do
  queries=$(grep -c '^(check-sat)$' "$input")
  rm -rf "$unfold_dir"
  mkdir -p "$unfold_dir"
  run "$input" "$scrambler" -seed "$seed" -unfold "$unfold_dir/q"
  written=$(find "$unfold_dir" -name 'q.*.smt2' | wc -l)
  if [[ $status != 0 ]]; then
    echo "Unfolding $queries queries failed with status $status: $(head -n 1 "$data/stderr.txt")"
  elif [[ $written != "$queries" ]]; then
    echo "Unfolding $queries queries wrote $written files instead of $queries"
  else
    printf 'Unfolding %d queries: %.3f s, peak RSS %.1f MB\n' "$queries" "$wall" "$(awk -v r="$rss_kb" 'BEGIN { print r / 1024 }')"
    unfold_walls+=("$wall")
  fi
done
rm -rf "$unfold_dir"
if [[ ${#unfold_walls[@]} == 2 ]]; then
  awk -v a="${unfold_walls[0]}" -v b="${unfold_walls[1]}" -v n1="$unfold_small" -v n2="$unfold_large" 'BEGIN {
    printf "Unfolding time ratio %d / %d queries: %.2f (target at most 2.2)\n", n2, n1, b / a }'
else
  echo "Unfolding time ratio: not available"
fi

if ((failures > 0)); then
  echo "bench: scrambler failed on $failures run(s)" >&2
  exit 1
fi
