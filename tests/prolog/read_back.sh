#!/usr/bin/env bash
# Converts scripts with scrambler and reads every line it writes back with
# real Prolog readers: SWI-Prolog's read_term/2 and GNU Prolog's read/1.
#
#   read_back.sh SCRAMBLER NOTATION_DECODE STRESS_SCRIPT SOURCE_DIR WORK_DIR
#
# The scripts are every tests/golden/*/input.smt2 and examples/*.smt2, each
# run under a few option sets that write term lines only, and a generated
# script that stresses the notation (stress_script.cc), run with -seed 0
# -seed 1, where nothing is permuted, flipped or dropped. Bytes of a script
# that begin no token are skipped, so that every line written is a term.
# Last, SWI-Prolog reads the whole output of each golden case of -core, whose
# first line, the summary of the names, is a Prolog comment.
#
# notation_decode checks every line strictly against the notation and
# prints it in a canonical form; each reader prints the canonical form of
# what it read; all must agree, and for the stress script they must also
# agree with what the generator put in. Exits 77 (skipped) when neither
# Prolog system is installed.

set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 SCRAMBLER NOTATION_DECODE STRESS_SCRIPT SOURCE_DIR WORK_DIR" >&2
  exit 2
fi
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
scrambler=$(absolute "$1") decode=$(absolute "$2")
stress_script=$(absolute "$3") source_dir=$(absolute "$4") work=$(absolute "$5")
here=$source_dir/tests/prolog

# GNU Prolog 1.4.5 cuts a quoted atom of 10,685 to 21,063 characters down
# to 10,684 without a word, and crashes on a longer one, whatever its stack
# sizes; lines holding an atom longer than this are read by SWI-Prolog only.
gnu_max_atom=8192
# GNU Prolog's atom table holds 32768 atoms unless MAX_ATOM says more.
export MAX_ATOM=1048576

option_sets=(
  "-seed 0 -seed 1"
  "-seed 7"
  "-seed 3 -scramble_named_annot true -lift_named_annot true"
  "-seed 5 -term_annot false -sort"
)

have_swi=false have_gnu=false
command -v swipl >/dev/null 2>&1 && have_swi=true
command -v gplc >/dev/null 2>&1 && have_gnu=true
if ! $have_swi && ! $have_gnu; then
  echo "SKIPPED: neither SWI-Prolog (swipl) nor GNU Prolog (gplc) is installed"
  exit 77
fi
$have_swi || echo "SWI-Prolog (swipl) is not installed: reading with GNU Prolog only"
$have_gnu || echo "GNU Prolog (gplc) is not installed: reading with SWI-Prolog only"

rm -rf "$work" && mkdir -p "$work" || exit 2
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Both readers parse a list recursively on the C stack: at the usual 8 MiB,
# SWI-Prolog fails beyond some 10,000 levels and GNU Prolog crashes beyond
# some 45,000 levels or 100,000 elements. Take all the stack there is; a
# line nested deeper than the stack's size in KiB is given to neither.
ulimit -s unlimited 2>/dev/null || ulimit -s "$(ulimit -Hs)" 2>/dev/null
stack=$(ulimit -s)
max_depth=0
[ "$stack" = unlimited ] || max_depth=$stack

# Each run's output goes to runs/N; index.txt says what run N was.
mkdir runs
: >index.txt
runs=0
add_run() {  # add_run NAME INPUT OPTIONS...
  local name=$1 input=$2
  shift 2
  "$scrambler" "$@" <"$input" >"runs/$name" 2>run.err
  local status=$?
  [ $status -gt 1 ] && fail "scrambler $* < $input exited with status $status: $(head -c 300 run.err)"
  echo "runs/$name scrambler $* < ${input#"$source_dir"/}" >>index.txt
  runs=$((runs + 1))
}

