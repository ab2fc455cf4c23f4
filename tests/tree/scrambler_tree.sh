#!/usr/bin/env bash
# Runs scrambler-tree on one fixture tree and checks what it writes against
# runs of the program on the same files:
#
#   scrambler_tree.sh SCRAMBLER_TREE SCRAMBLER UNSCRAMBLE_NAMES WORK_DIR [CASE...]
#
# The tree has nested folders, a .gz, a .bz2 and an .xz script, names with
# blanks, quotes, a line feed and a leading dash, a script the program
# refuses, a file gzip refuses, two scripts with one output name, a script
# whose --unfold folder would be a folder of the tree, files that are not
# scripts, and under tracks/ scripts for the solvers (named assertions,
# incremental queries, datatypes, uninterpreted sorts). Each case below runs
# the program on it (or on a few files of its own where it needs them) and
# checks every output byte, that nothing else is left in DST_DIR (no scratch
# file), the log, the summary line and the exit status. The cases given run
# (all but those needing a tmpfs, z3 or cvc5 without any); a case whose tool
# is missing says so, and the script then exits 77 (skipped) if no other
# case failed.
set -euo pipefail

if (($# < 4)); then
  echo "usage: $0 SCRAMBLER_TREE SCRAMBLER UNSCRAMBLE_NAMES WORK_DIR [CASE...]" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac }
tree=$(absolute "$1") scrambler=$(absolute "$2") unscramble=$(absolute "$3") work=$(absolute "$4")
shift 4
wanted=("$@")
version=$("$tree" --version)
version=${version#scrambler-tree }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"

failures=0 skipped=''
fail() {
  echo "FAIL ($case): $*"
  failures=$((failures + 1))
}
skip() {
  echo "SKIPPED ($case): $*"
  skipped=1
}

# ------------------------------------------------------------- fixture --

script_a='(set-logic QF_LIA)(declare-fun x () Int)(declare-fun y () Int)(declare-fun z () Int)
(assert (and (< x y) (<= y z) (distinct x z)))(assert (> (+ x y z) 3))(check-sat)
(push 1)(assert (= x 1))(check-sat)(pop 1)(assert (>= z 2))(check-sat)'
script_b='(set-logic QF_UF)(declare-sort U 0)(declare-fun f (U) U)(declare-fun a () U)(declare-fun b () U)
(assert (! (= (f a) b) :named n1))(assert (or (= a b) (not (= (f b) a))))(check-sat)'
script_c='(set-logic QF_BV)(declare-fun v () (_ BitVec 8))(declare-fun w () (_ BitVec 8))
(assert (bvult (bvadd v w) #x10))(assert (bvsge v w))(check-sat)(assert (= v w))(check-sat)'

mkdir -p src/nested/deeper "src/with blanks" src/bad src/-dir
printf '%s' "$script_a" >src/top.smt2
printf '%s' "$script_b" >src/nested/deeper/inc.smt2
printf '%s' "$script_c" | gzip -9 >src/nested/zipped.smt2.gz
printf '%s' "$script_a$script_b" | bzip2 >src/nested/b.smt2.bz2
printf '%s' "$script_c" | xz >src/x.smt2.xz
printf '%s' "$script_b" >"src/with blanks/a 'quoted' \"name\".smt2"
printf '%s' "$script_c" >$'src/new\nline.smt2'
printf '%s' "$script_a" >src/-dir/-dash.smt2
printf '(set-logic QF_LIA)(assert (> x' >src/bad/broken.smt2
printf 'not gzip data\n' >src/bad/corrupt.smt2.gz
printf '%s' "$script_b" >src/nested/twice.smt2
printf '%s' "$script_c" | gzip >src/nested/twice.smt2.gz
printf 'notes\n' >src/notes.txt
printf '%s' "$script_a" >src/top.smt2.orig
printf '%s' "$script_b" >src/nested.smt2

# The scripts that have an output (relative paths); twice.smt2.gz loses
# its output name to twice.smt2, and with --unfold nested.smt2 has none,
# as its folder would be the folder nested/ of the tree.
good=(top.smt2 nested/deeper/inc.smt2 nested/zipped.smt2.gz nested/b.smt2.bz2 x.smt2.xz
  "with blanks/a 'quoted' \"name\".smt2" $'new\nline.smt2' -dir/-dash.smt2 nested/twice.smt2 nested.smt2)
found=13

# The solvers' part of the tree: real scripts of the suite, one of them
# compressed, and an incremental one with a core per unsat query.
solver_scripts=$(dirname "$0")/../solver
mkdir -p tracks/core tracks/inc tracks/model
for name in named_unsat core_quoted_names core_nested_names core_bv; do
  cp "$solver_scripts/scripts/$name.smt2" tracks/core/
done
gzip -9 tracks/core/core_bv.smt2
cat >tracks/inc/queries.smt2 <<'EOF'
(set-option :produce-unsat-cores true)
(set-logic QF_LIA)
(declare-fun x () Int)
(declare-fun y () Int)
(assert (! (> x 0) :named pos))
(push 1)
(assert (! (< x 0) :named neg))
(assert (! (> y 3) :named spare))
(check-sat)
(get-unsat-core)
(pop 1)
(assert (! (< y 2) :named low))
(check-sat)
(get-unsat-core)
(push 1)
(assert (! (> y 5) :named high))
(assert (! (= x 1) :named one))
(check-sat)
(get-unsat-core)
(pop 1)
EOF
cp "$solver_scripts/full/testers.smt2" tracks/model/
cat >tracks/model/sorts.smt2 <<'EOF'
(set-logic ALL)
(declare-datatypes ((List 0)) (((cons (head Int) (tail List)) (nil))))
(declare-sort Item 0)
(declare-fun |the list| () List)
(declare-fun first () Item)
(declare-fun second () Item)
(declare-fun pick (Item) Int)
(assert (is-cons |the list|))
(assert (> (head |the list|) (pick first)))
(assert (distinct first second))
(assert (= (pick second) 4))
(check-sat)
(get-value ((is-nil (tail |the list|)) first))
(get-model)
EOF

# A file is up to date when its output is newer than it; file systems keep
# times in ticks of some milliseconds, so the scripts are let age a tick
# before their first run (here and in the cases that make their own).
sleep 0.05

decompressed() {
  case $1 in
    *.gz) gzip -dc -- "$2/$1" ;;
    *.bz2) bzip2 -dc -- "$2/$1" ;;
    *.xz) xz -dc -- "$2/$1" ;;
    *.zst) zstd -dc -- "$2/$1" ;;
    *) cat -- "$2/$1" ;;
  esac
}
stem() {
  local rel=$1
  rel=${rel%.gz} rel=${rel%.bz2} rel=${rel%.xz} rel=${rel%.zst}
  echo "${rel%.smt2}"
}
log_head() { echo "# scrambler-tree $version: seed $1${2:+; $2}"; }
expected_log() {
  log_head "$2" "${3:-}"
  printf '%s\n' \
    "src/bad/broken.smt2: exit 1: ERROR: syntax error at line 1, column 31: unexpected end of input" \
    "src/bad/corrupt.smt2.gz: gzip -dc exit 1: gzip: src/bad/corrupt.smt2.gz: not in gzip format"
  [[ -n $1 ]] || echo "src/nested.smt2: not run: its output nested would be a folder of the tree"
  echo "src/nested/twice.smt2.gz: not run: its output nested/twice$1 is that of nested/twice.smt2"
}

# Runs scrambler-tree with $out, $err and $status set.
out='' err='' status=0
run_tree() {
  status=0
  "$tree" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  out=$(cat "$work/stdout") err=$(cat "$work/stderr")
}

# Every file and folder under $1, relative to $1, sorted, one a line (a
# line feed in a name shown as ?).
listing() { (cd "$1" && find . -mindepth 1 -print0 | LC_ALL=C sort -z | tr '\n\0' '?\n'); }

