#!/usr/bin/env bash
# Runs scrambler-tree on a small tree and checks what it writes against
# runs of the program on the same files, with each back end:
#
#   scrambler_tree.sh SCRAMBLER_TREE SCRAMBLER WORK_DIR
#
# The tree has nested folders, a .gz, a .bz2 and an .xz script, names with
# blanks, quotes, a newline and a leading dash, a script the program
# refuses, a file gzip refuses, two scripts with one output name, a script
# whose --unfold folder would be a folder of the tree and files that are
# not scripts. Checked: every output byte, that nothing else
# (no temporary) is left in DST_DIR, the log, the summary line and the exit
# status; the rerun that skips (output times unchanged) and redoes a
# touched input, --force, a script refused after it was done, -format
# smt2 (the last -format counting), --unfold, the progress line on a
# terminal and its absence elsewhere, the program found beside the script,
# DST_DIR inside SRC_DIR, and the usage errors. The xargs back end always runs; GNU parallel when
# it is installed, else the test says so and exits 77 (skipped).
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 SCRAMBLER_TREE SCRAMBLER WORK_DIR" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac }
tree_script=$(absolute "$1") scrambler=$(absolute "$2") work=$(absolute "$3")
export SCRAMBLER=$scrambler
unset SCRAMBLER_TREE_BACKEND PARALLEL

rm -rf "$work"
mkdir -p "$work"
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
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
decompressed() {
  case $1 in
    *.gz) gzip -dc -- "src/$1" ;;
    *.bz2) bzip2 -dc -- "src/$1" ;;
    *.xz) xz -dc -- "src/$1" ;;
    *) cat -- "src/$1" ;;
  esac
}
stem() {
  local rel=$1
  rel=${rel%.gz} rel=${rel%.bz2} rel=${rel%.xz}
  echo "${rel%.smt2}"
}
expected_log() {
  printf '%s\n' \
    "src/bad/broken.smt2: exit 1: ERROR: syntax error at line 1, column 31: unexpected end of input" \
    "src/bad/corrupt.smt2.gz: gzip -dc exit 1: gzip: $work/src/bad/corrupt.smt2.gz: not in gzip format"
  [[ -n $1 ]] || echo "src/nested.smt2: not run: its output nested would be a folder of the tree"
  echo "src/nested/twice.smt2.gz: not run: its output nested/twice$1 is that of nested/twice.smt2"
}

# Runs scrambler-tree with $out, $err and $status set.
out='' err='' status=0
run_tree() {
  status=0
  "$tree_script" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  out=$(cat "$work/stdout") err=$(cat "$work/stderr")
}

# Every file and folder under $1, relative to $1, sorted, one a line (a
# line feed in a name shown as ?).
listing() { (cd "$1" && find . -mindepth 1 -print0 | LC_ALL=C sort -z | tr '\n\0' '?\n'); }

# Checks DST_DIR $1 of a run with extension $2 and scrambler options
# $3...: every output byte, and that DST_DIR holds those outputs, their
# folders and the log, and nothing else.
check_outputs() {
  local dst=$1 ext=$2 rel want_files
  shift 2
  want_files=$(
    {
      for rel in "${good[@]}"; do printf '%s\0' "./$(stem "$rel")$ext"; done
      printf '%s\0' ./nested ./nested/deeper "./with blanks" ./-dir ./scrambler-tree.log ./.scrambler-tree.lock
    } | LC_ALL=C sort -z | tr '\n\0' '?\n'
  )
  if [[ $(listing "$dst") != "$want_files" ]]; then
    fail "$dst holds other files than the outputs:"
    diff <(echo "$want_files") <(listing "$dst") || true
  fi
  for rel in "${good[@]}"; do
    if ! cmp -s <(decompressed "$rel" | "$scrambler" "$@") "$dst/$(stem "$rel")$ext"; then
      fail "$dst/$(stem "$rel")$ext differs from scrambler $* on src/$rel"
    fi
  done
}

