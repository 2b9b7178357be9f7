#!/usr/bin/env bash
# Builds the .deb twice with scripts/package, in two folders, and checks that the two are the
# same bytes; then checks the package as Debian does: lintian's hardening tags, the hardening
# of the installed programs as readelf shows it, the shared C++ runtime, the lower-case
# command and the relations.
# Usage: check-package.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

first=$("$source/scripts/package" "$work/one" | tail -n 1)
second=$("$source/scripts/package" "$work/other-folder" | tail -n 1)
cmp "$first" "$second" ||
  fail "two builds differ; compare them with: diffoscope $first $second"

# Exit 2 means tags of error severity, which are read below; anything else but 0 is lintian
# failing to check the package at all.
status=0
out=$(lintian --pedantic --suppress-tags-from-file /dev/null "$first" 2>&1) || status=$?
[[ $status -eq 0 || $status -eq 2 ]] || fail "lintian did not check $first (exit $status): $out"
grep 'hardening' <<<"$out" && fail "lintian: $out"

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
commands=$work/one/compile_commands.json
[[ $(grep -c '"command"' "$commands") -gt 0 ]] || fail "no compile commands in $commands"
grep '"command"' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=2' && fail "compiled without fortify"

[[ $(readlink "$bin/morvane") == Morvane ]] || fail "no usr/bin/morvane -> Morvane"
[[ $(readlink "$work/root/usr/share/man/man1/morvane.1.gz") == Morvane.1.gz ]] ||
  fail "no manual page for morvane"
depends=$(dpkg-deb --field "$first" Depends)
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "Depends: $depends"
[[ $(dpkg-deb --field "$first" Recommends) == *xdg-utils* ]] || fail "Recommends no xdg-utils"
echo "$(basename "$first"): built twice the same, hardened, with the shared runtime"
