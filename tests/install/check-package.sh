#!/usr/bin/env bash
# Checks the .deb that scripts/package built in BUILD_DIR: a second build from the same
# sources, in BUILD_DIR-again beside it, must give the same bytes; then the package as Debian checks it:
# lintian, the hardening of the installed programs as readelf shows it, the shared C++
# runtime, the lower-case command, the relations, and the unpacked tree as check-install.sh
# checks an installed one.
# Usage: check-package.sh SOURCE_DIR BUILD_DIR APPLICATION_ID
set -euo pipefail
source=$1
build=$2
appId=$3
work=$(mktemp -d)
again=$build-again
trap 'rm -rf "$work" "$again"' EXIT
fail() { echo "$1" >&2; exit 1; }

first=$(ls "$build"/deb/*.deb)
second=$("$source/scripts/package" "$again" | tail -n 1)
cmp "$first" "$second" ||
  fail "two builds differ; compare them with: diffoscope $first $second"

# Errors and warnings fail, and so does any hardening tag, even an informational one.
out=$(lintian --pedantic --fail-on error,warning --suppress-tags-from-file /dev/null "$first" 2>&1) ||
  fail "lintian: $out"
grep -E '^(E|W):|hardening' <<<"$out" && fail "lintian: $out"

dpkg-deb -x "$first" "$work/root"
bin=$work/root/usr/bin
for program in Morvane morvane-solve; do
  elf=$bin/$program
  header=$(readelf -h "$elf")
  dynamic=$(readelf -d "$elf")
  grep -q 'Type: *DYN' <<<"$header" || fail "$program is not position-independent"
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$program: no PIE flag"
  grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$program: not bound at load (-z now)"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$program: no read-only relocations"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$program: no stack protector"
  grep -q 'NEEDED.*libstdc++' <<<"$dynamic" || fail "$program: the C++ runtime is linked in"
done
grep -q 'NEEDED.*libgmp' <<<"$(readelf -d "$bin/morvane-solve")" || fail "morvane-solve: GMP is linked in"
dpkg-deb -f "$first" Depends | grep -q libgmp10 || fail "the package does not depend on libgmp10"
# Neither program has a call whose checked form applies, so fortify shows in the commands only.
commands=$build/compile_commands.json
[[ $(grep -c '"command"' "$commands") -gt 0 ]] || fail "no compile commands in $commands"
grep '"command"' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=2' && fail "compiled without fortify"

[[ $(readlink "$bin/morvane") == Morvane ]] || fail "no usr/bin/morvane -> Morvane"
[[ $(readlink "$work/root/usr/share/man/man1/morvane.1.gz") == Morvane.1.gz ]] ||
  fail "no manual page for morvane"
depends=$(dpkg-deb --field "$first" Depends)
[[ $(dpkg-deb --field "$first" Recommends) == *xdg-utils* ]] || fail "Recommends no xdg-utils"
contents=$(dpkg-deb --contents "$first")
for file in ./usr/bin/Morvane ./usr/bin/morvane-solve ./usr/share/morvane/Morvane.hlp \
            "./usr/share/applications/$appId.desktop" "./usr/share/metainfo/$appId.metainfo.xml" \
            ./usr/share/doc/morvane/copyright ./usr/share/man/man1/morvane-solve.1.gz; do
  grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
for package in libqt6widgets6 fonts-liberation fonts-dejavu-core qt6-qpa-plugins; do
  grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
"$source/tests/install/check-install.sh" --prefix "$work/root/usr" "$appId"
echo "$(basename "$first"): built twice the same, lintian-clean, hardened, with the shared runtime"
