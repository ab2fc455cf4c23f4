#!/usr/bin/env bash
# Benchmark of scrambler on large generated scripts, and of scrambler-tree on
# generated libraries of scripts (see bench/README.md).
#
#   bench/run.sh [SCRAMBLER [SCRATCH_DIR]]
#
# SCRAMBLER defaults to build/scrambler and SCRATCH_DIR to build-bench/data,
# both under the repository root. Sizes can be lowered for a quick run:
#   BENCH_FLAT_SMALL_MB (10), BENCH_FLAT_MB (100), BENCH_FLAT_LARGE_MB
#   (1000, run only with BENCH_LARGE=1), BENCH_FLAT_BV_MB (100),
#   BENCH_DEEP_LEVELS (1000000, the default of the next two),
#   BENCH_DEEP_NOT_LEVELS, BENCH_DEEP_LET_LEVELS,
#   BENCH_INC_QUERIES (600000), BENCH_INC_SMALL_QUERIES (60000),
#   BENCH_NAMED_ASSERTS (100000),
#   BENCH_UNFOLD_SMALL (5000), BENCH_UNFOLD_LARGE (10000),
#   BENCH_TINY_COMMANDS (10000000), BENCH_STREAM_QUERIES (7700000, about
#   2 GB streamed through a pipe; 0 leaves that run out),
#   BENCH_LIBRARY_FILES (100000 small scripts, in files / 100 folders),
#   BENCH_LARGE_LIBRARY_FILES (200 large scripts) and BENCH_LARGE_LIBRARY_MB
#   (2500, their total size). BENCH_LIBRARY=0 leaves both libraries out.
# BENCH_JOBS (nproc): the runs at a time on the libraries.
# BENCH_REPEAT (3): each script's programs, and each library's four runs
# (cat, one scrambler per file, scrambler-tree, its shards), run this many times in
# turn, and the fastest time of each counts (a shared machine is noisy).
# BENCH_SOLVERS=0 leaves out z3 and cvc5 even when they are on PATH.
# BENCH_SEED (1) is the -seed given to scrambler; BENCH_BUILD_DIR
# (build-bench) is where the bench programs are built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scrambler=${1:-$root/build/scrambler}
data=${2:-$root/build-bench/data}
build=${BENCH_BUILD_DIR:-$root/build-bench}
flat_small_mb=${BENCH_FLAT_SMALL_MB:-10}
flat_mb=${BENCH_FLAT_MB:-100}
flat_large_mb=${BENCH_FLAT_LARGE_MB:-1000}
large=${BENCH_LARGE:-0}
flat_bv_mb=${BENCH_FLAT_BV_MB:-100}
deep_levels=${BENCH_DEEP_LEVELS:-1000000}
deep_not_levels=${BENCH_DEEP_NOT_LEVELS:-$deep_levels}
deep_let_levels=${BENCH_DEEP_LET_LEVELS:-$deep_levels}
inc_queries=${BENCH_INC_QUERIES:-600000}
inc_small_queries=${BENCH_INC_SMALL_QUERIES:-60000}
named_asserts=${BENCH_NAMED_ASSERTS:-100000}
unfold_small=${BENCH_UNFOLD_SMALL:-5000}
unfold_large=${BENCH_UNFOLD_LARGE:-10000}
tiny_commands=${BENCH_TINY_COMMANDS:-10000000}
stream_queries=${BENCH_STREAM_QUERIES:-7700000}
library=${BENCH_LIBRARY:-1}
library_files=${BENCH_LIBRARY_FILES:-100000}
large_library_files=${BENCH_LARGE_LIBRARY_FILES:-200}
large_library_mb=${BENCH_LARGE_LIBRARY_MB:-2500}
jobs=${BENCH_JOBS:-$(nproc)}
solvers=${BENCH_SOLVERS:-1}
repeat=${BENCH_REPEAT:-3}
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
if ! { cmake -S "$root/bench" -B "$build" && cmake --build "$build" --parallel &&
  ctest --test-dir "$build" --output-on-failure; } >"$data/build.log" 2>&1; then
  cat "$data/build.log" >&2
  exit 1
