#!/usr/bin/env bash
# Checks the counts of classify_tokens on small inputs, one row per rule:
# the input (a printf format) and the counts that are not zero.
#
#   bench/classify_tokens_test.sh PROGRAM...
#
# Give it the program built with one-byte read blocks too, so that every
# token straddles a block boundary.
set -u
programs=("$@")
fields=(lpar rpar symbol reserved numeral decimal bv binhex keyword string quoted comment echoed text_bytes commands)
passed=0 failed=0

# check FORMAT EXPECTED: the counts of every program on the input.
check() {
  local -A want=()
  local name value expected="" program got
  while read -r name value; do [[ -n $name ]] && want[$name]=$value; done < <(xargs -n 2 <<<"$2")
  for name in "${fields[@]}"; do expected+="$name ${want[$name]:-0} "; done
  expected=${expected% }
  for program in "${programs[@]}"; do
    # shellcheck disable=SC2059 # the input is a printf format on purpose
    got=$(printf "$1" | "$program")
    if [[ $got == "$expected" ]]; then
      passed=$((passed + 1))
    else
      printf 'FAIL %s on %q\n  expected %s\n  got      %s\n' "$(basename "$program")" "$1" "$expected" "$got"
      failed=$((failed + 1))
    fi
  done
}

# Symbol runs and their classes; ")" back at depth 0 ends a command.
check '(assert (= x 10 1.5 bv8 bvx 0. 1.x))' \
  'lpar 2 rpar 2 reserved 1 symbol 5 numeral 1 decimal 1 bv 1 text_bytes 24 commands 1'
check 'set-logic declare-datatypes get-unsat-core exit as _ ! lets bv' 'reserved 7 symbol 2 text_bytes 54'
check '((a)) )(b)' 'lpar 3 rpar 4 symbol 2 text_bytes 2 commands 2'
# Literals end at the first byte outside their base; a "#" that begins none is echoed.
check '#b012 #x1fG #z #b #x' 'binhex 2 numeral 1 symbol 4 echoed 3 text_bytes 13'
# Keywords stop at "/"; a lone ":" is echoed.
check ':key :a/b : ' 'keyword 2 symbol 1 echoed 1 text_bytes 8'
# Strings: only backslash-quote is an escape (texts a"b and c\"d); quoted
# symbols keep their bars.
check '"a\\"b" "c\\\\"d" |q r|' 'string 2 quoted 1 text_bytes 12'
check '"ab' ''
check '|ab' ''
# Comments run to the line feed or the end of input.
check '; c (\n(push 1); x y' 'lpar 1 rpar 1 reserved 1 numeral 1 comment 2 text_bytes 5 commands 1'
# Blanks, and bytes that begin no token.
check ' \t\r\n[x]{\377\001' 'symbol 1 echoed 5 text_bytes 1'

echo "$passed passed, $failed failed"
((failed == 0))
