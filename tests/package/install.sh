#!/bin/sh
# Installs a build tree under a fresh prefix, as `cmake --install build
# --prefix "$HOME/.local"` does, runs the installed program and asks man for
# its page with nothing but PATH to find it by. Without man it exits 77,
# which CTest reports as skipped.
# Usage: install.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake=$1 build=$2 work=$3
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

printf '(set-logic QF_LIA)(check-sat)' | "$prefix/bin/scrambler" -seed 0 >"$work/out"
printf "['set-logic','QF_LIA'].\n['check-sat'].\n" >"$work/expected"
if ! cmp -s "$work/out" "$work/expected"; then
  echo "the installed program wrote:"
  cat "$work/out"
  exit 1
fi

if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed; the manual page was not looked up"
  exit 77
fi
page=$(env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" man -w scrambler 2>&1) || true
if [ "$page" != "$prefix/share/man/man1/scrambler.1.gz" ]; then
  echo "man -w scrambler with $prefix/bin first in PATH gave: $page"
  exit 1
fi
if ! env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" LC_ALL=C MANWIDTH=80 man scrambler 2>&1 |
     tr -s ' ' | grep -q 'scrambler - disguise an SMT-LIB 2 script'; then
  echo "man scrambler did not show the NAME line of the page"
  exit 1
fi
