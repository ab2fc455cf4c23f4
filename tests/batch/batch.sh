#!/usr/bin/env bash
# Checks -batch against single runs of the program:
#
#   batch.sh SCRAMBLER SOURCE_DIR WORK_DIR
#
# For a handful of golden cases, in both notations, a batch of one record
# must leave the same files as `scrambler ARGS < INPUT > OUTPUT` (output,
# query files, symbol map; no temporary), report the single run's status
# and message, and write its notes prefixed with the input path. Then: a
# batch that goes on past failing files and leaves an earlier output of a
# failed one as it was, the files it cannot open or write, the stop after
# a full disk, the clock seed taken once, the usage error, and lists that
# end inside a record or cannot be opened.
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 SCRAMBLER SOURCE_DIR WORK_DIR" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac }
prog=$(absolute "$1") golden=$(absolute "$2")/tests/golden work=$(absolute "$3")
rm -rf "$work"
mkdir -p "$work"
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The report the batch must write: three NUL-ended fields per record.
record() { printf '%s\0%s\0%s\0' "$1" "$2" "$3"; }
same_bytes() { # EXPECTED_FILE ACTUAL_FILE WHAT
  cmp -s "$1" "$2" || fail "$3: expected $(od -c "$1" | head -5) but got $(od -c "$2" | head -5)"
}

# ---------------------------------------------- the same as single runs --
cases=(draw_name_perm_pieces names_scoped core_pieces full_datatypes draw_sort_keeps_the_dialogue
  loop_stray_characters_between_pieces unfold_scopes disguise_unfold disguise_declarations
  symbols_duplicate_let_binding loop_syntax_error_keeps_written_pieces core_missing_file
  core_names_empty_file loop_open_literal_at_end_of_input loop_stray_tokens_skipped robust_compressed_input)