# Modification times of every file under $1 but the log, one a line.
times_of() { find "$1" -type f ! -name scrambler-tree.log ! -name .scrambler-tree.lock -printf '%P %T@\0' | LC_ALL=C sort -z | tr '\n\0' '?\n'; }

summary() { echo "scrambler-tree: $1 of $found files done ($2 up to date), $3 refused; log: $4/scrambler-tree.log"; }

# --------------------------------------------------------- the back ends --

check_backend() {
  local backend=$1 dst=dst-$1
  export SCRAMBLER_TREE_BACKEND=$backend

  # A first run: refused files, everything else written, status 1.
  run_tree -j 3 src "$dst" -seed 7
  ((status == 1)) || fail "$backend: exit status $status, not 1"
  [[ $out == "$(summary 10 0 3 "$dst")" ]] || fail "$backend: summary line: $out"
  [[ -z $err ]] || fail "$backend: standard error, not a terminal, got: $err"
  check_outputs "$dst" .pl -seed 7
  [[ $(cat "$dst/scrambler-tree.log") == "$(expected_log .pl)" ]] ||
    fail "$backend: log: $(cat "$dst/scrambler-tree.log")"

  # Again: the outputs are up to date, their times stay; the refused
  # files are tried again.
  local before
  before=$(times_of "$dst")
  sleep 0.05
  run_tree -j 3 src "$dst" -seed 7
  [[ $out == "$(summary 10 10 3 "$dst")" ]] || fail "$backend: summary line of the rerun: $out"
  ((status == 1)) || fail "$backend: rerun exit status $status, not 1"
  [[ $(times_of "$dst") == "$before" ]] || fail "$backend: the rerun rewrote outputs that were up to date"
  [[ $(cat "$dst/scrambler-tree.log") == "$(expected_log .pl)" ]] || fail "$backend: log of the rerun"

  # A touched input is done again, and only that one.
  touch "src/with blanks/a 'quoted' \"name\".smt2"
  run_tree src "$dst" -seed 7
  [[ $out == "$(summary 10 9 3 "$dst")" ]] || fail "$backend: summary after a touch: $out"
  diff <(grep -v "quoted" <<<"$before") <(times_of "$dst" | grep -v "quoted") >/dev/null ||
    fail "$backend: a touch of one input rewrote others"
  [[ $(times_of "$dst" | grep quoted) != "$(grep quoted <<<"$before")" ]] ||
    fail "$backend: the touched input was not done again"

  # --force does everything again, with other options too.
  before=$(times_of "$dst")
  run_tree --force src "$dst" -seed 8 -sort
  [[ $out == "$(summary 10 0 3 "$dst")" ]] || fail "$backend: summary with --force: $out"
  check_outputs "$dst" .pl -seed 8 -sort
  if times_of "$dst" | grep -qxFf <(echo "$before"); then
    fail "$backend: --force left outputs as they were"
  fi

  # -format: the last one counts for the name, as for the program.
  local entry format ext
  for entry in "-format smt2:.smt2" "-format smt2 -format prolog:.pl" "-format prolog -format smt2:.smt2"; do
    format=${entry%:*} ext=${entry##*:}
    rm -rf "$dst-format"
    # shellcheck disable=SC2086 # the options are words
    run_tree src "$dst-format" -seed 7 $format
    [[ $out == "$(summary 10 0 3 "$dst-format")" ]] || fail "$backend: summary with $format: $out"
    # shellcheck disable=SC2086
    check_outputs "$dst-format" "$ext" -seed 7 $format
    [[ $(cat "$dst-format/scrambler-tree.log") == "$(expected_log "$ext")" ]] || fail "$backend: log with $format"
  done

  # --unfold: a folder per script holding the query files the program
  # writes; a second run with --force replaces full folders.
  local pass rel name dir want force
  for pass in first --force; do
    force=()
    [[ $pass == first ]] || force=(--force)
    run_tree "${force[@]}" --unfold src "$dst-unfold" -seed 7 -format smt2
    [[ $out == "$(summary 9 0 4 "$dst-unfold")" ]] || fail "$backend: summary with --unfold ($pass): $out"
    [[ $(cat "$dst-unfold/scrambler-tree.log") == "$(expected_log '')" ]] || fail "$backend: log with --unfold"
    for rel in "${good[@]}"; do
      [[ $rel != nested.smt2 ]] || continue
      name=$(stem "$rel") dir=$work/expected-unfold
      rm -rf "$dir" && mkdir "$dir"
      decompressed "$rel" | "$scrambler" -seed 7 -format smt2 -unfold "$dir/${name##*/}" >/dev/null
      want=$(listing "$dir")
      [[ -n $want ]] || fail "no query file from src/$rel"
      [[ $(listing "$dst-unfold/$name") == "$want" ]] ||
        fail "$backend: --unfold ($pass) folder $name holds: $(listing "$dst-unfold/$name")"
      if ! diff -r "$dir" "$dst-unfold/$name" >/dev/null; then fail "$backend: --unfold ($pass) query files of $name differ"; fi
    done
  done
  if [[ -n $(find "$dst-unfold" -name '.*' ! -path "$dst-unfold/.scrambler-tree.lock") ]]; then
    fail "$backend: left in $dst-unfold: $(find "$dst-unfold" -name '.*' ! -path "$dst-unfold/.scrambler-tree.lock")"
  fi

  # A script done once and refused later loses its output.
  cp src/top.smt2 "$work/top.smt2.saved"
  printf '(assert (' >src/top.smt2
  run_tree src "$dst" -seed 8 -sort
  [[ $out == "$(summary 9 9 4 "$dst")" ]] || fail "$backend: summary with top.smt2 broken: $out"
  [[ ! -e $dst/top.pl ]] || fail "$backend: top.pl is left from before top.smt2 was refused"
  grep -qxF "src/top.smt2: exit 1: ERROR: syntax error at line 1, column 10: unexpected end of input" "$dst/scrambler-tree.log" ||
    fail "$backend: top.smt2 not in the log"
  cp "$work/top.smt2.saved" src/top.smt2
  run_tree src "$dst" -seed 8 -sort
  [[ $out == "$(summary 10 9 3 "$dst")" ]] || fail "$backend: summary with top.smt2 mended: $out"
  check_outputs "$dst" .pl -seed 8 -sort
  unset SCRAMBLER_TREE_BACKEND
}

# A plain kill of a run ends its jobs and the programs they run, and
# leaves no staging or scratch folder: here the program is a stand-in that
# notes its process id and waits to be killed.
mkdir -p slow/a slow/b bin-slow
for i in 1 2 3 4 5 6; do printf '(check-sat)' >"slow/a/s$i.smt2"; printf '(check-sat)' >"slow/b/s$i.smt2"; done
cat >bin-slow/scrambler <<'EOF'
#!/bin/bash
# Ends at once on an empty script (the check of the options), else, on a
# script or a batch, waits.
if [[ " $* " == *' -batch '* ]] || IFS= read -r -n 1 _; then
  echo $$ >>"$SLOW_PIDS"
  exec sleep 30
fi
EOF
chmod +x bin-slow/scrambler
check_kill() {
  local backend=$1 dst=dst-killed-$1 pid i pids left
  export SLOW_PIDS=$work/pids-$backend
  : >"$SLOW_PIDS"
  SCRAMBLER=$work/bin-slow/scrambler SCRAMBLER_TREE_BACKEND=$backend "$tree_script" -j 3 slow "$dst" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < 500 && $(wc -l <"$SLOW_PIDS") < 3; i++)); do sleep 0.02; done
  ((i < 500)) || fail "$backend: the jobs of the slow run did not start"
  kill "$pid"
  status=0
  wait "$pid" || status=$?
  ((status == 143)) || fail "$backend: a killed run ends with status $status, not 143"
  mapfile -t pids <"$SLOW_PIDS"
  for i in "${pids[@]}"; do
    if kill -0 "$i" 2>/dev/null; then
      fail "$backend: the program the killed run started goes on (process $i)"
      kill "$i"
    fi
  done
  left=$(find "$dst" -name '.scrambler-tree.*' ! -name .scrambler-tree.lock)
  [[ -z $left ]] || fail "$backend: a killed run left: $left"
}

