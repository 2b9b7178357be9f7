#!/usr/bin/env bash
# Builds GMP for WebAssembly with emscripten from Debian's source tree, and installs it into
# PREFIX. The web build names the prefix after GMP's version and every flag, so a complete
# prefix is what this build would make: it is kept, and found again by every later build tree.
# Usage: build-gmp.sh SOURCE PREFIX CFLAGS [CONFIGURE-OPTION]...
set -euo pipefail
source=$1 prefix=$2 cflags=$3
shift 3

# Two build trees that want the same prefix build it once: the second waits, then finds it.
mkdir -p "$prefix"
exec {lock}>"$prefix.lock"
flock "$lock"
[[ -f $prefix/built ]] && exit 0

work=$(mktemp -d "$prefix.work.XXXXXX")
log=$work/build.log
started=$SECONDS
# Out of the source tree, which stays as it was fetched; installed into a stage first, so that
# an interrupted build leaves no prefix that looks complete.
if ! (
  cd "$work"
  emconfigure "$source/configure" --prefix="$prefix" "$@" CFLAGS="$cflags" CXXFLAGS="$cflags"
  emmake make -j"$(nproc)"
  emmake make install DESTDIR="$work/stage"
) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-gmp.sh: GMP's build failed (the whole log: $log)" >&2
  exit 1
fi
cp -a "$work/stage$prefix/." "$prefix/"
mv "$log" "$prefix/build.log"
rm -rf "$prefix".work.*  # this one, and any that failed before it
printf 'GMP from %s\nconfigure %s CFLAGS=%s\n' "$source" "$*" "$cflags" >"$prefix/built"
echo "GMP for WebAssembly built in $((SECONDS - started)) s: $prefix"