for case in "${cases[@]}"; do
  src=$golden/$case
  input=$src/input.smt2
  [[ -f $input ]] || input=/dev/null
  args=()
  [[ -f $src/args ]] && mapfile -t args < "$src/args"
  for format in prolog smt2; do
    here=$work/same/$case.$format
    single=() batch=() output=out
    for ((i = 0; i < ${#args[@]}; ++i)); do
      if [[ ${args[i]} == -unfold ]]; then
        single+=(-unfold q) batch+=(-unfold -) output=q
        i=$((i + 1))
      else
        single+=("${args[i]}") batch+=("${args[i]}")
      fi
    done
    for side in single batch; do
      mkdir -p "$here/$side"
      if [[ -d $src/files ]]; then cp -R "$src/files/." "$here/$side/"; fi
    done
    status=0
    (cd "$here/single" && "$prog" "${single[@]}" -format $format < "$input" > "$here/single.stdout" 2> "$here/single.stderr") || status=$?
    [[ $output == out ]] && cp "$here/single.stdout" "$here/single/out"
    # A failed run leaves no output file; its query files stay.
    ((status == 0)) || rm -f "$here/single/out"
    batch_status=0
    (cd "$here/batch" && printf '%s\0%s\0' "$input" "$output" |
      "$prog" "${batch[@]}" -format $format -batch - > "$here/batch.report" 2> "$here/batch.stderr") || batch_status=$?
    what="$case -format $format"
    diff -r "$here/single" "$here/batch" > "$here/diff" || fail "$what: the files differ: $(head -20 "$here/diff")"
    ((batch_status == (status == 0 ? 0 : 1))) || fail "$what: batch status $batch_status for a run of status $status"
    # The message: the last line of standard error that is no note, or
    # the names file's line on standard output.
    message=
    if ((status != 0)); then
      message=$(grep -v '^scrambler: ' "$here/single.stderr" | tail -n 1 || true)
      [[ -n $message ]] || message=$(tail -n 1 "$here/single.stdout")
    fi
    record "$input" $status "$message" > "$here/expected.report"
    same_bytes "$here/expected.report" "$here/batch.report" "$what: report"
    { grep '^scrambler: ' "$here/single.stderr" || true; } | sed "s|^|$input: |" > "$here/expected.stderr"
    same_bytes "$here/expected.stderr" "$here/batch.stderr" "$what: notes"
  done
done

# -------------------------------------------- failures, file by file --
mkdir -p lib out
printf '(declare-fun a () Bool)(assert (and a (not a)))(check-sat)\n' > lib/good.smt2
printf '(declare-fun a () Bool)(assert (and a\n' > lib/bad.smt2
printf 'old\n' > out/bad.pl
status=0
printf '%s\0%s\0' lib/good.smt2 out/good.pl lib/bad.smt2 out/bad.pl lib/none.smt2 out/none.pl \
  lib/good.smt2 nofolder/good.pl lib/good.smt2 "" lib/good.smt2 out/again.pl |
  "$prog" -seed 4 -batch - > report 2> stderr || status=$?
((status == 1)) || fail "a batch with failing files: status $status"
{
  record lib/good.smt2 0 ""
  record lib/bad.smt2 1 "ERROR: syntax error at line 2, column 1: unexpected end of input"
  record lib/none.smt2 1 "ERROR cannot open lib/none.smt2: No such file or directory"
  record lib/good.smt2 1 "ERROR writing output: No such file or directory"
  record lib/good.smt2 1 "ERROR writing output: No such file or directory"
  record lib/good.smt2 0 ""
} > expected
same_bytes expected report "the report of failing files"
[[ -s stderr ]] && fail "failing files: standard error says $(cat stderr)"
"$prog" -seed 4 < lib/good.smt2 > good.pl
cmp -s good.pl out/good.pl || fail "the file before a failure differs from its single run"
cmp -s good.pl out/again.pl || fail "the file after the failures differs from its single run"
[[ $(cat out/bad.pl) == old ]] || fail "a failed file's earlier output was changed: $(cat out/bad.pl)"
leftover=$(find . -name '*.tmp')
[[ -z $leftover ]] || fail "temporaries are left: $leftover"

# A full disk stops the batch after its record.
ln -s /dev/full out/full.pl.tmp
status=0
printf '%s\0%s\0' lib/good.smt2 out/full.pl lib/good.smt2 out/after.pl |
  "$prog" -seed 4 -batch - > report 2> stderr || status=$?
((status == 1)) || fail "a full disk: status $status"
record lib/good.smt2 1 "ERROR writing output: No space left on device" > expected
same_bytes expected report "the report of a full disk"
[[ ! -e out/after.pl ]] || fail "a file after a full disk was run"
[[ ! -e out/full.pl.tmp && ! -L out/full.pl.tmp ]] || fail "the temporary on a full disk is left"
[[ $(cat stderr) == "ERROR the batch stopped after lib/good.smt2, as a write failed: No space left on device" ]] ||
  fail "a full disk: standard error says $(cat stderr)"

# Without -seed the clock's seed is taken once, for every file.
status=0
printf '%s\0%s\0' lib/good.smt2 out/c1.smt2 lib/good.smt2 out/c2.smt2 |
  "$prog" -format smt2 -batch - > report 2> stderr || status=$?
((status == 0)) || fail "clock seed: status $status"
if [[ $(wc -l < stderr) -ne 1 ]] || ! seed=$(sed -n 's/^scrambler: seeded from the clock with -seed \([0-9]*\)$/\1/p' stderr) ||
  [[ -z $seed ]]; then
  fail "clock seed: standard error says $(cat stderr)"
else
  "$prog" -format smt2 -seed "$seed" < lib/good.smt2 > clock.smt2
  cmp -s clock.smt2 out/c1.smt2 && cmp -s clock.smt2 out/c2.smt2 || fail "clock seed: not the run of -seed $seed"
fi

# ------------------------------------------- the command line and list --
status=0
"$prog" -batch - -unfold out/q < /dev/null > stdout 2> stderr || status=$?
"$prog" --help > help
((status == 1)) || fail "-unfold PATTERN under -batch: status $status"
cmp -s help stdout || fail "-unfold PATTERN under -batch: no help text"
[[ $(cat stderr) == "Under -batch, give -unfold -: each file's pattern is its OUTPUT from the list" ]] ||
  fail "-unfold PATTERN under -batch: standard error says $(cat stderr)"
grep -qx '  -batch LIST' help || fail "the help text has no -batch line"

# Lists that end inside a record: the records before are run.
while IFS='|' read -r tail line; do
  rm -f out/first.pl
  status=0
  { printf '%s\0%s\0' lib/good.smt2 out/first.pl; printf "$tail"; } | "$prog" -seed 4 -batch - > report 2> stderr ||
    status=$?
  ((status == 1)) || fail "list ending with '$tail': status $status"
  [[ -f out/first.pl ]] || fail "list ending with '$tail': the record before was not run"
  record lib/good.smt2 0 "" > expected
  same_bytes expected report "list ending with '$tail': report"
  [[ $(cat stderr) == "$line" ]] || fail "list ending with '$tail': standard error says $(cat stderr)"
done << 'EOF'
lib/good.smt2\0|ERROR the batch list on standard input ends inside a record: the input lib/good.smt2 has no output path after it
lib/good.smt2|ERROR the batch list on standard input ends inside a path: its last bytes have no NUL after them
lib/good.smt2\0out/x.pl|ERROR the batch list on standard input ends inside a path: its last bytes have no NUL after them
EOF
[[ ! -e out/x.pl ]] || fail "a record cut short was run"

status=0
"$prog" -seed 1 -batch nosuch.list > report 2> stderr || status=$?
((status == 1)) || fail "a missing list: status $status"
[[ $(cat stderr) == "ERROR the batch list nosuch.list cannot be opened: No such file or directory" ]] ||
  fail "a missing list: standard error says $(cat stderr)"
status=0
"$prog" -seed 1 -batch lib > report 2> stderr || status=$?
((status == 1)) || fail "a folder as the list: status $status"
[[ $(cat stderr) == "ERROR the batch list lib cannot be read: Is a directory" ]] ||
  fail "a folder as the list: standard error says $(cat stderr)"

if ((failures > 0)); then
  echo "$failures failures"
  exit 1
fi
echo "batch: all checks passed"