check_backend xargs
check_kill xargs
echo "xargs back end checked"
parallel_missing=''
if parallel --version </dev/null 2>/dev/null | grep -q '^GNU parallel'; then
  check_backend parallel
  check_kill parallel
  echo "GNU parallel back end checked"
else
  parallel_missing=1
  echo "SKIPPED: the GNU parallel back end, GNU parallel is not installed (apt-get install parallel)"
fi

# ------------------------------------------------------------ the rest --

# A progress line, redrawn with carriage returns, when standard error is a
# terminal (script gives the run one), cleared before the summary.
if command -v script >/dev/null 2>&1; then
  rm -rf dst-tty
  script -qec "$(printf '%q ' "$tree_script" -j 2 src dst-tty -seed 7)" /dev/null >tty.out </dev/null || true
  if ! grep -qa $'\rscrambler-tree: 10 of 13 done, 3 refused' tty.out; then
    fail "no progress line on a terminal: $(od -c tty.out | head -5)"
  fi
  grep -qaF "$(summary 10 0 3 dst-tty)" tty.out || fail "no summary line on a terminal"
else
  echo "script (bsdutils) is not installed: the progress line is not checked"
fi

# The program beside the script is found without SCRAMBLER.
mkdir bin
cp "$tree_script" bin/scrambler-tree
cp "$scrambler" bin/scrambler
status=0
env -u SCRAMBLER PATH=/usr/bin:/bin bin/scrambler-tree -j 2 src dst-beside -seed 7 >/dev/null 2>&1 || status=$?
((status == 1)) || fail "with the program beside the script: exit status $status"
check_outputs dst-beside .pl -seed 7

