#!/bin/sh
# Builds the Debian package of a build tree into a scratch folder, as
# `make package` does, and runs lintian on it: any error or warning fails.
# Without lintian it exits 77, which CTest reports as skipped.
# Usage: lintian.sh CPACK BUILD_DIR WORK_DIR
set -eu
cpack=$1 build=$2 work=$3
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed (apt-get install --no-install-recommends lintian)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
set -- "$work"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "expected one package in $work, found: $*"
  exit 1
fi
# scrambler-tree and unscramble-names and their pages are in the package,
# which suggests the decompressors beyond essential gzip.
contents=$(dpkg-deb -c "$1")
for file in ./usr/bin/scrambler-tree ./usr/share/man/man1/scrambler-tree.1.gz \
            ./usr/bin/unscramble-names ./usr/share/man/man1/unscramble-names.1.gz; do
  if ! printf '%s\n' "$contents" | grep -q " $file\$"; then
    echo "$file is not in the package"
    exit 1
  fi
done
suggests=$(dpkg-deb -f "$1" Suggests)
if [ "$suggests" != "bzip2, xz-utils, zstd" ]; then
  echo "the package suggests: $suggests"
  exit 1
fi
# libstdc++ and libgcc are linked in: the package needs libc alone.
depends=$(dpkg-deb -f "$1" Depends)
case $depends in
  libc6*) ;;
  *) echo "the package depends on: $depends (expected libc6 only)"; exit 1 ;;
esac
case $depends in
  *,*) echo "the package depends on: $depends (expected libc6 only)"; exit 1 ;;
esac
echo "lintian $1"
lintian --fail-on error,warning --info --display-info "$1"
