#!/bin/sh
# Installs a build tree under a fresh prefix, as `cmake --install build
# --prefix "$HOME/.local"` does, runs the installed programs (scrambler,
# scrambler-tree, unscramble-names) and asks man for their pages with
# nothing but PATH to find them by. Without man it exits 77, which CTest reports as skipped.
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

# scrambler-tree writes what the program writes, and unscramble-names maps
# its names back.
mkdir -p "$work/tree/src/sub"
printf '(set-logic QF_LIA)(declare-fun x () Int)(check-sat)' >"$work/tree/src/sub/a.smt2"
if ! PATH=/usr/bin:/bin "$prefix/bin/scrambler-tree" --maps -j 1 "$work/tree/src" "$work/tree/dst" -seed 0 \
     -scramble_symbols true >"$work/tree/stdout" 2>&1 ||
   ! "$prefix/bin/scrambler" -seed 0 -scramble_symbols true <"$work/tree/src/sub/a.smt2" | cmp -s - "$work/tree/dst/sub/a.pl"; then
  echo "the installed scrambler-tree did not write the installed program's output:"
  cat "$work/tree/stdout"
  exit 1
fi
if [ "$(sed -n 2p "$work/tree/dst/sub/a.pl" | "$prefix/bin/unscramble-names" "$work/tree/dst/sub/a.map")" != "['declare-fun','x',[],'Int']." ]; then
  echo "the installed unscramble-names did not map the name back"
  exit 1
fi

if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed; the manual page was not looked up"
  exit 77
fi
for name in scrambler scrambler-tree unscramble-names; do
  page=$(env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" man -w "$name" 2>&1) || true
  if [ "$page" != "$prefix/share/man/man1/$name.1.gz" ]; then
    echo "man -w $name with $prefix/bin first in PATH gave: $page"
    exit 1
  fi
done
if ! env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" LC_ALL=C MANWIDTH=80 man scrambler 2>&1 |
     tr -s ' ' | grep -q 'scrambler - disguise an SMT-LIB 2 script'; then
  echo "man scrambler did not show the NAME line of the page"
  exit 1
fi
