#!/usr/bin/env bash
# Checks the packages that scripts/package built in BUILD_DIR: a second build from the same
# sources, in BUILD_DIR-again beside it, must give the same bytes; then the packages as Debian
# checks them: lintian, the hardening of the installed programs, the library and the Python
# module as readelf shows it, the shared C++ runtime, the lower-case command, the relations, the
# release's version and date wherever the package writes them, and the unpacked tree as
# check-install.sh checks an installed one.
# Last, as root, the packages are installed, used and purged (install-purge.sh).
# Usage: check-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d)
again=$build-again
trap 'rm -rf "$work" "$again"' EXIT
fail() { echo "$1" >&2; exit 1; }

# The settings of the build that debhelper configured, in its folder beside debian/.
settings=$build/source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/settings.txt
[[ -f $settings ]] || fail "no $settings: was $build made by scripts/package?"
setting() {
  local value
  value=$(sed -n "s/^$1=//p" "$settings")
  [[ -n $value ]] || fail "$settings has no $1"
  echo "$value"
}
appId=$(setting app-id)

shopt -s nullglob
first=("$build"/*.deb)
[[ ${#first[@]} -gt 0 ]] || fail "no package in $build"
programs=("$build"/morvane_*.deb)
[[ ${#programs[@]} -eq 1 ]] || fail "not one morvane package in $build: ${programs[*]}"
deb=${programs[0]}
# The second build's packages, from the paths that scripts/package prints last.
out=$("$source/scripts/package" "$again")
mapfile -t second < <(grep '\.deb$' <<<"$out")
[[ "$(basename -a "${first[@]}")" == "$(basename -a "${second[@]}")" ]] ||
  fail "two builds made different packages: ${first[*]##*/} and ${second[*]##*/}"
for i in "${!first[@]}"; do
  cmp "${first[$i]}" "${second[$i]}" ||
    fail "two builds differ; compare them with: diffoscope ${first[$i]} ${second[$i]}"
done

# Not one tag at any level, hardening's informational ones included, nor an unused override;
# a user's lintian settings do not count.
out=$(lintian --no-cfg --pedantic --display-info --fail-on error,warning,info,pedantic \
        "${first[@]}" 2>"$work/lintian.err") || fail "lintian: $out $(cat "$work/lintian.err")"
[[ -z $out ]] || fail "lintian: $out"

dpkg-deb -x "$deb" "$work/root"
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
# Neither program has a call whose checked form applies (debian/morvane.lintian-overrides), so
# fortify shows in the commands only.
commands=$(dirname "$settings")/compile_commands.json
[[ $(grep -c '"command"' "$commands") -gt 0 ]] || fail "no compile commands in $commands"
grep '"command"' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=2' && fail "compiled without fortify"

[[ $(readlink "$bin/morvane") == Morvane ]] || fail "no usr/bin/morvane -> Morvane"
[[ $(readlink "$work/root/usr/share/man/man1/morvane.1.gz") == Morvane.1.gz ]] ||
  fail "no manual page for morvane"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $(dpkg-deb --field "$deb" Recommends) == xdg-utils ]] || fail "Recommends not only xdg-utils"
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/Morvane ./usr/bin/morvane-solve ./usr/share/morvane/Morvane.hlp \
            "./usr/share/applications/$appId.desktop" "./usr/share/metainfo/$appId.metainfo.xml" \
            ./usr/share/doc/morvane/copyright ./usr/share/man/man1/morvane-solve.1.gz \
            ./usr/share/lintian/overrides/morvane; do
  grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
# The libraries as dh_shlibdeps finds them, and what the window needs beyond them.
dependsOn=" $(sed 's/ ([^)]*)//g; s/,//g' <<<"$depends") "
for package in libc6 libgmp10 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 \
               fonts-liberation fonts-dejavu-core qt6-qpa-plugins; do
  [[ $dependsOn == *" $package "* ]] || fail "the package does not depend on $package: $depends"
done

# One release everywhere: the package's version and changelog entry, the AppStream entry and
# the manual pages' footers.
version=$(dpkg-deb --field "$deb" Version)
changelog=$work/root/usr/share/doc/morvane/changelog.gz
[[ $(zcat "$changelog" | dpkg-parsechangelog -l- -S Version) == "$version" ]] ||
  fail "the changelog's newest entry is not version $version"
