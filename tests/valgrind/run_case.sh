#!/usr/bin/env bash
# Runs one golden case under valgrind's memcheck and fails on any error it
# reports: an invalid read or write, a use of an undefined value, or a
# leak. (The golden runner checks the output; this checks the run.)
#
#   tests/valgrind/run_case.sh PROGRAM CASE_DIR WORK_DIR
#
# Exits with 77, which CTest counts as skipped, when valgrind is missing.
set -uo pipefail
prog=$1 case_dir=$2 work=$3
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
[[ -d $case_dir/files ]] && cp -r "$case_dir/files/." "$work/"
args=()
if [[ -s $case_dir/args ]]; then
  mapfile -t args <"$case_dir/args"
fi
input=$case_dir/input.smt2
[[ -e $input ]] || input=/dev/null
cd "$work" || exit 1
# Leaks count only when definite: a run that ends with an error exits at
# once and leaves its memory reachable, as it may.
valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
  "$prog" "${args[@]}" <"$input" >stdout 2>stderr
status=$?
if ((status == 99)); then
  echo "valgrind found errors running $(basename "$case_dir"):"
  cat stderr
  exit 1
fi
echo "no valgrind errors (status $status)"