checked=0
for input in "$source_dir"/tests/golden/*/input.smt2 "$source_dir"/examples/*.smt2; do
  [ -f "$input" ] || continue
  checked=$((checked + 1))
  for options in "${option_sets[@]}"; do
    # shellcheck disable=SC2086  # the options are words
    add_run $runs "$input" $options
  done
done

"$stress_script" stress.smt2 stress.expected || exit 2
add_run stress stress.smt2 -seed 0 -seed 1

# Where line LINE of FILE came from, and the line itself, made visible and cut short.
show_line() {  # show_line FILE LINE
  echo "  from: $(grep -m 1 "^$1 " index.txt | cut -d ' ' -f 2-), line $2"
  echo "  line: $(sed -n "$2{p;q}" "$1" | cut -c 1-400 | cat -v)"
}

"$decode" -for-readers readers -max-depth "$max_depth" -gnu-max-atom "$gnu_max_atom" runs/* >all.canon 2>decode.err
decode_status=$?
if [ $decode_status -gt 1 ]; then
  echo "FAIL: notation_decode exited with status $decode_status: $(head -c 500 decode.err)"
  exit 1
fi
lines=0 broken=0 too_deep=0 swi_lines=0 gnu_lines=0 gnu_nul=0 gnu_long=0
# shellcheck disable=SC1091  # written by notation_decode
. ./readers.counts
if [ "$broken" -gt 0 ]; then
  fail "$broken lines break the notation; the first ones:"
  head -5 decode.err | while read -r file line reason; do
    echo "  $reason"
    show_line "$file" "$line"
  done
fi

# first_differences EXPECTED GOT: "LINE COLUMN" for the first five lines that
# differ (COLUMN: the first byte that does), or a message when the counts of
# lines differ.
first_differences() {
  awk 'NR == FNR { want[FNR] = $0; n = FNR; next }
       { got[FNR] = $0; m = FNR }
       END { shown = 0
             if (m != n) print "  " m " lines where " n " were expected"
             for (i = 1; i <= n && shown < 5; i++)
               if (want[i] != got[i]) {
                 for (j = 1; substr(want[i], j, 1) == substr(got[i], j, 1); j++) {}
                 print i, j
                 shown++
               } }' "$1" "$2"
}
# excerpt FILE LINE COLUMN: the line, from a little before the column on.
excerpt() {
  local from=$(($3 > 60 ? $3 - 60 : 1))
  sed -n "$2{p;q}" "$1" | cut -c "$from-$(($3 + 200))"
}

"$decode" runs/stress >stress.got 2>/dev/null
if ! cmp -s stress.expected stress.got; then
  fail "the stress script's output is not what it holds (canonical forms, from near the first difference):"
  first_differences stress.expected stress.got | while read -r k j rest; do
    if [ -n "$rest" ]; then
      echo "  $k $j $rest"
      continue
    fi
    echo "  line $k of its output, at byte $j of the canonical form"
    echo "    expected: $(excerpt stress.expected "$k" "$j")"
    echo "    decoded:  $(excerpt stress.got "$k" "$j")"
  done
fi

# read_with NAME FILE-PREFIX COMMAND...: runs a reader on its lines and
# compares what it read with the canonical forms.
read_with() {
  local name=$1 prefix=$2
  shift 2
  "$@" <"$prefix.in" >"$prefix.got" 2>"$prefix.err"
  local status=$?
  [ $status -ne 0 ] && fail "$name exited with status $status: $(head -c 500 "$prefix.err")"
  cmp -s "$prefix.expect" "$prefix.got" && return
  fail "$name read lines differently from the notation (canonical forms, from near the first difference):"
  first_differences "$prefix.expect" "$prefix.got" | while read -r k j rest; do
    if [ -n "$rest" ]; then
      echo "  $k $j $rest"
      continue
    fi
    # shellcheck disable=SC2046  # FILE LINE
    show_line $(sed -n "${k}{p;q}" "$prefix.where")
    echo "    expected: $(excerpt "$prefix.expect" "$k" "$j")"
    echo "    $name: $(excerpt "$prefix.got" "$k" "$j")"
  done
}

# The checks must be able to fail: notation_decode rejects each of these
# lines, and a reader marks with "!" each term among them that is no list
# of atoms and lists.
bad_notation=(
  "['a',b]."     # an atom without apostrophes
  "['a', 'b']."  # a blank
  "['a''b']."    # an apostrophe doubled, not escaped
  "['\\x41\\']." # \x for a byte that needs no escape
  "['\\x0A\\']." # upper-case hex
  "['\\x0a\\']." # \x for a line feed
  "['\\x1\\']."  # one hex digit
  "['\\x01']."   # no closing backslash
  "['\\e']."     # an escape the notation lacks
  $'[\'a\tb\'].' # a raw tab
  "['a']"        # no full stop
  "['a'].."      # more after it
  "[]]."
)
not_lists=("[X]." "[1]." "['a'|'b']." "'a'." "[f('a')]." "['a',[\"s\"]].")
printf '%s\n' "${bad_notation[@]}" "${not_lists[@]}" >bad.in
printf '%s\n' "${not_lists[@]}" >not_lists.in
"$decode" <bad.in >bad.canon 2>/dev/null
if [ "$(grep -c '^!' bad.canon)" -ne $((${#bad_notation[@]} + ${#not_lists[@]})) ]; then
  fail "notation_decode takes lines that break the notation: $(grep -v '^!' bad.canon | head -3)"
fi
marks_not_lists() {  # marks_not_lists NAME COMMAND...
  local name=$1
  shift
  "$@" <not_lists.in >not_lists.got 2>&1
  [ "$(grep -c '!' not_lists.got)" -eq ${#not_lists[@]} ] ||
    fail "$name does not mark every term that is no list of atoms: $(head -c 500 not_lists.got)"
}

if $have_swi; then
  marks_not_lists SWI-Prolog swipl -f none "$here/read_swi.pl"
  read_with SWI-Prolog readers.swi swipl -f none "$here/read_swi.pl"
fi
if $have_gnu; then
  if gplc -o read_gnu "$here/read_gnu.pl" >gplc.out 2>&1; then
    marks_not_lists "GNU Prolog" ./read_gnu
    read_with "GNU Prolog" readers.gnu ./read_gnu
  else
    fail "gplc could not compile read_gnu.pl: $(head -c 500 gplc.out)"
  fi
fi

echo "inputs: $checked checked, each under ${#option_sets[@]} option sets, and a generated stress script"
[ "$stack" = unlimited ] || stack="$stack KiB"
echo "lines: $lines from $runs runs; C stack: $stack"
[ "$too_deep" -gt 0 ] && echo "lines nested deeper than $max_depth, given to neither reader: $too_deep"
$have_swi && echo "SWI-Prolog read $swi_lines lines"
if $have_gnu; then
  echo "GNU Prolog read $gnu_lines lines; not given: $gnu_nul holding a NUL byte (it cannot hold one in an atom)," \
    "$gnu_long holding an atom longer than $gnu_max_atom bytes"
fi
# With -core the output begins with a summary of the names, a Prolog
# comment: a Prolog reader must read the whole output as the terms that
# follow it. The golden cases of -core that succeed, each in its folder (the
# names file is given by a relative path).
core_runs=0
if $have_swi; then
  for args_file in "$source_dir"/tests/golden/*/args; do
    case_dir=$(dirname "$args_file")
    grep -qx -- -core "$args_file" || continue
    grep -qx -e smt2 -e -unfold -e -symbol_map "$args_file" && continue
    mapfile -t case_args <"$args_file"
    (cd "$case_dir/files" 2>/dev/null || cd "$case_dir" && "$scrambler" "${case_args[@]}" <"$case_dir/input.smt2") \
      >core.out 2>/dev/null || continue
    head -1 core.out | grep -q '^% parsed ' || fail "$(basename "$case_dir"): the output does not begin with a Prolog comment"
    want=$(grep -vc '^%' core.out)
    if ! got=$(swipl -f none -q -g "flag(n, _, 0),
      catch((repeat, read_term(user_input, T, []), (T == end_of_file -> ! ; flag(n, N, N + 1), fail)),
            E, (format(user_error, '~q~n', [E]), halt(1))),
      flag(n, K, K), format('~d~n', [K]), halt(0)" <core.out 2>core.err); then
      fail "$(basename "$case_dir"): SWI-Prolog cannot read the output of -core: $(head -c 300 core.err)"
    elif [ "$got" != "$want" ]; then
      fail "$(basename "$case_dir"): SWI-Prolog read $got terms of the $want lines after the summary"
    fi
    core_runs=$((core_runs + 1))
  done
  [ $core_runs -gt 0 ] || fail "no golden case of -core was read"
  echo "SWI-Prolog read the whole output of $core_runs runs of -core"
fi
[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all lines read back as written"
