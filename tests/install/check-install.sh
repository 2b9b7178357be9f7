#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands where Linux desktops look,
# then builds the .deb with CPack and checks its contents.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/Morvane bin/morvane-solve share/morvane/Morvane.hlp \
            share/applications/morvane.desktop share/icons/hicolor/32x32/apps/morvane.xpm; do
  [[ -f $work/prefix/$file ]] || fail "not installed: $file"
done
# The installed program looks for its help in ../share/morvane beside its folder.
[[ -f $work/prefix/bin/../share/morvane/Morvane.hlp ]] || fail "help not where the program looks"
grep -q '^Exec=Morvane$' "$work/prefix/share/applications/morvane.desktop" || fail "desktop entry"
"$work/prefix/bin/morvane-solve" --json 5 | grep -q '"result": "0000000000000000000000000000000000000+--"' \
  || fail "the installed morvane-solve does not convert"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/Morvane ./usr/bin/morvane-solve ./usr/share/morvane/Morvane.hlp \
            ./usr/share/applications/morvane.desktop; do
  grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt"
echo "installed files and $(basename "$deb") as expected"