# What a run leaves in DST_DIR besides the outputs and their folders.
own_files=(./scrambler-tree.log ./.scrambler-tree.lock ./scrambler-tree.options)

# Checks DST_DIR $1 of a run with extension $2 and scrambler options
# $3...: every output byte, and that DST_DIR holds those outputs, their
# folders and the run's own files, and nothing else.
check_outputs() {
  local dst=$1 ext=$2 rel want_files
  shift 2
  want_files=$(
    {
      for rel in "${good[@]}"; do printf '%s\0' "./$(stem "$rel")$ext"; done
      printf '%s\0' ./nested ./nested/deeper "./with blanks" ./-dir "${own_files[@]}"
    } | LC_ALL=C sort -z | tr '\n\0' '?\n'
  )
  if [[ $(listing "$dst") != "$want_files" ]]; then
    fail "$dst holds other files than the outputs:"
    diff <(echo "$want_files") <(listing "$dst") || true
  fi
  for rel in "${good[@]}"; do
    if ! cmp -s <(decompressed "$rel" src | "$scrambler" "$@") "$dst/$(stem "$rel")$ext"; then
      fail "$dst/$(stem "$rel")$ext differs from scrambler $* on src/$rel"
    fi
  done
}

# Modification times of every file under $1 but the run's own, one a line.
times_of() {
  find "$1" -type f ! -name scrambler-tree.log ! -name .scrambler-tree.lock ! -name scrambler-tree.options \
    -printf '%P %T@\0' | LC_ALL=C sort -z | tr '\n\0' '?\n'
}

# summary DONE UP_TO_DATE REFUSED NOT_RUN DST SEED
summary() {
  local not_run=''
  (($4 == 0)) || not_run=", $4 not run"
  echo "scrambler-tree: $1 of $found files done ($2 up to date), $3 refused$not_run; seed $6; log: $5/scrambler-tree.log"
}

# Scratch files of runs anywhere under $1 (the lock aside) and in TMPDIR.
scratch_left() {
  find "$1" -name '.scrambler-tree.*' ! -name '.scrambler-tree*.lock'
  find "$TMPDIR" -mindepth 1
}

# ---------------------------------------------------------------- cases --

# A first run, reruns, a touched input, --force with other options, and a
# script refused after it was done.
case_outputs() {
  local dst=dst-outputs before
  run_tree -j 3 src "$dst" -seed 7
  ((status == 1)) || fail "exit status $status, not 1"
  [[ $out == "$(summary 10 0 2 1 "$dst" 7)" ]] || fail "summary line: $out"
  [[ -z $err ]] || fail "standard error, not a terminal, got: $err"
  check_outputs "$dst" .pl -seed 7
  [[ $(cat "$dst/scrambler-tree.log") == "$(expected_log .pl 7)" ]] || fail "log: $(cat "$dst/scrambler-tree.log")"

  # Again: the outputs are up to date, their times stay; the refused
  # files are tried again.
  before=$(times_of "$dst")
  sleep 0.05
  run_tree -j 3 src "$dst" -seed 7
  [[ $out == "$(summary 10 10 2 1 "$dst" 7)" ]] || fail "summary line of the rerun: $out"
  ((status == 1)) || fail "rerun exit status $status, not 1"
  [[ $(times_of "$dst") == "$before" ]] || fail "the rerun rewrote outputs that were up to date"

  # A touched input is done again, and only that one. (Its output is let
  # be written a tick after the touch, as at the top.)
  touch "src/with blanks/a 'quoted' \"name\".smt2"
  sleep 0.05
  run_tree src "$dst" -seed 7
  [[ $out == "$(summary 10 9 2 1 "$dst" 7)" ]] || fail "summary after a touch: $out"
  diff <(grep -v "quoted" <<<"$before") <(times_of "$dst" | grep -v "quoted") >/dev/null ||
    fail "a touch of one input rewrote others"
  [[ $(times_of "$dst" | grep quoted) != "$(grep quoted <<<"$before")" ]] || fail "the touched input was not done again"

  # A script replaced by another that keeps an older modification time,
  # as cp -p, rsync -a and tar x do, is done again.
  cp src/nested/twice.smt2 "$work/twice.smt2.saved"
  printf '%s' "$script_a" >"$work/twice.older"
  touch -d 2001-01-01 "$work/twice.older"
  cp -p "$work/twice.older" src/nested/twice.smt2
  sleep 0.05
  run_tree src "$dst" -seed 7
  [[ $out == "$(summary 10 9 2 1 "$dst" 7)" ]] || fail "summary after a script was replaced by an older one: $out"
  cmp -s <("$scrambler" -seed 7 <src/nested/twice.smt2) "$dst/nested/twice.pl" ||
    fail "a script replaced by one with an older time kept the output of the one before"
  cp "$work/twice.smt2.saved" src/nested/twice.smt2

  # --force does everything again, with other options too.
  before=$(times_of "$dst")
  run_tree --force src "$dst" -seed 8 -sort
  [[ $out == "$(summary 10 0 2 1 "$dst" 8)" ]] || fail "summary with --force: $out"
  check_outputs "$dst" .pl -seed 8 -sort
  if times_of "$dst" | grep -qxFf <(echo "$before"); then fail "--force left outputs as they were"; fi

  # A script done once and refused later loses its output.
  cp src/top.smt2 "$work/top.smt2.saved"
  printf '(assert (' >src/top.smt2
  run_tree src "$dst" -seed 8 -sort
  [[ $out == "$(summary 9 9 3 1 "$dst" 8)" ]] || fail "summary with top.smt2 broken: $out"
  [[ ! -e $dst/top.pl ]] || fail "top.pl is left from before top.smt2 was refused"
  grep -qxF "src/top.smt2: exit 1: ERROR: syntax error at line 1, column 10: unexpected end of input" \
    "$dst/scrambler-tree.log" || fail "top.smt2 not in the log"
  cp "$work/top.smt2.saved" src/top.smt2
  run_tree src "$dst" -seed 8 -sort
  [[ $out == "$(summary 10 9 2 1 "$dst" 8)" ]] || fail "summary with top.smt2 mended: $out"
  check_outputs "$dst" .pl -seed 8 -sort
}

