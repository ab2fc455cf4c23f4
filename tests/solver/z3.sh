# shellcheck shell=bash
# Shared by z3_answers.sh and z3_core.sh: running z3 and reading what it
# says, in bash alone, since each test runs z3 several hundred times.
# Sourced, not run.
#
# A script under scripts/ starts with a line naming z3's answers to its
# check-sat commands in order, such as "; answers: sat unsat sat".

# Seeds each scrambled run is made with.
# shellcheck disable=SC2034  # used by the scripts that source this one
seeds=(1 2 7 12345)

require_z3() {
  if ! command -v z3 >/dev/null 2>&1; then
    echo "SKIPPED: z3 is not installed (Debian package z3)"
    exit 77
  fi
}

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Seconds z3 may take over one script; each takes milliseconds, but a
# script changed into a satisfiable one with quantifiers may keep it busy.
z3_seconds=10

# run_z3 INPUT OUTPUT: z3's whole answer to a script, errors included, and
# read_z3 on it. z3 exits with a non-zero status when a command fails, which
# its output tells, so the status is not looked at.
run_z3() {
  z3 -T:"$z3_seconds" "$1" >"$2" 2>&1 || true
  read_z3 "$2"
}

# read_z3 FILE: sets z3_answers to the sat, unsat and unknown lines of z3's
# output FILE, joined by blanks, and a "timeout" when z3 ran out of time,
# which also sets z3_timed_out; and z3_errors to its error messages without
# their positions.
read_z3() {
  local line
  z3_answers="" z3_errors=() z3_timed_out=false
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      sat | unsat | unknown) z3_answers+="${z3_answers:+ }$line" ;;
      timeout)
        z3_answers+="${z3_answers:+ }$line"
        z3_timed_out=true
        ;;
      "(error "*)
        if [[ $line =~ ^\(error\ \"line\ [0-9]+\ column\ [0-9]+:\ (.*)$ ]]; then
          line="(error \"${BASH_REMATCH[1]}"
        fi
        z3_errors+=("$line")
        ;;
    esac
  done <"$1"
}

# subtract_errors ERROR...: sets new_errors to z3_errors less one occurrence
# of each ERROR given, that is to the errors the given list does not explain.
subtract_errors() {
  local -a left=("$@")
  local error i found
  new_errors=()
  for error in "${z3_errors[@]}"; do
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

# declared_answers SCRIPT: what the script's first line says z3 answers.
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