fi
# The program's own scanner alone, when it was built beside the program
# (make bench builds it: target scan_tokens).
scan_tokens=$(dirname "$scrambler")/scan_tokens
[[ -x $scan_tokens ]] || scan_tokens=""
gen=$build/gen_scripts
measure=$build/measure
count_tokens=$build/count_tokens
run_each=$build/run_each
classify_tokens=$build/classify_tokens

# generate KIND NUMBER FILE: writes FILE unless an up-to-date copy is there.
generate() {
  local kind=$1 number=$2 file=$3
  if [[ ! -s $file || $gen -nt $file ]]; then
    echo "Generating $(basename "$file")"
    "$gen" "$kind" "$file.tmp" "$number"
    mv "$file.tmp" "$file"
  fi
}

flat_small=$data/flat-${flat_small_mb}MB.smt2
flat=$data/flat-${flat_mb}MB.smt2
flat_large=""
[[ $large == 0 ]] || flat_large=$data/flat-${flat_large_mb}MB.smt2
flat_bv=$data/flat_bv-${flat_bv_mb}MB.smt2
deep_not=$data/deep_not-$deep_not_levels.smt2
deep_let=$data/deep_let-$deep_let_levels.smt2
incremental=$data/incremental-$inc_queries.smt2
incremental_small=$data/incremental-$inc_small_queries.smt2
named=$data/named-$named_asserts.smt2
tiny=$data/tiny-$tiny_commands.smt2
unfold_small_input=$data/incremental-$unfold_small.smt2
unfold_large_input=$data/incremental-$unfold_large.smt2
generate flat "$flat_small_mb" "$flat_small"
generate flat "$flat_mb" "$flat"
[[ -z $flat_large ]] || generate flat "$flat_large_mb" "$flat_large"
generate flat_bv "$flat_bv_mb" "$flat_bv"
generate deep_not "$deep_not_levels" "$deep_not"
generate deep_let "$deep_let_levels" "$deep_let"
generate incremental "$inc_queries" "$incremental"
generate incremental "$inc_small_queries" "$incremental_small"
generate named "$named_asserts" "$named"
generate tiny "$tiny_commands" "$tiny"
generate incremental "$unfold_small" "$unfold_small_input"
generate incremental "$unfold_large" "$unfold_large_input"

# generate_library KIND FOLDER NUMBER [MB]: writes FOLDER unless an
# up-to-date one is there; into a temporary name first, so that a folder
# under the final name is always whole.
generate_library() {
  local kind=$1 folder=$2
  shift 2
  if [[ ! -d $folder || $gen -nt $folder ]]; then
    echo "Generating $(basename "$folder")"
    rm -rf "$folder.tmp"
    "$gen" "$kind" "$folder.tmp" "$@"
    rm -rf "$folder"
    mv "$folder.tmp" "$folder"
    touch "$folder"
  fi
}

small_library=$data/library-$library_files
large_library=$data/large_library-$large_library_files-${large_library_mb}MB
if [[ $library != 0 ]]; then
  generate_library library "$small_library" "$library_files"
  generate_library large_library "$large_library" "$large_library_files" "$large_library_mb"
fi

# The solvers read the flat scripts without their check-sat, so that they
# only parse and assert.
solver_names=()
if [[ $solvers != 0 ]]; then
  for solver in z3 cvc5; do
    if command -v "$solver" >/dev/null; then solver_names+=("$solver"); fi
  done