# An up-to-date tree: exit status 0.
mkdir -p clean/sub
cp src/top.smt2 clean/sub/
run_tree clean dst-clean -seed 7
if ((status != 0)) || [[ $out != "scrambler-tree: 1 of 1 files done (0 up to date), 0 refused; log: dst-clean/scrambler-tree.log" ]]; then
  fail "a tree without refusals: status $status, $out"
fi
[[ ! -s dst-clean/scrambler-tree.log ]] || fail "a tree without refusals has a log: $(cat dst-clean/scrambler-tree.log)"

# Links that loop or lead nowhere are files not run, logged; the rest of
# the tree is done. A link to a folder is not followed.
mkdir -p links/sub links/folder.smt2
printf '%s' "$script_a" >links/sub/real.smt2
ln -s real.smt2 links/sub/alias.smt2
ln -s loop-b.smt2 links/sub/loop-a.smt2
ln -s loop-a.smt2 links/sub/loop-b.smt2
ln -s self.smt2 links/self.smt2
ln -s nowhere.smt2 links/dangling.smt2
ln -s folder.smt2 links/folder-link.smt2
run_tree links dst-links -seed 7
want_log=$(printf '%s\n' "links/dangling.smt2: not run: it is a symbolic link to nothing: nowhere.smt2" \
  "links/self.smt2: not run: it is a symbolic link that loops" \
  "links/sub/loop-a.smt2: not run: it is a symbolic link that loops" \
  "links/sub/loop-b.smt2: not run: it is a symbolic link that loops")
if ((status != 1)) || [[ -n $err || $(cat dst-links/scrambler-tree.log) != "$want_log" ]]; then
  fail "links that loop or lead nowhere: status $status, stderr '$err', log: $(cat dst-links/scrambler-tree.log)"
fi
[[ $out == "scrambler-tree: 2 of 6 files done (0 up to date), 4 refused; log: dst-links/scrambler-tree.log" ]] ||
  fail "links: summary line: $out"
if ! cmp -s dst-links/sub/real.pl dst-links/sub/alias.pl || [[ ! -s dst-links/sub/real.pl ]]; then
  fail "links: the files were not done"
