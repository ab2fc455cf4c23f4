# shellcheck shell=bash
# Shared by answers.sh and core.sh: running a solver, z3 or cvc5, and
# reading what it says, in bash alone, since each test runs the solver
# several hundred times. Sourced, not run; the sourcing script sets
# $solver first.
#
# A script under scripts/ starts with a line naming both solvers' answers to
# its check-sat commands in order, such as "; answers: sat unsat sat". A
# line "; cvc5 options: --fmf-fun" among its first lines gives cvc5 the
# options it needs to answer at all.

# Seeds each scrambled run is made with.
# shellcheck disable=SC2034  # used by the scripts that source this one
seeds=(1 2 7 12345)

require_solver() {
  # shellcheck disable=SC2154  # set by the script that sources this one
  case $solver in
    z3 | cvc5) ;;
    *)
      echo "unknown solver '$solver': z3 or cvc5" >&2
      exit 2
      ;;
  esac
  if ! command -v "$solver" >/dev/null 2>&1; then
    echo "SKIPPED: $solver is not installed (Debian package $solver)"
    exit 77
  fi
}

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Seconds the solver may take over one script; each takes milliseconds, but
# a script changed into a satisfiable one with quantifiers may keep it busy.
solver_seconds=10
timed_out=false

# cvc5_options SCRIPT: the options SCRIPT's "; cvc5 options:" line names.
cvc5_options() {
  sed -n -E '1,5s/^; cvc5 options: (.*)$/\1/p' "$1"
}

# run_solver INPUT OUTPUT [SCRIPT]: the solver's whole answer to a script,
# errors included, and read_answers on it; SCRIPT (INPUT by default) is the
# original whose "; cvc5 options:" line counts. A solver exits with a
# non-zero status when a command fails, which its output tells, so the
# status is not looked at. cvc5 reads the file with --incremental, for
# push, pop and several check-sat, and --produce-models, for get-value.
run_solver() {
  local -a options
  case $solver in
    z3) z3 -T:"$solver_seconds" "$1" >"$2" 2>&1 || true ;;
    cvc5)
      read -r -a options <<<"$(cvc5_options "${3:-$1}")"
      timeout "$((solver_seconds + 5))" cvc5 --incremental --produce-models \
        --tlimit="$((solver_seconds * 1000))" "${options[@]}" "$1" >"$2" 2>&1 || true
      ;;
  esac
  read_answers "$2"
}

# read_answers FILE: sets answers to the sat, unsat and unknown lines of the
# solver's output FILE, joined by blanks, and a "timeout" when it ran out of
# time, which also sets timed_out; and errors to its error messages without
# their positions (z3: "line L column C: ", cvc5: "FILE:L.C: ") and, for
# cvc5, without the lines that show where.
read_answers() {
  local line
  answers="" errors=() timed_out=false
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      sat | unsat | unknown) answers+="${answers:+ }$line" ;;
      timeout | *"interrupted by timeout"*)
        answers+="${answers:+ }timeout"
        timed_out=true
        ;;
      "(error "*)
        if [[ $line =~ ^\(error\ \"line\ [0-9]+\ column\ [0-9]+:\ (.*)$ ]]; then
          line="(error \"${BASH_REMATCH[1]}"
        elif [[ $line =~ ^\(error\ \"(Parse\ Error:\ )?[^\ ]*:[0-9]+\.[0-9]+:\ (.*)$ ]]; then
          line="(error \"${BASH_REMATCH[1]}${BASH_REMATCH[2]}"
        fi
        errors+=("$line")
        ;;
    esac
  done <"$1"
}

# subtract_errors ERROR...: sets new_errors to errors less one occurrence
# of each ERROR given, that is to the errors the given list does not explain.
subtract_errors() {
  local -a left=("$@")
  local error i found
  new_errors=()
  for error in "${errors[@]}"; do
    found=false
    for i in "${!left[@]}"; do
      if [ "${left[i]}" = "$error" ]; then
        unset 'left[i]'
        found=true
        break
      fi
    done
    $found || new_errors+=("$error")
  done
}

# declared_answers SCRIPT: what the script's first line says the solvers
# answer.
declared_answers() {
  local first=""
  IFS= read -r first <"$1" || true
  case $first in
    "; answers: "*) echo "${first#"; answers: "}" ;;
  esac
}

# summarise FILE: the first lines of FILE on one line, for a message.
summarise() {
  head -n 5 "$1" | cut -c 1-300 | tr '\n' '|'
}
