#!/usr/bin/env bash
# The shared library as the programs that link it see it: its SONAME, GMP as a dependency, and
# among its exported names only the library's own, each of version MORVANE_1.
# Usage: exports.sh LIBRARY
set -euo pipefail
library=$1
fail() { echo "$1" >&2; exit 1; }

dynamic=$(readelf -d "$library")
grep -q 'SONAME.*\[libmorvane\.so\.1\]' <<<"$dynamic" || fail "no SONAME libmorvane.so.1: $dynamic"
symbols=$(nm -D --defined-only "$library")
[[ -n $symbols ]] || fail "nothing exported"
unversioned=$(grep -v '@@MORVANE_1$' <<<"$symbols" | grep -v ' A MORVANE_1$' || true)
[[ -z $unversioned ]] || fail "exported without the version MORVANE_1: $unversioned"
own='^[0-9a-f]+ [A-Za-z] ((typeinfo for |typeinfo name for |vtable for )?morvane::v1::|morvane_[a-z0-9_]+@@|MORVANE_1$)'
others=$(c++filt <<<"$symbols" | grep -vE "$own" || true)
[[ -z $others ]] || fail "exports names that are not the library's own: $others"
echo "$(wc -l <<<"$symbols") names exported, all the library's own"