fi

# An output folder that cannot be made (a file of DST_DIR is in its
# place): its scripts, plain and compressed, are not run and say why; the
# other folders are done.
mkdir -p blocked/in blocked/ok
printf '%s' "$script_a" >blocked/in/a.smt2
printf '%s' "$script_b" | gzip >blocked/in/b.smt2.gz
printf '%s' "$script_c" >blocked/ok/c.smt2
mkdir -p dst-blocked
printf 'not a folder' >dst-blocked/in
run_tree blocked dst-blocked -seed 7
log=$(cat dst-blocked/scrambler-tree.log)
want_line="not run: mkdir: cannot create directory"
if ((status != 1)) || [[ $(grep -c "^blocked/in/[ab].smt2\(.gz\)\?: $want_line" <<<"$log") != 2 ]] ||
   [[ $(wc -l <<<"$log") != 2 ]] || [[ ! -s dst-blocked/ok/c.pl ]] || [[ $(cat dst-blocked/in) != 'not a folder' ]]; then
  fail "an output folder that cannot be made: status $status, log: $log"
fi

# Endings in any case; .smt2.zst read through zstd.
mkdir -p endings/sub
printf '%s' "$script_a" >endings/UPPER.SMT2
printf '%s' "$script_b" | gzip >endings/sub/mixed.Smt2.Gz
printf '%s' "$script_c" | xz >endings/sub/caps.SMT2.XZ
endings=(UPPER.pl:"$script_a" sub/mixed.pl:"$script_b" sub/caps.pl:"$script_c")
if command -v zstd >/dev/null 2>&1; then
  printf '%s' "$script_c" | zstd -q >endings/sub/z.smt2.zst
  printf 'not zstd data\n' >endings/sub/bad.smt2.ZST
  endings+=(sub/z.pl:"$script_c")
else
  echo "zstd is not installed: .smt2.zst scripts are not checked"
fi
run_tree endings dst-endings -seed 7
for entry in "${endings[@]}"; do
  if ! cmp -s <(printf '%s' "${entry#*:}" | "$scrambler" -seed 7) "dst-endings/${entry%%:*}"; then
    fail "dst-endings/${entry%%:*} differs from scrambler -seed 7 on its script"
  fi
done
if command -v zstd >/dev/null 2>&1; then
  if ((status != 1)) || ! grep -q "^endings/sub/bad.smt2.ZST: zstd -dc exit 1: " dst-endings/scrambler-tree.log; then
    fail "a bad .smt2.zst file: status $status, log: $(cat dst-endings/scrambler-tree.log)"
  fi
fi

# Without -seed the program says on standard error which seed it took
# from the clock; the log gives the error, not that note.
mkdir -p unseeded
cp src/bad/broken.smt2 src/top.smt2 unseeded/
run_tree unseeded dst-unseeded
[[ $(cat dst-unseeded/scrambler-tree.log) == "unseeded/broken.smt2: exit 1: ERROR: syntax error"* ]] ||
  fail "the log of a run without -seed: $(cat dst-unseeded/scrambler-tree.log)"

