#!/usr/bin/env bash
# The consumer project (examples/consumer) built against an installed library, as its users
# build: once with find_package, once with pkg-config's flags and make. Each build's programs
# must link libmorvane.so.1 (and not GMP, the library's own business) and print the expected
# answers, which they also check themselves.
# Usage: consumer.sh SOURCE_DIR BUILD_DIR      (installs the build's runtime and development)
#        consumer.sh SOURCE_DIR --prefix PREFIX (a prefix as it stands: /usr for the packages)
# CC, CXX and CONSUMER_FLAGS (added to the compiler's and linker's flags) choose how the
# consumer is built: a library built with sanitizers wants them in its programs too.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

if [[ $2 == --prefix ]]; then
  prefix=$3
else
  prefix=$work/prefix
  for component in runtime development; do
    cmake --install "$2" --component "$component" --prefix "$prefix" >/dev/null
  done
fi
pc=$(find "$prefix" -path '*/pkgconfig/morvane.pc' -print -quit)
[[ -n $pc ]] || fail "no morvane.pc below $prefix"
libdir=$(dirname "$(dirname "$pc")")
examples=$source/examples/consumer

# run DIR: both programs of one build, their links and their output.
run() {
  for program in consumer consumer-c; do
    needed=$(readelf -d "$1/$program")
    grep -q 'NEEDED.*\[libmorvane\.so\.1\]' <<<"$needed" || fail "$1/$program does not link libmorvane.so.1"
    grep -q 'NEEDED.*libgmp' <<<"$needed" && fail "$1/$program links GMP itself"
    expected=$examples/expected.txt
    [[ $program == consumer-c ]] && expected=$examples/expected-c.txt
    out=$(LD_LIBRARY_PATH=$libdir "$1/$program") || fail "$1/$program failed: $out"
    diff <(echo "$out") "$expected" >&2 || fail "$1/$program printed other answers"
  done
}

flags=${CONSUMER_FLAGS:-}
cmake -S "$examples" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null ||
  fail "the consumer does not configure against $prefix"
cmake --build "$work/cmake" >/dev/null || fail "the consumer does not build with find_package"
run "$work/cmake"

cp -r "$examples" "$work/make"
PKG_CONFIG_PATH=$(dirname "$pc") make -s -C "$work/make" CFLAGS="$flags" CXXFLAGS="$flags" \
  LDFLAGS="$flags" >/dev/null ||
  fail "the consumer does not build with pkg-config"
run "$work/make"
echo "the consumer builds against $prefix with find_package and with pkg-config, and answers"