date=$(date -u -d "@$(zcat "$changelog" | dpkg-parsechangelog -l- -S Timestamp)" +%F)
[[ $(setting version) == "$version" && $(setting release-date) == "$date" ]] ||
  fail "the build's release is $(setting version) of $(setting release-date), the package's $version of $date"
grep -qF "<release version=\"$version\" date=\"$date\">" \
  "$work/root/usr/share/metainfo/$appId.metainfo.xml" || fail "AppStream names another release than $version of $date"
for page in Morvane morvane-solve; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"$date\"" ||
    fail "$page(1) is not dated $date: $(zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep '^\.TH')"
done

"$source/tests/install/check-install.sh" --prefix "$work/root/usr" "$appId"
# The library's packages: the shared library hardened as the programs are, and what the
# development package holds, which the install test builds a consumer with.
libraries=("$build"/libmorvane1_*.deb)
development=("$build"/libmorvane-dev_*.deb)
[[ ${#libraries[@]} -eq 1 && ${#development[@]} -eq 1 ]] ||
  fail "not one libmorvane1 and one libmorvane-dev package in $build"
dpkg-deb -x "${libraries[0]}" "$work/library"
so=$(find "$work/library" -name 'libmorvane.so.1.*' -type f -print -quit)
[[ -n $so ]] || fail "libmorvane1 holds no libmorvane.so.1.*"
[[ $(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p') == libmorvane.so.1 ]] ||
  fail "libmorvane's SONAME is not libmorvane.so.1"
grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$(readelf -d "$so")" || fail "libmorvane: not bound at load (-z now)"
grep -q GNU_RELRO <<<"$(readelf -lW "$so")" || fail "libmorvane: no read-only relocations"
grep -q ' __stack_chk_fail@' <<<"$(readelf --dyn-syms -W "$so")" || fail "libmorvane: no stack protector"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in ./usr/include/morvane/morvane.hpp ./usr/include/morvane/morvane.h \
            "./usr/lib/$multiarch/pkgconfig/morvane.pc" \
            "./usr/lib/$multiarch/cmake/morvane/morvaneConfig.cmake"; do
  grep -q " $file\$" <<<"$(dpkg-deb --contents "${development[0]}")" || fail "not in libmorvane-dev: $file"
done

# The Python module: where Debian's python3 finds it, hardened as the library is, without a
# search path of its own, depending on the library and on the python3 it was built for.
pythons=("$build"/python3-morvane_*.deb)
[[ ${#pythons[@]} -eq 1 ]] || fail "not one python3-morvane package in $build"
dpkg-deb -x "${pythons[0]}" "$work/python"
package=/usr/lib/python3/dist-packages/morvane
module=$(find "$work/python$package" -name '_morvane.cpython-*.so' -type f -print -quit)
[[ -n $module ]] || fail "python3-morvane holds no $package/_morvane.cpython-*.so"
for file in __init__.py _morvane.pyi py.typed; do
  [[ -f $work/python$package/$file ]] || fail "not in python3-morvane: $package/$file"
done
dynamic=$(readelf -d "$module")
grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "the Python module: not bound at load (-z now)"
grep -q GNU_RELRO <<<"$(readelf -lW "$module")" || fail "the Python module: no read-only relocations"
grep -q 'NEEDED.*libmorvane\.so\.1' <<<"$dynamic" || fail "the Python module does not link libmorvane.so.1"
grep -qE 'RPATH|RUNPATH' <<<"$dynamic" && fail "the Python module has a library search path"
dependsOn=" $(dpkg-deb --field "${pythons[0]}" Depends | sed 's/ ([^)]*)//g; s/,//g') "
for package in libmorvane1 python3 libc6 libstdc++6; do
  [[ $dependsOn == *" $package "* ]] || fail "python3-morvane does not depend on $package: $dependsOn"
done

"$source/tests/install/install-purge.sh" "$source" "$deb" "${libraries[0]}" "${development[0]}" \
  "${pythons[0]}"
echo "$(basename -a "${first[@]}" | paste -sd ' '): built twice the same, lintian-clean, hardened, with the shared runtime, release $version of $date"