# A write into DST_DIR that fails (a full disk, here as a stand-in for the
# program says) stops the run: the files not tried are logged, the summary
# comes, and the status is 1.
# The files have one size, so that they go out in the order of their
# names.
mkdir -p full/a bin-full
for i in 1 2 3 4 5 6; do printf '%s; FILL\n' "$script_a" >"full/a/$i.smt2"; done
printf '%s; FULL\n' "$script_a" >full/a/3.smt2
cat >bin-full/scrambler <<'EOF'
#!/bin/bash
# In a batch, a script that holds FULL gets the report of a failed write,
# and the batch stops there; the others are run by the program.
opts=() list=''
while (($#)); do
  if [[ $1 == -batch ]]; then list=$2; shift 2; else opts+=("$1"); shift; fi
done
[[ -n $list ]] || exec "$REAL_SCRAMBLER" "${opts[@]}"
while IFS= read -r -d '' in && IFS= read -r -d '' out; do
  if grep -q FULL "$in"; then
    printf '%s\0%s\0%s\0' "$in" 1 "ERROR writing output: No space left on device"
    exit 1
  fi
  printf '%s\0%s\0' "$in" "$out" | "$REAL_SCRAMBLER" "${opts[@]}" -batch - || exit 1
done <"$list"
EOF
chmod +x bin-full/scrambler
REAL_SCRAMBLER=$scrambler SCRAMBLER=$work/bin-full/scrambler SCRAMBLER_TREE_BACKEND=xargs run_tree -j 1 full dst-full -seed 7
want_log=$(
  echo "full/a/3.smt2: exit 1: ERROR writing output: No space left on device"
  for i in 4 5 6; do
    echo "full/a/$i.smt2: not run: the run stopped, as a write into DST_DIR failed: ERROR writing output: No space left on device"
  done
)
if ((status != 1)) || [[ $out != "scrambler-tree: 2 of 6 files done (0 up to date), 4 refused; log: dst-full/scrambler-tree.log" ]] ||
  [[ $err != "scrambler-tree: a write into DST_DIR failed, so the run stopped: ERROR writing output: No space left on device" ]] ||
  [[ $(cat dst-full/scrambler-tree.log) != "$want_log" ]]; then
  fail "a write failure: status $status, '$out', '$err', log: $(cat dst-full/scrambler-tree.log)"
fi
[[ -s dst-full/a/1.pl && -s dst-full/a/2.pl && ! -e dst-full/a/4.pl ]] || fail "a write failure: outputs: $(listing dst-full)"

# --list prints the files a run would take and writes nothing; outputs
# whose script is gone are stale, and --delete-stale removes them.
mkdir -p listed/sub
printf '%s' "$script_a" >listed/a.smt2
printf '%s' "$script_b" >listed/sub/b.smt2
printf '%s' "$script_c" >$'listed/new\nline.smt2'
run_tree --list listed dst-listed -seed 7
[[ $status == 0 && $out == $'a.smt2\nnew\nline.smt2\nsub/b.smt2' && ! -e dst-listed ]] ||
  fail "--list: status $status, '$out', $(ls -d dst-listed 2>&1)"
"$tree_script" -0 --list listed dst-listed -seed 7 >listed.out
[[ $(tr '\0' '|' <listed.out) == $'a.smt2|new\nline.smt2|sub/b.smt2|' && ! -e dst-listed ]] ||
  fail "--list -0: $(od -c listed.out | head -3)"
run_tree listed dst-listed -seed 7
run_tree --list listed dst-listed -seed 7
[[ $status == 0 && -z $out ]] || fail "--list after a run: status $status, '$out'"
run_tree --list --force listed dst-listed -seed 7
[[ $(wc -l <stdout) == 4 ]] || fail "--list --force: '$out'"
rm listed/sub/b.smt2
run_tree listed dst-listed -seed 7
if ((status != 0)) || [[ $out != "scrambler-tree: 2 of 2 files done (2 up to date), 0 refused, 1 stale; log: dst-listed/scrambler-tree.log" ]] ||
  [[ $(cat dst-listed/scrambler-tree.log) != "dst-listed/sub/b.pl: stale: no script under listed has this output any more" ]] ||
  [[ ! -e dst-listed/sub/b.pl ]]; then
  fail "a stale output: status $status, '$out', log: $(cat dst-listed/scrambler-tree.log)"
fi
run_tree --delete-stale listed dst-listed -seed 7
if ((status != 0)) || [[ $out != *", 0 refused, 1 stale (removed); log: "* || -e dst-listed/sub ]]; then
  fail "--delete-stale: status $status, '$out', $(listing dst-listed)"
fi

# Two runs into one DST_DIR at once: the second is refused, with one line
# and status 2, and writes nothing.
mkdir -p dst-locked
(
  exec {held}>>dst-locked/.scrambler-tree.lock
  flock "$held"
  run_tree clean dst-locked -seed 7
  want="scrambler-tree: another run is writing into DST_DIR: dst-locked; run again once it has ended"
  if ((status != 2)) || [[ -n $out || $err != "$want" ]]; then
    fail "a second run at once: status $status, '$out', '$err'"
  fi
  [[ $(listing dst-locked) == ./.scrambler-tree.lock ]] || fail "a second run at once wrote: $(listing dst-locked)"
)
run_tree clean dst-locked -seed 7
((status == 0)) || fail "a run once the lock is free: status $status, $err"

# Staging and scratch folders that killed runs left are removed when they
# are of this host and their process is gone; the others stay.
mkdir -p dst-left/sub
sleep 0 &
gone=$!
wait "$gone"
left_gone=("dst-left/sub/.scrambler-tree.$HOSTNAME.$gone.0.tmp/new" "dst-left/.scrambler-tree.$HOSTNAME.$gone.run")
left_kept=("dst-left/sub/.scrambler-tree.$HOSTNAME.$$.1.tmp" "dst-left/sub/.scrambler-tree.elsewhere.$gone.0.tmp")
mkdir -p "${left_gone[@]}" "${left_kept[@]}"
run_tree clean dst-left -seed 7
((status == 0)) || fail "a run over what killed runs left: status $status"
for dir in "${left_gone[@]%/new}"; do [[ ! -e $dir ]] || fail "left behind by a killed run and not removed: $dir"; done
for dir in "${left_kept[@]}"; do [[ -d $dir ]] || fail "removed though its process may run: $dir"; done

# A run killed outright leaves the temporaries OUTPUT.tmp of the program's
# batches; the next run removes those of the outputs that run's folder
# lists and that are no older than the run, and no other file.
run_left=dst-tmps/.scrambler-tree.$HOSTNAME.$gone.run
mkdir -p "$run_left" dst-tmps/sub
printf '%s\0' sub/old.pl sub/new.pl >"$run_left/outputs"
touch dst-tmps/sub/old.pl.tmp
sleep 0.05
: >"$run_left/start"
touch dst-tmps/sub/new.pl.tmp dst-tmps/sub/other.pl.tmp
run_tree clean dst-tmps -seed 7
((status == 0)) || fail "a run over the temporaries of a killed run: status $status"
want=$(printf '%s\n' ./.scrambler-tree.lock ./scrambler-tree.log ./sub ./sub/old.pl.tmp ./sub/other.pl.tmp ./sub/top.pl)
[[ $(listing dst-tmps) == "$want" ]] || fail "the temporaries of a killed run: $(listing dst-tmps)"

# A program killed in the middle of a batch: the file it was at is refused
# with its status and loses its temporary, the rest of the batch is run
# again. With one job the batches hold several files each and go out
# largest first, which changes no output.
mkdir -p crash/a crash/b bin-crash
printf '%s' "$script_a" >crash/a/1.smt2
printf '%s%s' "$script_a" "$script_b" >crash/a/2.smt2
printf '%s; CRASH\n' "$script_b" >crash/a/3.smt2
printf '%s' "$script_c" >crash/a/4.smt2
printf '%s%s%s' "$script_c" "$script_a" "$script_b" >crash/b/5.smt2
printf '%s' "$script_b" >crash/b/6.smt2
cat >bin-crash/scrambler <<'EOF'
#!/bin/bash
# In a batch, a script that holds CRASH gets a temporary and then the
# program is killed; the others are run by the program.
opts=() list=''
while (($#)); do
  if [[ $1 == -batch ]]; then list=$2; shift 2; else opts+=("$1"); shift; fi
done
[[ -n $list ]] || exec "$REAL_SCRAMBLER" "${opts[@]}"
while IFS= read -r -d '' in && IFS= read -r -d '' out; do
  if grep -q CRASH "$in"; then
    : >"$out.tmp"
    kill -KILL $$
  fi
  printf '%s\0%s\0' "$in" "$out" | "$REAL_SCRAMBLER" "${opts[@]}" -batch - || exit 1
done <"$list"
EOF
chmod +x bin-crash/scrambler
REAL_SCRAMBLER=$scrambler SCRAMBLER=$work/bin-crash/scrambler SCRAMBLER_TREE_BACKEND=xargs run_tree -j 1 crash dst-crash -seed 7
if ((status != 1)) || [[ -n $err || $out != "scrambler-tree: 5 of 6 files done (0 up to date), 1 refused; log: dst-crash/scrambler-tree.log" ]] ||
  [[ $(cat dst-crash/scrambler-tree.log) != "crash/a/3.smt2: exit 137: "* ]]; then
  fail "a program killed in a batch: status $status, '$out', '$err', log: $(cat dst-crash/scrambler-tree.log)"
fi
want=$(printf '%s\n' ./.scrambler-tree.lock ./a ./a/1.pl ./a/2.pl ./a/4.pl ./b ./b/5.pl ./b/6.pl ./scrambler-tree.log)
[[ $(listing dst-crash) == "$want" ]] || fail "a program killed in a batch left: $(listing dst-crash)"
for i in a/1 a/2 a/4 b/5 b/6; do
  cmp -s <("$scrambler" -seed 7 <"crash/$i.smt2") "dst-crash/$i.pl" || fail "dst-crash/$i.pl differs from scrambler -seed 7"
done

# DST_DIR inside SRC_DIR is not searched: the SMT-LIB outputs of the first
# run are not taken for scripts by the second.
mkdir -p inner/lib
cp src/top.smt2 inner/lib/
for pass in 1 2; do
  run_tree --force inner/ inner/out -seed 7 -format smt2
  if ((status != 0)) || [[ $out != "scrambler-tree: 1 of 1 files done (0 up to date), 0 refused; log: inner/out/scrambler-tree.log" ]]; then
    fail "DST_DIR inside SRC_DIR, run $pass: status $status, $out"
  fi
done
[[ ! -e inner/out/out ]] || fail "DST_DIR inside SRC_DIR was searched"

# Usage errors: status 2, one line on standard error, nothing written.
touch a-file
usage_cases=(
  "missing SRC_DIR and DST_DIR|"
  "missing DST_DIR|src"
  "no such SRC_DIR: nowhere|nowhere dst-usage"
  "SRC_DIR is not a folder: a-file|a-file dst-usage"
  "DST_DIR is not a folder: a-file|src a-file"
  "DST_DIR must not be SRC_DIR nor hold it: src|src src"
  "-j wants a number of jobs from 1 up, not: 0|-j 0 src dst-usage"
  "-j wants a number of jobs from 1 up, not: many|src dst-usage --jobs=many"
  "-j needs a number|src dst-usage -j"
  "unknown option: --quick|--quick src dst-usage"
  "-unfold takes no pattern here|src dst-usage -seed 1 -unfold q"
  "refuses the options -seed x: Invalid value for -seed: x|src dst-usage -seed x"
  "SCRAMBLER_TREE_BACKEND must be parallel or xargs, not: make|BACKEND=make src dst-usage"
)
for entry in "${usage_cases[@]}"; do
  want=${entry%%|*}
  read -ra args <<<"${entry#*|}"
  if [[ ${args[0]:-} == BACKEND=* ]]; then
    export SCRAMBLER_TREE_BACKEND=${args[0]#BACKEND=}
    args=("${args[@]:1}")
  fi
  run_tree "${args[@]}"
  unset SCRAMBLER_TREE_BACKEND
  if ((status != 2)) || [[ -n $out || $err != "scrambler-tree: "*"$want"* || $(wc -l <stderr) != 1 ]]; then
    fail "scrambler-tree ${args[*]}: status $status, stdout '$out', stderr '$err'"
  fi
  if [[ -e dst-usage ]]; then
    fail "scrambler-tree ${args[*]} made dst-usage"
    rm -rf dst-usage
  fi
done

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
if [[ -n $parallel_missing ]]; then
  exit 77
fi
echo "all checks passed"