# -format: the last one counts for the name, as for the program.
case_formats() {
  local entry format ext dst
  for entry in "-format smt2:.smt2" "-format smt2 -format prolog:.pl" "-format prolog -format smt2:.smt2"; do
    format=${entry%:*} ext=${entry##*:} dst=dst-format${ext}
    rm -rf "$dst"
    # shellcheck disable=SC2086 # the options are words
    run_tree -j 2 src "$dst" -seed 7 $format
    [[ $out == "$(summary 10 0 2 1 "$dst" 7)" ]] || fail "summary with $format: $out"
    # shellcheck disable=SC2086
    check_outputs "$dst" "$ext" -seed 7 $format
    local recorded=''
    [[ $ext == .pl ]] || recorded='-format smt2'
    [[ $(cat "$dst/scrambler-tree.log") == "$(expected_log "$ext" 7 "$recorded")" ]] || fail "log with $format"
  done
}

# --unfold: a folder per script holding the query files the program
# writes; a second run with --force replaces full folders.
case_unfold() {
  local pass rel name dir want force=() dst=dst-unfold
  for pass in first --force; do
    [[ $pass == first ]] || force=(--force)
    run_tree "${force[@]}" --unfold src "$dst" -seed 7 -format smt2
    [[ $out == "$(summary 9 0 2 2 "$dst" 7)" ]] || fail "summary with --unfold ($pass): $out"
    [[ $(cat "$dst/scrambler-tree.log") == "$(expected_log '' 7 '-format smt2; --unfold')" ]] ||
      fail "log with --unfold: $(cat "$dst/scrambler-tree.log")"
    for rel in "${good[@]}"; do
      [[ $rel != nested.smt2 ]] || continue
      name=$(stem "$rel") dir=$work/expected-unfold
      rm -rf "$dir" && mkdir "$dir"
      decompressed "$rel" src | "$scrambler" -seed 7 -format smt2 -unfold "$dir/${name##*/}" >/dev/null
      want=$(listing "$dir")
      [[ -n $want ]] || fail "no query file from src/$rel"
      [[ $(listing "$dst/$name") == "$want" ]] || fail "--unfold ($pass) folder $name holds: $(listing "$dst/$name")"
      diff -r "$dir" "$dst/$name" >/dev/null || fail "--unfold ($pass) query files of $name differ"
    done
  done
  [[ -z $(scratch_left "$dst") ]] || fail "left in $dst: $(scratch_left "$dst")"
}

# One seed per library: without -seed the clock's is taken, named and
# recorded, and every later run takes it; other options are refused
# unless --force redoes every file with them.
case_record() {
  local dst=dst-record seed before
  run_tree -j 2 src "$dst"
  seed=$(sed -n 's/^seed \([0-9]*\) (from the clock)$/\1/p' "$dst/scrambler-tree.options")
  [[ -n $seed ]] || fail "no clock seed recorded: $(cat "$dst/scrambler-tree.options")"
  [[ $out == "$(summary 10 0 2 1 "$dst" "$seed (from the clock)")" ]] || fail "summary without -seed: $out"
  [[ $(head -1 "$dst/scrambler-tree.log") == "$(log_head "$seed (from the clock)")" ]] ||
    fail "the log does not name the seed: $(head -1 "$dst/scrambler-tree.log")"
  sleep 1.1 # the clock's next second, another seed
  touch src/top.smt2
  run_tree src "$dst"
  [[ $out == "$(summary 10 9 2 1 "$dst" "$seed (from the clock)")" ]] || fail "rerun without -seed: $out"
  check_outputs "$dst" .pl -seed "$seed"
  # The seed given is the same seed.
  run_tree src "$dst" -seed "$seed"
  ((status == 1)) || fail "a rerun with -seed $seed: status $status, $err"
  before=$(listing "$dst")
  local cases=(
    "-seed 8|given -seed 8, recorded -seed $seed"
    "-sort|given -sort, which the record does not have"
    "--unfold|given --unfold, which the record does not have"
  )
  local entry args
  for entry in "${cases[@]}"; do
    read -ra args <<<"${entry%%|*}"
    if [[ ${args[0]} == --* ]]; then run_tree "${args[@]}" src "$dst"; else run_tree src "$dst" "${args[@]}"; fi
    local want="scrambler-tree: the options differ from those recorded for the outputs in $dst ($dst/scrambler-tree.options): ${entry#*|}; give --force to redo every file with the new ones"
    if ((status != 2)) || [[ -n $out || $err != "$want" ]]; then
      fail "${entry%%|*} over a record of seed $seed: status $status, '$out', '$err'"
    fi
  done
  [[ $(listing "$dst") == "$before" ]] || fail "a refused run wrote into $dst"
  run_tree --force src "$dst" -seed 8 -sort
  [[ $out == "$(summary 10 0 2 1 "$dst" 8)" ]] || fail "--force with other options: $out"
  check_outputs "$dst" .pl -seed 8 -sort
  grep -qx -- -sort "$dst/scrambler-tree.options" || fail "--force did not record the new options"

  # Outputs older than the record were made with other options: those of
  # the other part when one part takes others with --force (as those of a
  # --force that stopped halfway), and every one when the record is gone.
  run_tree --force --shard 1/2 src "$dst" -seed 9 -sort
  rm -f "$dst"/scrambler-tree.shard-1-of-2.log "$dst"/.scrambler-tree.shard-1-of-2.lock
  run_tree src "$dst" -seed 9 -sort
  check_outputs "$dst" .pl -seed 9 -sort
  rm "$dst/scrambler-tree.options"
  run_tree src "$dst" -seed 10
  [[ $out == "$(summary 10 0 2 1 "$dst" 10)" ]] || fail "a library without its record: $out"
  check_outputs "$dst" .pl -seed 10
  run_tree src "$dst" -seed 10
  [[ $out == "$(summary 10 10 2 1 "$dst" 10)" ]] || fail "the outputs made after the record are not up to date: $out"
}

# A progress line, redrawn with carriage returns, when standard error is a
# terminal (script gives the run one), cleared before the summary.
case_progress() {
  if ! command -v script >/dev/null 2>&1; then
    skip "script (bsdutils) is not installed: the progress line is not checked"
    return
  fi
  script -qec "$(printf '%q ' "$tree" -j 2 src dst-tty -seed 7)" /dev/null >tty.out </dev/null || true
  grep -qa $'\rscrambler-tree: 10 of 13 done, 2 refused, 1 not run' tty.out ||
    fail "no progress line on a terminal: $(od -c tty.out | head -5)"
  grep -qaF "$(summary 10 0 2 1 dst-tty 7)" tty.out || fail "no summary line on a terminal"
}

# A tree where every file is done: status 0, a log of its header alone; the
# scratch folder TMPDIR need not be usable, as nothing goes there.
case_clean() {
  mkdir -p clean/sub
  cp src/top.smt2 clean/sub/
  status=0
  TMPDIR=$work/nowhere "$tree" clean dst-clean -seed 7 >stdout 2>stderr || status=$?
  if ((status != 0)) || [[ $(cat stdout) != "scrambler-tree: 1 of 1 files done (0 up to date), 0 refused; seed 7; log: dst-clean/scrambler-tree.log" ]]; then
    fail "a tree without refusals: status $status, $(cat stdout stderr)"
  fi
  [[ $(cat dst-clean/scrambler-tree.log) == "$(log_head 7)" ]] || fail "the log of a clean tree: $(cat dst-clean/scrambler-tree.log)"
}

# Links that loop or lead nowhere are files not run, logged; the rest of
# the tree is done. A link to a folder is logged as not followed, and with
# --follow-links it is followed, but not into a loop.
case_links() {
  mkdir -p links/sub links/folder.smt2 links/scripts
  printf '%s' "$script_a" >links/sub/real.smt2
  printf '%s' "$script_b" >links/scripts/s.smt2
  ln -s real.smt2 links/sub/alias.smt2
  ln -s loop-b.smt2 links/sub/loop-a.smt2
  ln -s loop-a.smt2 links/sub/loop-b.smt2
  ln -s self.smt2 links/self.smt2
  ln -s nowhere.smt2 links/dangling.smt2
  ln -s folder.smt2 links/folder-link.smt2
  ln -s ../scripts links/sub/more
  ln -s .. links/scripts/up
  run_tree links dst-links -seed 7
  local not_followed="not followed: it is a symbolic link to a folder (--follow-links follows it)"
  local want_log
  want_log=$(
    log_head 7
    printf '%s\n' "links/dangling.smt2: not run: it is a symbolic link to nothing: nowhere.smt2" \
      "links/folder-link.smt2: $not_followed" \
      "links/scripts/up: $not_followed" \
      "links/self.smt2: not run: it is a symbolic link that loops" \
      "links/sub/loop-a.smt2: not run: it is a symbolic link that loops" \
      "links/sub/loop-b.smt2: not run: it is a symbolic link that loops" \
      "links/sub/more: $not_followed"
  )
  if ((status != 1)) || [[ -n $err || $(cat dst-links/scrambler-tree.log) != "$want_log" ]]; then
    fail "links: status $status, stderr '$err', log: $(cat dst-links/scrambler-tree.log)"
  fi
  [[ $out == "scrambler-tree: 3 of 7 files done (0 up to date), 0 refused, 4 not run, 3 links to folders not followed; seed 7; log: dst-links/scrambler-tree.log" ]] ||
    fail "links: summary line: $out"
  if ! cmp -s dst-links/sub/real.pl dst-links/sub/alias.pl || [[ ! -s dst-links/sub/real.pl ]]; then
    fail "links: the files were not done"
  fi
  run_tree --follow-links links dst-followed -seed 7
  [[ $out == "scrambler-tree: 4 of 8 files done (0 up to date), 0 refused, 4 not run, 2 links to folders not followed; seed 7; log: dst-followed/scrambler-tree.log" ]] ||
    fail "--follow-links: summary line: $out"
  local loop="not followed: it leads to a folder above it, which would loop"
  grep -qxF "links/scripts/up: $loop" dst-followed/scrambler-tree.log &&
    grep -qxF "links/sub/more/up: $loop" dst-followed/scrambler-tree.log ||
    fail "--follow-links: the loops are not logged: $(cat dst-followed/scrambler-tree.log)"
  cmp -s dst-followed/sub/more/s.pl dst-followed/scripts/s.pl || fail "--follow-links: sub/more/s.pl differs"
}

# An output folder that cannot be made (a file of DST_DIR is in its
# place): its scripts, plain and compressed, are not run and say why; the
# other folders are done.
case_blocked() {
  mkdir -p blocked/in blocked/ok dst-blocked
  printf '%s' "$script_a" >blocked/in/a.smt2
  printf '%s' "$script_b" | gzip >blocked/in/b.smt2.gz
  printf '%s' "$script_c" >blocked/ok/c.smt2
  printf 'not a folder' >dst-blocked/in
  run_tree blocked dst-blocked -seed 7
  local log want
  log=$(cat dst-blocked/scrambler-tree.log)
  want=$(printf '%s\n' "$(log_head 7)" \
    "blocked/in/a.smt2: not run: cannot make the folder dst-blocked/in: a file of that name is in the way" \
    "blocked/in/b.smt2.gz: not run: cannot make the folder dst-blocked/in: a file of that name is in the way")
  if ((status != 1)) || [[ $log != "$want" || ! -s dst-blocked/ok/c.pl || $(cat dst-blocked/in) != 'not a folder' ]]; then
    fail "an output folder that cannot be made: status $status, log: $log"
  fi
}

# Endings in any case; .smt2.zst read through zstd.
case_endings() {
  mkdir -p endings/sub
  printf '%s' "$script_a" >endings/UPPER.SMT2
  printf '%s' "$script_b" | gzip >endings/sub/mixed.Smt2.Gz
  printf '%s' "$script_c" | xz >endings/sub/caps.SMT2.XZ
  local entries=(UPPER.pl:"$script_a" sub/mixed.pl:"$script_b" sub/caps.pl:"$script_c") entry
  if command -v zstd >/dev/null 2>&1; then
    printf '%s' "$script_c" | zstd -q >endings/sub/z.smt2.zst
    printf 'not zstd data\n' >endings/sub/bad.smt2.ZST
    entries+=(sub/z.pl:"$script_c")
  else
    skip "zstd is not installed: .smt2.zst scripts are not checked"
  fi
  run_tree endings dst-endings -seed 7
  for entry in "${entries[@]}"; do
    cmp -s <(printf '%s' "${entry#*:}" | "$scrambler" -seed 7) "dst-endings/${entry%%:*}" ||
      fail "dst-endings/${entry%%:*} differs from scrambler -seed 7 on its script"
  done
  if command -v zstd >/dev/null 2>&1; then
    if ((status != 1)) || ! grep -q "^endings/sub/bad.smt2.ZST: zstd -dc exit 1: " dst-endings/scrambler-tree.log; then
      fail "a bad .smt2.zst file: status $status, log: $(cat dst-endings/scrambler-tree.log)"
    fi
  fi
}

# A folder that cannot be searched is logged; stale outputs are then not
# looked for, and the summary says so. A script in a folder that can be
# read but not searched is a file not run. (Root reads any folder, so the
# run is then made as nobody.)
case_unsearched() {
  mkdir -p closed/open closed/shut closed/dark dst-closed
  printf '%s' "$script_a" >closed/open/a.smt2
  printf '%s' "$script_b" >closed/shut/b.smt2
  printf '%s' "$script_c" >closed/dark/c.smt2
  printf 'stale' >dst-closed/gone.pl
  chmod 000 closed/shut
  chmod 444 closed/dark
  local as=()
  if ((EUID == 0)); then
    if ! command -v setpriv >/dev/null 2>&1 || ! setpriv --reuid 65534 --regid 65534 --clear-groups true 2>/dev/null; then
      chmod 755 closed/shut closed/dark
      skip "a folder root cannot search needs setpriv to run as nobody"
      return
    fi
    as=(setpriv --reuid 65534 --regid 65534 --clear-groups)
    chmod 777 dst-closed
    chmod 666 dst-closed/gone.pl
  fi
  status=0
  "${as[@]}" "$tree" closed dst-closed -seed 7 >stdout 2>stderr || status=$?
  chmod 755 closed/shut closed/dark
  local want="scrambler-tree: 1 of 2 files done (0 up to date), 0 refused, 1 not run, 1 folder not searched, so no stale output was looked for; seed 7; log: dst-closed/scrambler-tree.log"
  if ((status != 1)) || [[ $(cat stdout) != "$want" ]] ||
    ! grep -qxF "closed/shut: not searched: Permission denied" dst-closed/scrambler-tree.log ||
    ! grep -qxF "closed/dark/c.smt2: not run: it cannot be read: Permission denied" dst-closed/scrambler-tree.log; then
    fail "a folder not searched: status $status, $(cat stdout stderr), log: $(cat dst-closed/scrambler-tree.log)"
  fi
  [[ -e dst-closed/gone.pl ]] || fail "an output was taken for stale though a folder was not searched"
}

# --list prints the files a run would take and counts what a run counts;
# it writes nothing.
case_list() {
  mkdir -p listed/sub
  printf '%s' "$script_a" >listed/a.smt2
  printf '%s' "$script_b" >listed/sub/b.smt2
  printf '%s' "$script_c" >$'listed/new\nline.smt2'
  ln -s nowhere listed/sub/dangling.smt2
  sleep 0.05
  run_tree --list listed dst-listed -seed 7
  [[ $status == 0 && $out == $'a.smt2\nnew\nline.smt2\nsub/b.smt2\nsub/dangling.smt2' && ! -e dst-listed ]] ||
    fail "--list: status $status, '$out', $(ls -d dst-listed 2>&1)"
  "$tree" -0 --list listed dst-listed -seed 7 >listed.out
  [[ $(tr '\0' '|' <listed.out) == $'a.smt2|new\nline.smt2|sub/b.smt2|sub/dangling.smt2|' && ! -e dst-listed ]] ||
    fail "--list -0: $(od -c listed.out | head -3)"
  local k
  for k in 1 2 3; do "$tree" -0 --list --shard "$k/3" listed dst-listed -seed 7; done | LC_ALL=C sort -z >shards.out
  cmp -s shards.out <(LC_ALL=C sort -z listed.out) || fail "--list of three shards: $(od -c shards.out | head -3)"
  run_tree listed dst-listed -seed 7
  run_tree --list listed dst-listed -seed 7
  [[ $status == 0 && $out == sub/dangling.smt2 ]] || fail "--list after a run: status $status, '$out'"
  run_tree --list --force listed dst-listed -seed 7
  [[ $(wc -l <stdout) == 5 ]] || fail "--list --force: '$out'"
  run_tree --list listed dst-listed -seed 9
  ((status == 2)) || fail "--list with other options than those recorded: status $status"
}

# Outputs whose script is gone are stale, and --delete-stale removes them.
case_stale() {
  mkdir -p staling/sub
  printf '%s' "$script_a" >staling/a.smt2
  printf '%s' "$script_b" >staling/sub/b.smt2
  sleep 0.05
  run_tree staling dst-stale -seed 7
  rm staling/sub/b.smt2
  run_tree staling dst-stale -seed 7
  if ((status != 0)) || [[ $out != "scrambler-tree: 1 of 1 files done (1 up to date), 0 refused, 1 stale; seed 7; log: dst-stale/scrambler-tree.log" ]] ||
    [[ $(cat dst-stale/scrambler-tree.log) != "$(log_head 7)"$'\n'"dst-stale/sub/b.pl: stale: no script under staling has this output any more" ]] ||
    [[ ! -e dst-stale/sub/b.pl ]]; then
    fail "a stale output: status $status, '$out', log: $(cat dst-stale/scrambler-tree.log)"
  fi
  run_tree --delete-stale staling dst-stale -seed 7
  if ((status != 0)) || [[ $out != *", 0 refused, 1 stale (removed); seed 7; log: "* || -e dst-stale/sub ]]; then
    fail "--delete-stale: status $status, '$out', $(listing dst-stale)"
  fi
  # The outputs of other options that --force replaced by others are
  # stale too: the .pl files once the tree is written as SMT-LIB, and the
  # files once it is unfolded.
  local entry own left
  for entry in "|a.pl" "--unfold|a.smt2"; do
    read -ra own <<<"${entry%|*}"
    left=${entry#*|}
    run_tree --force "${own[@]}" staling dst-stale -seed 7 -format smt2
    [[ $out == *", 0 refused, 1 stale; seed 7; "* ]] && grep -qxF \
      "dst-stale/$left: stale: an output of other options than those recorded" dst-stale/scrambler-tree.log ||
      fail "${own[*]} -format smt2 after other options: '$out', log: $(cat dst-stale/scrambler-tree.log)"
    run_tree --delete-stale "${own[@]}" staling dst-stale -seed 7 -format smt2
    [[ $out == *", 1 stale (removed); seed 7; "* && ! -e dst-stale/$left ]] ||
      fail "--delete-stale ${own[*]} -format smt2 after other options: '$out', $(listing dst-stale)"
  done
}

# Two runs into one DST_DIR at once: the second is refused, with one line
# and status 2, and writes nothing; shards share the tree's lock.
case_lock() {
  mkdir -p clean/sub dst-locked
  cp src/top.smt2 clean/sub/
  local want="scrambler-tree: another run is writing into DST_DIR: dst-locked; run again once it has ended"
  (
    exec {held}>>dst-locked/.scrambler-tree.lock
    flock "$held"
    for args in "" "--shard 1/2"; do
      # shellcheck disable=SC2086
      run_tree $args clean dst-locked -seed 7
      if ((status != 2)) || [[ -n $out || $err != "$want" ]]; then
        fail "a second run at once ($args): status $status, '$out', '$err'"
      fi
    done
    [[ $(listing dst-locked) == ./.scrambler-tree.lock ]] || fail "a second run at once wrote: $(listing dst-locked)"
  )
  (
    exec {held}>>dst-locked/.scrambler-tree.shard-1-of-2.lock
    flock "$held"
    run_tree --shard 1/2 clean dst-locked -seed 7
    ((status == 2)) || fail "a second run of one shard: status $status, '$err'"
    run_tree --shard 2/2 clean dst-locked -seed 7
    ((status == 0)) || fail "a run of another shard: status $status, '$err'"
  )
  run_tree clean dst-locked -seed 7
  ((status == 0)) || fail "a run once the lock is free: status $status, $err"
}

# Scratch files that killed runs left go: every one under the lock of the
# whole tree; under a shard's, those of its part from any host (one that
# died) and those of this host whose process is gone.
case_leftovers() {
  mkdir -p clean/sub
  cp src/top.smt2 clean/sub/
  local host gone
  host=$(hostname)
  sleep 0 &
  gone=$!
  wait "$gone"
  local dead=(dst-left/sub/.scrambler-tree.$gone.0.out.$host.tmp/new dst-left/.scrambler-tree.$gone.3.map.$host.tmp.tmp
    dst-left/sub/.scrambler-tree.$$.4.out.elsewhere.part-1-of-1.tmp)
  local live=(dst-left/sub/.scrambler-tree.$$.1.out.$host.tmp dst-left/sub/.scrambler-tree.$gone.0.out.elsewhere.tmp
    dst-left/sub/.scrambler-tree.$gone.2.out.elsewhere.part-2-of-3.tmp)
  mkdir -p "${dead[0]}" "${live[@]}"
  touch "${dead[1]}" "${dead[2]}"
  run_tree --shard 1/1 clean dst-left -seed 7
  ((status == 0)) || fail "a shard over what killed runs left: status $status"
  [[ ! -e ${dead[0]%/new} && ! -e ${dead[1]} ]] || fail "left by a killed run on this host and not removed: $(scratch_left dst-left)"
  [[ ! -e ${dead[2]} ]] || fail "left by a run of the part on a host that died and not removed: $(scratch_left dst-left)"
  for dir in "${live[@]}"; do [[ -d $dir ]] || fail "a shard removed what another run may be writing: $dir"; done
  run_tree clean dst-left -seed 7
  [[ -z $(scratch_left dst-left) ]] || fail "under the lock of the whole tree, left: $(scratch_left dst-left)"
}

# A worker killed in the middle of a file (a stand-in gzip kills it) costs
# that file alone, logged as not run with how the worker ended; another
# worker does the rest.
case_crash() {
  mkdir -p crash/a bin-crash
  local i
  for i in 1 2 3 4 5; do printf '%s' "$script_a" >"crash/a/$i.smt2"; done
  printf '%s' "$script_b" | gzip >crash/a/3x.smt2.gz
  printf '#!/bin/sh\nkill -KILL $PPID\nexec sleep 5\n' >bin-crash/gzip
  chmod +x bin-crash/gzip
  status=0
  PATH=$work/bin-crash:$PATH "$tree" -j 1 crash dst-crash -seed 7 >stdout 2>stderr || status=$?
  if ((status != 1)) || [[ -s stderr ]] ||
    [[ $(cat stdout) != "scrambler-tree: 5 of 6 files done (0 up to date), 0 refused, 1 not run; seed 7; log: dst-crash/scrambler-tree.log" ]] ||
    [[ $(tail -1 dst-crash/scrambler-tree.log) != "crash/a/3x.smt2.gz: not run: the worker running it was killed by signal 9 (Killed)" ]]; then
    fail "a worker killed: status $status, $(cat stdout stderr), log: $(cat dst-crash/scrambler-tree.log)"
  fi
  for i in 1 2 3 4 5; do
    cmp -s <("$scrambler" -seed 7 <"crash/a/$i.smt2") "dst-crash/a/$i.pl" || fail "dst-crash/a/$i.pl differs"
  done
  [[ -z $(scratch_left dst-crash) ]] || fail "a killed worker left: $(scratch_left dst-crash)"
}

# A run stopped by SIGTERM ends its workers and the decompressors they
# run (here a stand-in gzip that notes its process and waits), accounts
# for every file in the log and the summary, leaves no scratch file in
# DST_DIR or TMPDIR, and ends by the signal. A run killed outright takes
# its workers with it, and the next run removes what they left.
case_kill() {
  mkdir -p slow/a slow/b bin-slow
  local i
  for i in 1 2 3 4 5 6; do
    printf '(check-sat)' | gzip >"slow/a/s$i.smt2.gz"
    printf '(check-sat)' >"slow/b/p$i.smt2"
  done
  printf '#!/bin/sh\necho $$ >>"$SLOW_PIDS"\nexec sleep 30\n' >bin-slow/gzip
  chmod +x bin-slow/gzip
  local signal pid pids dst
  for signal in TERM KILL; do
    dst=dst-killed-$signal
    export SLOW_PIDS=$work/pids-$signal
    : >"$SLOW_PIDS"
    PATH=$work/bin-slow:$PATH "$tree" -j 3 --unfold slow "$dst" -seed 7 >stdout 2>stderr &
    pid=$!
    for ((i = 0; i < 500 && $(wc -l <"$SLOW_PIDS") < 3; i++)); do sleep 0.02; done
    ((i < 500)) || fail "the decompressors of the slow run did not start"
    kill "-$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    if [[ $signal == TERM ]]; then
      ((status == 143)) || fail "a run stopped by SIGTERM ends with status $status, not 143"
      # The compressed scripts cost more, so they go first, and hold every
      # worker.
      [[ $(cat stdout) == "scrambler-tree: 0 of 12 files done (0 up to date), 0 refused, 12 not run; seed 7; log: $dst/scrambler-tree.log" ]] ||
        fail "the summary after SIGTERM: $(cat stdout)"
      [[ $(cat stderr) == "scrambler-tree: the run was stopped by SIGTERM" ]] || fail "stderr after SIGTERM: $(cat stderr)"
      [[ $(grep -c ': not run: the run was stopped by SIGTERM$' "$dst/scrambler-tree.log") == 12 ]] ||
        fail "the log after SIGTERM: $(cat "$dst/scrambler-tree.log")"
    else
      ((status == 137)) || fail "a run killed outright ends with status $status, not 137"
    fi
    # The workers end with the run, and their decompressors with them.
    mapfile -t pids <"$SLOW_PIDS"
    for ((i = 0; i < 250; i++)); do
      local alive=0
      for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
      ((alive)) || break
      sleep 0.02
    done
    if [[ $signal == TERM && $i != 0 ]] || ((i == 250)); then
      fail "the decompressors of a run stopped by SIG$signal go on"
      for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    fi
    if [[ $signal == TERM ]]; then
      [[ -z $(scratch_left "$dst") ]] || fail "a run stopped by SIGTERM left: $(scratch_left "$dst")"
    else
      [[ -n $(find "$dst" -name '.scrambler-tree.*.tmp') ]] || fail "a run killed outright left no scratch folder to remove"
      for ((i = 0; i < 250 && $(pgrep -c -f "scrambler-tree -j 3 --unfold slow $dst" || true) > 0; i++)); do sleep 0.02; done
      run_tree --unfold slow "$dst" -seed 7
      [[ $out == "scrambler-tree: 12 of 12 files done (0 up to date), 0 refused; seed 7; log: $dst/scrambler-tree.log" ]] ||
        fail "the run after a kill: $out $err"
      [[ -z $(scratch_left "$dst") ]] || fail "the run after a kill left: $(scratch_left "$dst")"
    fi
  done
}

# DST_DIR inside SRC_DIR is not searched, and logged once: the outputs of
# the first run are not taken for scripts by the second.
case_inside() {
  mkdir -p inner/lib
  cp src/top.smt2 inner/lib/
  local pass
  for pass in 1 2; do
    run_tree --force inner/ inner/out -seed 7 -format smt2
    if ((status != 0)) || [[ $out != "scrambler-tree: 1 of 1 files done (0 up to date), 0 refused; seed 7; log: inner/out/scrambler-tree.log" ]]; then
      fail "DST_DIR inside SRC_DIR, run $pass: status $status, $out"
    fi
  done
  [[ $(grep -c "^inner/out: not searched: it is DST_DIR, where the outputs go$" inner/out/scrambler-tree.log) == 1 ]] ||
    fail "DST_DIR inside SRC_DIR is not logged once: $(cat inner/out/scrambler-tree.log)"
  [[ ! -e inner/out/out ]] || fail "DST_DIR inside SRC_DIR was searched"
}

# Four shards run side by side write the bytes of one run, with one seed
# they share through the record, and a shard run again finishes its part.
case_shards() {
  local k pids=() seed
  for k in 1 2 3 4; do
    "$tree" --shard "$k/4" -j 2 src dst-shards -format smt2 >"shard-$k.out" 2>&1 &
    pids+=($!)
  done
  for k in "${pids[@]}"; do wait "$k" || true; done
  seed=$(sed -n 's/^seed \([0-9]*\) (from the clock)$/\1/p' dst-shards/scrambler-tree.options)
  [[ $(cat shard-*.out | grep -c "; seed $seed (from the clock); log: dst-shards/scrambler-tree.shard-[1-4]-of-4.log$") == 4 ]] ||
    fail "the shards did not share one seed ($seed): $(cat shard-*.out)"
  run_tree src dst-whole -seed "$seed" -format smt2
  diff -r -x '*.log' -x '.scrambler-tree*' -x 'scrambler-tree.options' dst-shards dst-whole >/dev/null ||
    fail "four shards wrote other bytes than one run: $(diff -r -x '*.log' -x '.scrambler-tree*' dst-shards dst-whole | head -5)"
  local total=0 n
  for k in 1 2 3 4; do
    n=$(sed -n 's/^scrambler-tree: [0-9]* of \([0-9]*\) files.*/\1/p' "shard-$k.out")
    total=$((total + n))
  done
  ((total == found)) || fail "the shards counted $total files, not $found"
  rm -f dst-shards/top.smt2
  run_tree --shard "$(for k in 1 2 3 4; do "$tree" --list --shard "$k/4" src dst-shards -format smt2 | grep -qx top.smt2 && echo "$k"; done)/4" src dst-shards -format smt2
  cmp -s dst-shards/top.smt2 dst-whole/top.smt2 || fail "a shard run again did not finish its part: $out"

  # A part given other options with --force while another part writes
  # (held here by a stand-in gzip): what the other part writes meanwhile
  # is left to be done again, and a run with the new options does it.
  mkdir -p race bin-race
  local i part pid gzip
  for i in 1 2 3 4 5 6; do printf '%s' "$script_a" >"race/p$i.smt2"; done
  printf '%s' "$script_b" | gzip >race/z.smt2.gz
  part=$(for k in 1 2; do "$tree" --list --shard "$k/2" race dst-race | grep -qx z.smt2.gz && echo "$k"; done)
  gzip=$(command -v gzip)
  printf '#!/bin/sh\ntouch "$RELEASE.held"\nwhile [ ! -e "$RELEASE" ]; do sleep 0.01; done\nexec %s "$@"\n' \
    "$gzip" >bin-race/gzip
  chmod +x bin-race/gzip
  RELEASE=$work/release PATH=$work/bin-race:$PATH "$tree" -j 1 --shard "$part/2" race dst-race -seed 7 \
    >race.out 2>race.err &
  pid=$!
  for ((i = 0; i < 500; i++)); do [[ ! -e release.held ]] || break; sleep 0.02; done
  run_tree --force --shard "$((3 - part))/2" race dst-race -seed 8
  touch release
  status=0
  wait "$pid" || status=$?
  ((status == 1)) && [[ $(cat race.err) == "scrambler-tree: another run recorded other options in dst-race/scrambler-tree.options while this one wrote (given -seed 7, recorded -seed 8); what this run wrote is left to be done again with those" ]] ||
    fail "a part that wrote while another recorded other options: status $status, $(cat race.out race.err)"
  run_tree race dst-race -seed 8
  for i in p1 p2 p3 p4 p5 p6 z; do
    cmp -s <(decompressed "$(cd race && echo "$i".smt2*)" race | "$scrambler" -seed 8) "dst-race/$i.pl" ||
      fail "dst-race/$i.pl is not of the options recorded: $out"
  done
}

# Usage errors: status 2, one line on standard error, nothing written.
case_usage() {
  touch a-file
  local usage_cases=(
    "missing SRC_DIR and DST_DIR|"
    "missing DST_DIR|src"
    "no such SRC_DIR: nowhere|nowhere dst-usage"
    "SRC_DIR is not a folder: a-file|a-file dst-usage"
    "DST_DIR is not a folder: a-file|src a-file"
    "cannot create DST_DIR: a-file: a file of that name is in the way|src a-file/dst-usage"
    "DST_DIR must not be SRC_DIR nor hold it: src|src src"
    "DST_DIR must not be SRC_DIR nor hold it: .|src/nested ."
    "-j wants a number of jobs from 1 up, not: 0|-j 0 src dst-usage"
    "-j wants a number of jobs from 1 up, not: many|src dst-usage --jobs=many"
    "-j needs a number|src dst-usage -j"
    "--shard wants K/N|--shard 3 src dst-usage"
    "unknown option: --quick|--quick src dst-usage"
    "-unfold takes no pattern here|src dst-usage -seed 1 -unfold q"
    "-core would cut every script by one names file: give --core-dir CORES|src dst-usage -core names.txt"
    "-symbol_map would give every script one map file: give --maps|src dst-usage -scramble_symbols true -symbol_map m"
    "--maps writes the names that -scramble_symbols true|--maps src dst-usage -seed 1"
    "no such CORES folder: nowhere|--core-dir nowhere src dst-usage"
    "scrambler refuses the options -seed x: Invalid value for -seed: x|src dst-usage -seed x"
  )
  local entry want args
  for entry in "${usage_cases[@]}"; do
    want=${entry%%|*}
    read -ra args <<<"${entry#*|}"
    run_tree "${args[@]}"
    if ((status != 2)) || [[ -n $out || $err != "scrambler-tree: "*"$want"* || $(wc -l <stderr) != 1 ]]; then
      fail "scrambler-tree ${args[*]}: status $status, stdout '$out', stderr '$err'"
    fi
    if [[ -e dst-usage ]]; then
      fail "scrambler-tree ${args[*]} made dst-usage"
      rm -rf dst-usage
    fi
  done
  run_tree --version
  [[ $status == 0 && $out == "scrambler-tree $version" ]] || fail "--version: $out"
  run_tree --help
  [[ $status == 0 && $out == "Usage: scrambler-tree "* ]] || fail "--help: $out"
  # The manual names every option the help text gives.
  local option manual
  manual=$(sed 's/\\-/-/g' "$(dirname "$0")/../../scrambler-tree.1")
  for option in $(grep -o -- '--[a-z][a-z-]*' stdout | sort -u); do
    grep -q -- "$option" <<<"$manual" || fail "the manual does not name $option"
  done
}

# A write into DST_DIR that fails, on a tmpfs too small for the outputs:
# the run stops, starts no more files, logs each file not done (the one
# whose write failed and those it did not start), counts them as not run,
# says why on standard error and leaves no scratch file; when the log does
# not fit either, it goes to TMPDIR and the summary says where, and when
# TMPDIR cannot take it either, the summary names both. Once the tmpfs is
# read-only, the run is refused with one line that says why.
case_full() {
  local mnt=$work/full mount=()
  mkdir -p "$mnt" fullsrc/a fullsrc/b
  if ((EUID == 0)) && mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
    mount=(umount "$mnt")
  elif command -v unshare >/dev/null 2>&1 && unshare -rm true 2>/dev/null; then
    mount=(unshare)
  else
    skip "mounting a small tmpfs is not allowed here"
    return
  fi
  local i k
  for i in $(seq 1 30); do
    {
      echo '(set-logic QF_LIA)'
      for k in $(seq 1 250); do echo "(declare-fun x$k () Int)(assert (> (+ x$k $i) $k))"; done
      echo '(check-sat)'
    } >"fullsrc/a/s$i.smt2"
    cp "fullsrc/a/s$i.smt2" "fullsrc/b/t$i.smt2"
  done
  # The checks run where the tmpfs is mounted: here, or in a namespace of
  # its own.
  cat >full.sh <<'EOF'
set -u
tree=$1 mnt=$2 mounted=$3
[[ $mounted == yes ]] || mount -t tmpfs -o size=256k tmpfs "$mnt"
status=0
"$tree" -j 3 fullsrc "$mnt/dst" -seed 7 >full.out 2>full.err || status=$?
echo "$status" >full.status
find "$mnt" -name '.scrambler-tree.*' ! -name '*.lock' >full.left
find "$TMPDIR" -mindepth 1 >>full.left
cp "$mnt/dst/scrambler-tree.log" full.log 2>/dev/null || : >full.log
find "$mnt/dst" -name '*.pl' | wc -l >full.written
# Now with no room for the log.
head -c 1M /dev/zero >"$mnt/pad" 2>/dev/null
status=0
"$tree" -j 3 --force fullsrc "$mnt/dst" -seed 7 >nolog.out 2>nolog.err || status=$?
echo "$status" >nolog.status
head -c 1M /dev/zero >>"$mnt/pad" 2>/dev/null
TMPDIR=/nowhere "$tree" -j 3 --force fullsrc "$mnt/dst" -seed 7 >notmp.out 2>notmp.err || true
find "$mnt" -name '.scrambler-tree.*' ! -name '*.lock' >>full.left
# And read-only.
mount -o remount,ro "$mnt"
status=0
"$tree" fullsrc "$mnt/dst" -seed 7 >ro.out 2>ro.err || status=$?
echo "$status" >ro.status
[[ $mounted == yes ]] || umount "$mnt"
EOF
  if [[ ${mount[0]} == umount ]]; then
    bash full.sh "$tree" "$mnt" yes
    "${mount[@]}"
  else
    unshare -rm bash full.sh "$tree" "$mnt" no
  fi
  local written
  written=$(cat full.written)
  local want_out="scrambler-tree: $written of 60 files done (0 up to date), 0 refused, $((60 - written)) not run; seed 7; log: $mnt/dst/scrambler-tree.log"
  if [[ $(cat full.status) != 1 || $(cat full.out) != "$want_out" ]] || ((written == 0 || written == 60)); then
    fail "a full DST_DIR: status $(cat full.status), $(cat full.out)"
  fi
  [[ $(cat full.err) == "scrambler-tree: a write into DST_DIR failed, so the run stopped: "*"No space left on device" ]] ||
    fail "a full DST_DIR: standard error: $(cat full.err)"
  [[ $(grep -c ': not written: .*No space left on device$' full.log) -ge 1 ]] ||
    fail "a full DST_DIR: no file logged as not written: $(head -5 full.log)"
  [[ $(($(wc -l <full.log) - 1)) == $((60 - written)) ]] || fail "a full DST_DIR: the log does not list every file not done"
  [[ ! -s full.left ]] || fail "a full DST_DIR: left $(cat full.left)"
  local fallback
  fallback=$(sed -n 's/.*; log: \([^ ]*\) (.*could not be written: No space left on device)$/\1/p' nolog.out)
  if [[ $(cat nolog.status) != 1 || -z $fallback || ! -s $fallback || $fallback != "$TMPDIR"/* ]]; then
    fail "a log with no room: $(cat nolog.out)"
  fi
  rm -f "$fallback"
  [[ $(cat notmp.out) == *"; no log: $mnt/dst/scrambler-tree.log could not be written: No space left on device, nor into TMPDIR /nowhere: No such file or directory" ]] ||
    fail "a log with no room and no TMPDIR: $(cat notmp.out)"
  [[ $(cat ro.status) == 2 && ! -s ro.out && $(cat ro.err) == "scrambler-tree: cannot write into DST_DIR: $mnt/dst/.scrambler-tree.lock: Read-only file system" ]] ||
    fail "a read-only DST_DIR: status $(cat ro.status), $(cat ro.out ro.err)"
}

# The unsat-core track: z3 makes a core for each script (one answer per
# query), --core-dir cuts each script by its own, and every script cut
# stays unsat for z3 and cvc5; with --unfold each query file of an
# incremental script is cut by its own answer. A script without a names
# file is logged as no core (or written uncut with --core-missing keep); a
# bad names file is that script's refusal.
case_cores() {
  if ! command -v z3 >/dev/null 2>&1 || ! command -v cvc5 >/dev/null 2>&1; then
    skip "z3 and cvc5 are needed for the unsat-core track"
    return
  fi
  local f rel
  rm -rf cores
  (cd tracks && find core inc -name '*.smt2*' -print0) | while IFS= read -r -d '' rel; do
    mkdir -p "cores/${rel%/*}"
    decompressed "$rel" tracks | z3 -in >"cores/$(stem "$rel").core" || true
  done
  local dst
  for dst in dst-cores dst-cores-unfold; do
    local unfold=()
    [[ $dst == dst-cores ]] || unfold=(--unfold)
    run_tree "${unfold[@]}" --core-dir cores tracks "$dst" -seed 3 -format smt2 -full_syntax true
    # Without --unfold the incremental script's names file of three
    # answers is refused; tracks/model has no cores.
    local want="scrambler-tree: 4 of 7 files done (0 up to date), 1 refused, 2 not run"
    [[ $dst == dst-cores ]] || want="scrambler-tree: 5 of 7 files done (0 up to date), 0 refused, 2 not run"
    [[ $out == "$want; seed 3; log: $dst/scrambler-tree.log" ]] || fail "--core-dir ${unfold[*]}: $out"
    grep -qxF "tracks/model/sorts.smt2: no core: there is no names file cores/model/sorts.core" "$dst/scrambler-tree.log" ||
      fail "--core-dir ${unfold[*]}: no 'no core' line: $(cat "$dst/scrambler-tree.log")"
    if [[ $dst == dst-cores ]]; then
      grep -q "^tracks/inc/queries.smt2: exit 1: ERROR in parsing core names from cores/inc/queries.core: it holds 3 answers, one per query; give -unfold" "$dst/scrambler-tree.log" ||
        fail "--core-dir: an incremental names file without --unfold is not refused: $(cat "$dst/scrambler-tree.log")"
    fi
    local cut cuts
    cuts=$(find "$dst" -name '*.smt2' | LC_ALL=C sort)
    [[ $(grep -c . <<<"$cuts") -ge 4 ]] || fail "--core-dir ${unfold[*]}: too few cut scripts: $cuts"
    while IFS= read -r cut; do
      [[ $dst != dst-cores || $(head -1 "$cut") == ";; parsed "* ]] || fail "$cut is not cut by a core: $(head -1 "$cut")"
      grep -q '(check-sat)' "$cut" || continue
      local z c
      z=$(z3 "$cut" 2>&1 | grep -m 1 -E '^(sat|unsat|unknown)$' || true)
      c=$(cvc5 --lang smt2 "$cut" 2>&1 | grep -m 1 -E '^(sat|unsat|unknown)$' || true)
      if [[ $cut == */queries/queries.2.smt2 ]]; then
        [[ $z == sat && $c == sat ]] || fail "$cut: the sat query is $z for z3 and $c for cvc5"
      else
        [[ $z == unsat && $c == unsat ]] || fail "$cut is $z for z3 and $c for cvc5, not unsat"
      fi
    done <<<"$cuts"
  done
  # A script whose names file is gone loses the output cut by it.
  mv cores/core/named_unsat.core cores/named_unsat.core.saved
  run_tree --core-dir cores tracks dst-cores -seed 3 -format smt2 -full_syntax true
  grep -qxF "tracks/core/named_unsat.smt2: no core: there is no names file cores/core/named_unsat.core" \
    dst-cores/scrambler-tree.log || fail "a names file gone: $(cat dst-cores/scrambler-tree.log)"
  [[ ! -e dst-cores/core/named_unsat.smt2 ]] || fail "a script whose names file is gone kept the output cut by it"
  mv cores/named_unsat.core.saved cores/core/named_unsat.core
  run_tree --core-dir cores --core-missing keep tracks/model dst-keep -seed 3 -format smt2 -full_syntax true
  cmp -s dst-keep/sorts.smt2 <("$scrambler" -seed 3 -format smt2 -full_syntax true <tracks/model/sorts.smt2) ||
    fail "--core-missing keep did not write sorts.smt2 uncut: $out"
  printf 'sat\n' >cores/sorts.core
  run_tree --force --core-dir cores --core-missing keep tracks/model dst-keep -seed 3 -format smt2 -full_syntax true
  grep -qxF "tracks/model/sorts.smt2: exit 1: ERROR in parsing core names from cores/sorts.core: it answers sat, which gives no core" dst-keep/scrambler-tree.log ||
    fail "a bad names file: $(cat dst-keep/scrambler-tree.log)"
  [[ ! -e dst-keep/sorts.smt2 ]] || fail "a script refused for its names file kept its output"
}

# The model-validation track: --maps writes NAME.map beside each output,
# and z3's and cvc5's models of the scrambled script come back through
# unscramble-names in the script's own names: testers, z3's D!val!N and
# cvc5's @D_N included.
case_maps() {
  if ! command -v z3 >/dev/null 2>&1 || ! command -v cvc5 >/dev/null 2>&1; then
    skip "z3 and cvc5 are needed for the model-validation track"
    return
  fi
  run_tree --maps tracks/model dst-maps -seed 5 -format smt2 -full_syntax true -scramble_symbols true
  ((status == 0)) || fail "--maps: status $status, $out $err"
  [[ $(listing dst-maps) == $(printf '%s\n' ./.scrambler-tree.lock ./scrambler-tree.log ./scrambler-tree.options ./sorts.map ./sorts.smt2 ./testers.map ./testers.smt2) ]] ||
    fail "--maps: $(listing dst-maps)"
  "$scrambler" -seed 5 -format smt2 -full_syntax true -scramble_symbols true -symbol_map single.map <tracks/model/sorts.smt2 >single.smt2
  cmp -s single.map dst-maps/sorts.map && cmp -s single.smt2 dst-maps/sorts.smt2 || fail "--maps: sorts.map differs from the program's own"
  grep -q '^is-\$[a-z2-7]*	is-cons$' dst-maps/sorts.map || fail "the map does not list the tester is-cons: $(cat dst-maps/sorts.map)"
  local solver back
  for solver in z3 cvc5; do
    if [[ $solver == z3 ]]; then back=$(z3 dst-maps/sorts.smt2 | "$unscramble" dst-maps/sorts.map); else
      back=$(cvc5 --lang smt2 --produce-models dst-maps/sorts.smt2 | "$unscramble" dst-maps/sorts.map)
    fi
    # Outside comments, no disguise is left.
    if sed 's/;.*//' <<<"$back" | grep -q '\$[a-z2-7]\{5\}'; then fail "$solver: a disguise is left in: $back"; fi
    local name
    local tester='(is-nil (tail |the list|))'
    [[ $solver == z3 ]] || tester='((_ is nil) (tail |the list|))'
    for name in '(define-fun |the list| () List' '(define-fun first () Item' '(define-fun pick ((' "$tester"; do
      grep -qF "$name" <<<"$back" || fail "$solver: '$name' is not in the model mapped back: $back"
    done
    if [[ $solver == z3 ]]; then
      grep -q 'Item!val!' <<<"$back" || fail "z3: no Item!val!N in: $back"
    else
      grep -q '(as @Item_[0-9] Item)' <<<"$back" || fail "cvc5: no @Item_N in: $back"
    fi
  done
  # A map goes and comes with its output.
  printf '%s' "$script_b" >tracks/model/extra.smt2
  run_tree --maps tracks/model dst-maps -seed 5 -format smt2 -full_syntax true -scramble_symbols true
  rm tracks/model/extra.smt2
  [[ -s dst-maps/extra.map && -s dst-maps/extra.smt2 ]] || fail "--maps: no map for a new script"
  run_tree --delete-stale --maps tracks/model dst-maps -seed 5 -format smt2 -full_syntax true -scramble_symbols true
  [[ $out == *", 2 stale (removed);"* && ! -e dst-maps/extra.map && ! -e dst-maps/extra.smt2 ]] ||
    fail "--maps: a stale map and output are not removed: $out"
}

# ----------------------------------------------------------------- run --

all_cases=(outputs formats unfold record progress clean links blocked endings unsearched list stale lock leftovers
  crash kill inside shards usage full cores maps)
((${#wanted[@]})) || wanted=("${all_cases[@]}")
for case in "${wanted[@]}"; do
  if [[ $(type -t "case_$case") != function ]]; then
    echo "no such case: $case (the cases: ${all_cases[*]})" >&2
    exit 2
  fi
  "case_$case"
done

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
if [[ -n $skipped ]]; then
  exit 77
fi
echo "all checks passed: ${wanted[*]}"
