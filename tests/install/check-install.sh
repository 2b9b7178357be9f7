#!/usr/bin/env bash
# Checks an installed tree where Linux desktops look, with the desktop's and Debian's own
# validators: a build installed into a temporary prefix, or a prefix given as it stands (the
# package's usr/, unpacked).
# Usage: check-install.sh BUILD_DIR APPLICATION_ID
#        check-install.sh --prefix PREFIX APPLICATION_ID
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

if [[ $1 == --prefix ]]; then
  prefix=$2
  appId=$3
else
  appId=$2
  prefix=$work/prefix
  cmake --install "$1" --prefix "$prefix" >/dev/null
fi
share=$prefix/share
for file in bin/Morvane bin/morvane-solve share/morvane/Morvane.hlp \
            "share/applications/$appId.desktop" "share/metainfo/$appId.metainfo.xml" \
            share/man/man1/Morvane.1.gz share/man/man1/morvane-solve.1.gz \
            share/doc/morvane/copyright share/doc/morvane/changelog.gz \
            "share/icons/hicolor/scalable/apps/$appId.svg"; do
  [[ -f $prefix/$file ]] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$appId.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
done
# The installed program looks for its help in ../share/morvane beside its folder.
[[ -f $prefix/bin/../share/morvane/Morvane.hlp ]] || fail "help not where the program looks"

desktop=$share/applications/$appId.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
grep -qx "Icon=$appId" "$desktop" && grep -qx "StartupWMClass=$appId" "$desktop" &&
  grep -qx 'Exec=Morvane' "$desktop" && grep -qx 'StartupNotify=true' "$desktop" ||
  fail "desktop entry: $(cat "$desktop")"
[[ -x $prefix/bin/morvane && $(readlink "$prefix/bin/morvane") == Morvane ]] ||
  fail "no bin/morvane -> Morvane"
[[ -f $share/man/man1/morvane.1.gz ]] || fail "no manual page for morvane"
# Debian 12's AppStream reads the developer from <developer_name> alone.
grep -q '<developer_name>The Morvane developers</developer_name>' \
  "$share/metainfo/$appId.metainfo.xml" || fail "no <developer_name>"
out=$(appstreamcli validate --pedantic --no-net --format=yaml "$share/metainfo/$appId.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $out"
grep -qE 'severity: (error|warning)' <<<"$out" && fail "appstreamcli: $out"
for page in Morvane morvane-solve; do
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $out ]] || fail "man $page: $out"
done
"$prefix/bin/morvane-solve" --json 5 | grep -q '"result": "0000000000000000000000000000000000000+--"' \
  || fail "the installed morvane-solve does not convert"
# Without a display, the installed program says so plainly and fails, instead of aborting in Qt.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Morvane" 2>&1) || status=$?
[[ $status -eq 1 ]] || fail "Morvane without a display: status $status: $out"
grep -q 'no display' <<<"$out" && grep -q 'morvane-solve 100' <<<"$out" ||
  fail "Morvane without a display: $out"
# The same when the display it is given cannot be reached: a number no server has taken, by
# its lock file, its socket (named or abstract) or its TCP port.
unusedDisplay() {
  local n
  for ((n = 100 + RANDOM % 800; ; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + n))") 2>/dev/null && continue
    echo "$n"
    return
  done
}
display=:$(unusedDisplay)
status=0
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$prefix/bin/Morvane" 2>&1) ||
  status=$?
[[ $status -eq 1 ]] || fail "Morvane with the unreachable display $display: status $status: $out"
grep -q 'could not open its window' <<<"$out" && grep -q 'morvane-solve 100' <<<"$out" ||
  fail "Morvane with the unreachable display $display: $out"
echo "installed tree passes desktop-file-validate, appstreamcli and man"
