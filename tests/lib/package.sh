#!/usr/bin/env bash
# The library's install rules: `cmake --install --component` for runtime and for development
# each installs its own files and no other; then, from a prefix holding both, find_package
# finds version 1 and refuses 2, and pkg-config gives the flags to build against it.
# Usage: package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

# The files below a prefix, one a line, links marked with their targets.
listing() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P%l\n' | sed 's/\(\.so[.0-9]*\)\(lib\)/\1 -> \2/' | sort)
}
for component in runtime development; do
  cmake --install "$build" --component "$component" --prefix "$work/$component" >/dev/null
done
runtime=$(listing "$work/runtime")
grep -qxE 'lib(/[^/]+)?/libmorvane\.so\.1\.[0-9]+\.[0-9]+' <<<"$runtime" ||
  fail "runtime lacks the library: $runtime"
grep -qxE 'lib(/[^/]+)?/libmorvane\.so\.1 -> libmorvane\.so\.1\.[0-9.]+' <<<"$runtime" ||
  fail "runtime lacks the SONAME link: $runtime"
[[ $(wc -l <<<"$runtime") -eq 2 ]] || fail "runtime holds more than the library: $runtime"

development=$(listing "$work/development")
for file in 'lib(/[^/]+)?/libmorvane\.so -> libmorvane\.so\.1' 'include/morvane/morvane\.hpp' \
            'include/morvane/version\.hpp' 'include/morvane/export\.h' 'include/morvane/morvane\.h' \
            'lib(/[^/]+)?/cmake/morvane/morvaneConfig\.cmake' \
            'lib(/[^/]+)?/cmake/morvane/morvaneConfigVersion\.cmake' \
            'lib(/[^/]+)?/cmake/morvane/morvaneTargets\.cmake' \
            'lib(/[^/]+)?/pkgconfig/morvane\.pc'; do
  grep -qxE "$file" <<<"$development" || fail "development lacks $file: $development"
done
grep -E 'libmorvane\.so\.1\.' <<<"$development" | grep -v ' -> ' &&
  fail "development holds the runtime library: $development"

# Both components in one prefix, as the two packages installed together give it.
prefix=$work/prefix
for component in runtime development; do
  cmake --install "$build" --component "$component" --prefix "$prefix" >/dev/null
done
configure() {
  cmake -S "$source/tests/lib/find-package" -B "$work/find-$1" -DWANTED="$1" \
    -DCMAKE_PREFIX_PATH="$prefix" 2>&1
}
out=$(configure 1) || fail "find_package(morvane 1) fails: $out"
grep -q 'found morvane 1\.' <<<"$out" || fail "find_package(morvane 1): $out"
if out=$(configure 2); then fail "find_package(morvane 2) is accepted: $out"; fi
grep -q 'version: 1\.' <<<"$out" || fail "find_package(morvane 2) refused without naming 1.x: $out"

pc=$(find "$prefix" -name morvane.pc)
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs morvane) ||
  fail "pkg-config cannot read $pc"
flags=${flags% }  # pkg-config ends its line in a blank
libdir=$(dirname "$(dirname "$pc")")
[[ $flags == "-I$prefix/include -L$libdir -lmorvane" ]] || fail "pkg-config gives: $flags"
echo "runtime and development install apart; find_package takes 1, refuses 2; pkg-config: $flags"