fi
if ((${#solver_names[@]} > 0)); then
  for file in "$flat" "$flat_bv"; do
    if [[ ! -s ${file%.smt2}.nocheck.smt2 || $file -nt ${file%.smt2}.nocheck.smt2 ]]; then
      echo "Writing $(basename "${file%.smt2}.nocheck.smt2")"
      grep -v '^(check-sat)$' "$file" >"${file%.smt2}.nocheck.smt2.tmp" || true
      mv "${file%.smt2}.nocheck.smt2.tmp" "${file%.smt2}.nocheck.smt2"
    fi
  done
fi

# run [-o OUT_FILE] INPUT COMMAND...: runs the command on INPUT, output
# discarded (or written to OUT_FILE), and sets wall (seconds), rss_kb (peak
# RSS in KiB) and status. The command's standard error is kept in
# $data/stderr.txt.
run() {
  local result
  if ! result=$("$measure" "$@" 2>"$data/stderr.txt"); then
    cat "$data/stderr.txt" >&2
    exit 1
  fi
  read -r wall rss_kb status <<<"$result"
}

# target VALUE LIMIT: "VALUE (<= LIMIT yes|NO)", or "VALUE" with no limit.
target() {
  awk -v v="$1" -v t="$2" 'BEGIN {
    if (t == "") printf "%6.2f", v
    else printf "%6.2f (<= %s %s)", v, t, (v <= t + 0 ? "yes" : "NO") }'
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
echo "Per file, in one run: scrambler -seed $seed, then classify_tokens (the speed"
echo "reference), then count_tokens (bare reading), $repeat times in turn, the fastest"
echo "time of each counting; every output goes to /dev/null, the file is read once"
echo "beforehand so it is in the page cache."
echo "time ratio = scrambler / classify_tokens wall time; RSS/input = scrambler peak"
echo "RSS / file size. MB = 10^6 bytes of input, RSS in MiB. scanner: the program's"
echo "own scanner alone (scan_tokens), for where the time goes."
printf '%-28s %8s %11s | %9s %9s | %10s | %9s | %9s | %-19s | %s\n' \
  file "size MB" tokens "scrambler" "RSS MiB" classify "count" "scanner" "time ratio" "RSS/input"
declare -A scrambler_status scrambler_rss time_ratio
# Each script with the time and RSS targets of its kind (empty: none).
# The flat scripts of three sizes are judged together below, by the time
# ratio on the middle one and by how it grows with the size.
scripts=("$flat_small||" "$flat|2.5|1.6")
[[ -z $flat_large ]] || scripts+=("$flat_large||")
scripts+=(
  "$flat_bv|4|1.6"
  "$deep_not|10|8" "$deep_let|5|4"
  "$incremental|4|" "$incremental_small|4|"
  "$named||"
  "$tiny||"
)
for entry in "${scripts[@]}"; do
  IFS='|' read -r file time_target rss_target <<<"$entry"
  name=$(basename "$file" .smt2)
  bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null # into the page cache before anything is timed
  s_wall="" s_rss=0 c_wall="" t_wall="" n_wall=""
  for ((round = 0; round < repeat; ++round)); do
    scrambler_run "$file"
    s_status=$status
    ((rss_kb > s_rss)) && s_rss=$rss_kb
    s_wall=$(awk -v a="$s_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    run -o "$data/$name.classify.txt" "$file" "$classify_tokens"
    c_wall=$(awk -v a="$c_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    run -o "$data/$name.count.txt" "$file" "$count_tokens"
    t_wall=$(awk -v a="$t_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    if [[ -n $scan_tokens ]]; then
      run "$file" "$scan_tokens"
      n_wall=$(awk -v a="$n_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    fi
    [[ $s_status == 0 ]] || break
  done
  scrambler_status[$file]=$s_status scrambler_rss[$file]=$s_rss
  time_ratio[$file]=$(awk -v s="$s_wall" -v c="$c_wall" 'BEGIN { print s / c }')
  line=$(printf '%-28s %8.1f %11s' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(cat "$data/$name.count.txt")")
  if [[ $s_status == 0 ]]; then
    line+=$(printf ' | %7.3f s %9.1f' "$s_wall" "$(awk -v r="$s_rss" 'BEGIN { print r / 1024 }')")
  else
    line+=$(printf ' | %-19s' "failed, status $s_status")
  fi
  line+=$(printf ' | %8.3f s | %7.3f s' "$c_wall" "$t_wall")
  if [[ -n $n_wall ]]; then
    line+=$(printf ' | %7.3f s' "$n_wall")
  else
    line+=$(printf ' | %9s' "-")
  fi
  if [[ $s_status == 0 ]]; then
    line+=$(printf ' | %-19s | %s' \
      "$(target "${time_ratio[$file]}" "$time_target")" \
      "$(target "$(awk -v r="$s_rss" -v b="$bytes" 'BEGIN { print r * 1024 / b }')" "$rss_target")")
  fi
  echo "$line"
  # The solvers on the flat scripts, one run each, right after the tokenizers.
  if [[ $file == "$flat" || $file == "$flat_bv" ]]; then
    nocheck=${file%.smt2}.nocheck.smt2
    for solver in "${solver_names[@]}"; do
      cat "$nocheck" >/dev/null
      if [[ $solver == z3 ]]; then
        run -o "$data/$name.$solver.txt" /dev/null z3 -smt2 "$nocheck"
        how="z3 -smt2 FILE"
      else
        run -o "$data/$name.$solver.txt" /dev/null cvc5 --parse-only "$nocheck"
        how="cvc5 --parse-only FILE"
      fi
      note=""
      if [[ $status != 0 ]] || grep -qi error "$data/$name.$solver.txt" "$data/stderr.txt"; then
        note=", status $status: $(cat "$data/$name.$solver.txt" "$data/stderr.txt" | head -n 1)"
      fi
      printf '  %-54s %7.3f s %9.1f MiB  %.1f x classify_tokens%s\n' \
        "$how, check-sat removed, one run:" "$wall" \
        "$(awk -v r="$rss_kb" 'BEGIN { print r / 1024 }')" \
        "$(awk -v s="$wall" -v c="$c_wall" 'BEGIN { print s / c }')" "$note"
    done
  fi
done

# How the time ratio on the flat scripts grows with their size: reading
# must stay linear, and the middle size has its own target.
echo
line="Flat scripts, time ratio by size:"
for file in "$flat_small" "$flat" "$flat_large"; do
  [[ -n $file ]] || continue
  if [[ ${scrambler_status[$file]} == 0 ]]; then
    line+=$(printf ' %s %.2f,' "$(basename "$file" .smt2)" "${time_ratio[$file]}")
  else
    line+=" $(basename "$file" .smt2) failed,"
  fi
done
echo "${line%,}"
if [[ -z $flat_large ]]; then
  echo "  ${flat_large_mb} MB / ${flat_small_mb} MB: not run (BENCH_LARGE=1 runs the ${flat_large_mb} MB script)"
elif [[ ${scrambler_status[$flat_small]} == 0 && ${scrambler_status[$flat_large]} == 0 ]]; then
  echo "  ${flat_large_mb} MB / ${flat_small_mb} MB: $(target "$(awk -v l="${time_ratio[$flat_large]}" -v s="${time_ratio[$flat_small]}" 'BEGIN { print l / s }')" 1.15)"
fi
if [[ ${scrambler_status[$flat]} == 0 ]]; then
  echo "  at ${flat_mb} MB: $(target "${time_ratio[$flat]}" 2.5)"
fi

# The two notations on the same scripts, and the reader of the whole
# language on these classic ones, in turn, the fastest of each (the
# largest flat script left out: it would take minutes).
echo
echo "Both notations, scrambler -seed $seed -format prolog and -format smt2, and"
echo "-format prolog -full_syntax true, each the fastest of $repeat runs in turn"
echo "(ratios = smt2 / prolog and full / prolog wall time):"
printf '%-28s | %9s | %9s | %9s | %-19s | %s\n' file prolog smt2 full "smt2 ratio" "full ratio"
for entry in "${scripts[@]}"; do
  file=${entry%%|*}
  [[ ${scrambler_status[$file]} == 0 && $file != "$flat_large" ]] || continue
  p_wall="" m_wall="" f_wall=""
  for ((round = 0; round < repeat; ++round)); do
    run "$file" "$scrambler" -seed "$seed" -format prolog
    p_wall=$(awk -v a="$p_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    run "$file" "$scrambler" -seed "$seed" -format smt2
    m_status=$status
    m_wall=$(awk -v a="$m_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    run "$file" "$scrambler" -seed "$seed" -format prolog -full_syntax true
    f_status=$status
    f_wall=$(awk -v a="$f_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    if [[ $m_status != 0 || $f_status != 0 ]]; then
      echo "bench: scrambler failed on $(basename "$file") with -format smt2 ($m_status) or -full_syntax true ($f_status)" >&2
      failures=$((failures + 1))
      continue 2
    fi
  done
  printf '%-28s | %7.3f s | %7.3f s | %7.3f s | %-19s | %s\n' "$(basename "$file" .smt2)" \
    "$p_wall" "$m_wall" "$f_wall" \
    "$(target "$(awk -v m="$m_wall" -v p="$p_wall" 'BEGIN { print m / p }')" 1)" \
    "$(target "$(awk -v f="$f_wall" -v p="$p_wall" 'BEGIN { print f / p }')" 1.05)"
done

# Declared names disguised: the flat scripts with -scramble_symbols true
# against the same runs without it, time and peak RSS.
echo
echo "Declared names disguised, scrambler -seed $seed -scramble_symbols true against the"
echo "same run without it, each the fastest of $repeat runs in turn (ratios = with / without):"
printf '%-28s | %9s | %9s | %9s | %9s | %-19s | %s\n' file without with "RSS MiB" "RSS with" "time ratio" "RSS ratio"
for file in "$flat" "$flat_bv"; do
  [[ ${scrambler_status[$file]} == 0 ]] || continue
  p_wall="" d_wall="" p_rss=0 d_rss=0
  for ((round = 0; round < repeat; ++round)); do
    run "$file" "$scrambler" -seed "$seed"
    p_wall=$(awk -v a="$p_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    ((rss_kb > p_rss)) && p_rss=$rss_kb
    run "$file" "$scrambler" -seed "$seed" -scramble_symbols true
    if [[ $status != 0 ]]; then
      echo "bench: scrambler failed on $(basename "$file") with -scramble_symbols true ($status)" >&2
      failures=$((failures + 1))
      continue 2
    fi
    d_wall=$(awk -v a="$d_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
    ((rss_kb > d_rss)) && d_rss=$rss_kb
  done
  printf '%-28s | %7.3f s | %7.3f s | %9.1f | %9.1f | %-19s | %s\n' "$(basename "$file" .smt2)" \
    "$p_wall" "$d_wall" "$(awk -v r="$p_rss" 'BEGIN { print r / 1024 }')" "$(awk -v r="$d_rss" 'BEGIN { print r / 1024 }')" \
    "$(target "$(awk -v d="$d_wall" -v p="$p_wall" 'BEGIN { print d / p }')" 1.3)" \
    "$(target "$(awk -v d="$d_rss" -v p="$p_rss" 'BEGIN { print d / p }')" 1.2)"
done

echo
if [[ ${scrambler_status[$incremental_small]} == 0 && ${scrambler_status[$incremental]} == 0 ]]; then
  awk -v n1="$inc_small_queries" -v r1="${scrambler_rss[$incremental_small]}" \
    -v n2="$inc_queries" -v r2="${scrambler_rss[$incremental]}" 'BEGIN {
    printf "Incremental peak RSS: %d queries %.1f MiB, %d queries %.1f MiB, ratio %.2f (target: about 1)\n",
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
    printf 'Unfolding %d queries: %.3f s, peak RSS %.1f MiB\n' "$queries" "$wall" "$(awk -v r="$rss_kb" 'BEGIN { print r / 1024 }')"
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

# An incremental script of about 2 GB, never on disk: generated into a pipe
# that scrambler reads; its peak RSS must stay that of the small ones.
if ((stream_queries > 0)); then
  if result=$("$gen" incremental /dev/stdout "$stream_queries" | "$measure" /dev/stdin "$scrambler" -seed "$seed" 2>"$data/stderr.txt"); then
    read -r wall rss_kb status <<<"$result"
    awk -v q="$stream_queries" -v w="$wall" -v r="$rss_kb" -v s="${scrambler_rss[$incremental_small]:-0}" 'BEGIN {
      printf "Streaming %d queries (about %.1f GB) through a pipe: %.3f s, peak RSS %.1f MiB (%.2f x the %s-query file)\n",
        q, q * 260 / 1e9, w, r / 1024, (s > 0 ? r / s : 0), "small" }'
  else
    echo "Streaming through a pipe failed: $(head -n 1 "$data/stderr.txt")"
  fi
fi

# ------------------------------------------------------------- libraries --

# The tree program built beside the program under test.
tree=$(dirname "$scrambler")/scrambler-tree
shards=4

# output_sums FOLDER FILE: the md5 sum of every output under FOLDER, by
# path, sorted, into FILE.
output_sums() {
  (cd "$1" && find . -name '*.pl' -print0 | xargs -0 -r -P "$jobs" -n 100 md5sum) | LC_ALL=C sort -k 2 >"$2"
}

# fastest A B: the smaller of two times, B alone when A is empty.
fastest() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# rate LABEL WALL FILES BYTES: one line of a library's table.
rate() {
  if [[ -z $2 ]]; then
    printf '  %-8s | %9s |\n' "$1" failed
  else
    awk -v l="$1" -v w="$2" -v f="$3" -v b="$4" \
      'BEGIN { printf "  %-8s | %7.3f s | %9.0f | %7.1f\n", l, w, f / w, b / 1e6 / w }'
  fi
}

# time_library NAME FOLDER TREE_CAT_TARGET TREE_DIRECT_TARGET: times cat,
# the direct runs and the tree on the scripts of FOLDER and prints them.
time_library() {
  local name=$1 lib=$2 cat_target=$3 direct_target=$4
  local out=$data/library-out list=$data/$name.list sums=$data/$name.sums
  local files bytes folders rel rels=() dirs=() round
  local cat_wall="" direct_wall="" tree_wall="" shard_wall="" direct_ok=1 tree_ok=1 same="" shards_same=""
  mapfile -d '' -t rels < <(cd "$lib" && LC_ALL=C find . -name '*.smt2' -printf '%P\0' | LC_ALL=C sort -z)
  mapfile -d '' -t dirs < <(cd "$lib" && find . -mindepth 1 -type d -printf '%P\0')
  files=${#rels[@]} folders=${#dirs[@]}
  bytes=$(cd "$lib" && find . -name '*.smt2' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  for rel in "${rels[@]}"; do printf '%s\0%s\0' "$lib/$rel" "$out/${rel%.smt2}.pl"; done >"$list"
  # Into the page cache before anything is timed.
  find "$lib" -name '*.smt2' -print0 | xargs -0 -P "$jobs" -n 100 cat >/dev/null
  for ((round = 0; round < repeat; ++round)); do
    # shellcheck disable=SC2016 # the inner shell expands them
    run /dev/null bash -c 'find "$1" -name "*.smt2" -print0 | xargs -0 -P "$2" -n 100 cat >/dev/null' \
      cat "$lib" "$jobs"
    cat_wall=$(fastest "$cat_wall" "$wall")

    rm -rf "$out"
    mkdir -p "$out"
    (cd "$out" && printf '%s\0' "${dirs[@]}" | xargs -0 -r mkdir -p)
    run "$list" "$run_each" "$jobs" "$scrambler" -seed "$seed"
    if [[ $status != 0 ]]; then
      echo "bench: direct runs on $name failed with status $status:" \
        "$(grep -m 1 '^run_each:' "$data/stderr.txt" || head -n 1 "$data/stderr.txt")" >&2
      direct_ok="" failures=$((failures + 1))
    else
      direct_wall=$(fastest "$direct_wall" "$wall")
      ((round > 0)) || output_sums "$out" "$sums.direct"
    fi
    rm -rf "$out"

    run /dev/null "$tree" -j "$jobs" "$lib" "$out" -- -seed "$seed"
    if [[ $status != 0 ]]; then
      if [[ -s $out/scrambler-tree.log ]]; then
        cp "$out/scrambler-tree.log" "$data/$name.tree.log"
        echo "bench: scrambler-tree on $name failed with status $status: $(head -n 1 "$out/scrambler-tree.log")" \
          "(its log: $data/$name.tree.log)" >&2
      else
        echo "bench: scrambler-tree on $name failed with status $status: $(head -n 1 "$data/stderr.txt")" >&2
      fi
      tree_ok="" failures=$((failures + 1))
    else
      tree_wall=$(fastest "$tree_wall" "$wall")
      # Compared once, when the direct runs gave every output.
      if ((round == 0)) && [[ -n $direct_ok ]]; then
        output_sums "$out" "$sums.tree"
        if cmp -s "$sums.direct" "$sums.tree" && (($(wc -l <"$sums.tree") == files)); then
          same=1
        else
          echo "bench: the outputs of scrambler-tree on $name differ from those of the direct runs" \
            "($(wc -l <"$sums.tree") and $(wc -l <"$sums.direct") outputs of $files)" >&2
          failures=$((failures + 1))
        fi
      fi
    fi
    rm -rf "$out"

    # The parts of the tree side by side, as many machines would run them,
    # the jobs shared out among them.
    # shellcheck disable=SC2016 # the inner shell expands them
    run /dev/null bash -c 'for k in $(seq "$1"); do "$2" --shard "$k/$1" -j "$3" "$4" "$5" -- -seed "$6" >/dev/null & done
      status=0; for k in $(seq "$1"); do wait -n || status=1; done; exit $status' \
      shards "$shards" "$tree" "$(((jobs + shards - 1) / shards))" "$lib" "$out" "$seed"
    if [[ $status != 0 ]]; then
      echo "bench: $shards shards of scrambler-tree on $name failed with status $status" >&2
      tree_ok="" failures=$((failures + 1))
    else
      shard_wall=$(fastest "$shard_wall" "$wall")
      if ((round == 0)) && [[ -n $direct_ok ]]; then
        output_sums "$out" "$sums.shards"
        if cmp -s "$sums.direct" "$sums.shards" && (($(wc -l <"$sums.shards") == files)); then
          shards_same=1
        else
          echo "bench: the outputs of $shards shards of scrambler-tree on $name differ from those of the direct runs" >&2
          failures=$((failures + 1))
        fi
      fi
    fi
    rm -rf "$out"
    [[ -n $direct_ok && -n $tree_ok ]] || break
  done

  echo
  printf 'Library %s: %d scripts, %.1f MB in %d folder%s; %d at a time, the fastest of %d rounds\n' \
    "$name" "$files" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$folders" "$( ((folders == 1)) || echo s)" \
    "$jobs" "$repeat"
  printf '  %-8s | %9s | %9s | %s\n' how "wall" "files/s" "MB/s"
  rate cat "$cat_wall" "$files" "$bytes"
  rate direct "$direct_wall" "$files" "$bytes"
  rate tree "$tree_wall" "$files" "$bytes"
  rate shards "$shard_wall" "$files" "$bytes"
  local ratio
  if [[ -n $tree_wall ]]; then
    ratio=$(target "$(awk -v t="$tree_wall" -v c="$cat_wall" 'BEGIN { print t / c }')" "$cat_target")
    echo "  tree / cat: ${ratio#"${ratio%%[! ]*}"}"
    if [[ -n $direct_wall ]]; then
      ratio=$(target "$(awk -v t="$tree_wall" -v d="$direct_wall" 'BEGIN { print t / d }')" "$direct_target")
      echo "  tree / direct: ${ratio#"${ratio%%[! ]*}"}"
    fi
  fi
  if [[ -n $same ]]; then
    echo "  outputs of the tree and of the direct runs: the same, $files files"
  fi
  if [[ -n $shards_same ]]; then
    echo "  outputs of $shards shards side by side and of the direct runs: the same, $files files"
  fi
  rm -f "$list" "$sums.direct" "$sums.tree" "$sums.shards"
}

if [[ $library != 0 ]]; then
  if [[ ! -x $tree ]]; then
    echo
    echo "Libraries: no scrambler-tree beside $scrambler (make build builds both)"
  else
    echo
    echo "Libraries of scripts, four runs on the same files in each of $repeat rounds:"
    echo "  cat: reading them, find | xargs -P N -n 100 cat > /dev/null;"
    echo "  direct: one scrambler -seed $seed per file, run_each N at a time (the output"
    echo "    folders made beforehand);"
    echo "  tree: $tree -j N LIB OUT -- -seed $seed, into a fresh OUT;"
    echo "  shards: $shards runs of it side by side, --shard K/$shards, N/$shards jobs each (rounded"
    echo "    up), into one fresh OUT."
    echo "The outputs of the tree and of the shards are compared with the direct runs' once."
    echo "MB = 10^6 bytes of input."
    time_library "library-$library_files" "$small_library" 3 ""
    time_library "large_library-$large_library_files-${large_library_mb}MB" "$large_library" "" 1.02
  fi
fi

echo
echo "Bench time: ${SECONDS} s"
if ((failures > 0)); then
  echo "bench: scrambler failed on $failures run(s)" >&2
  exit 1
fi
