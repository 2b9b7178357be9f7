#!/usr/bin/env bash
# Installs .debs as a user would (apt-get, which brings what they depend on), uses what they
# hold where they put it (morvane: both programs; libmorvane-dev: the consumer project built
# against /usr, with SOURCE_DIR's examples; python3-morvane: the module in /usr/bin/python3),
# then purges them and checks that none of their files is left. Root only: as any other user it
# says so and does nothing. A machine that already has one of the packages installed keeps it,
# untouched.
# Usage: install-purge.sh SOURCE_DIR DEB...
set -euo pipefail
source=$(realpath "$1")
shift
fail() { echo "$1" >&2; exit 1; }
debs=() packages=() versions=()
for deb in "$@"; do
  deb=$(realpath "$deb")
  package=$(dpkg-deb --field "$deb" Package)
  version=$(dpkg-deb --field "$deb" Version)
  [[ -n $package && -n $version ]] || fail "$deb names no package or version"
  debs+=("$deb") packages+=("$package") versions+=("$version")
done
[[ ${#debs[@]} -gt 0 ]] || fail "usage: $0 SOURCE_DIR DEB..."

if [[ $(id -u) -ne 0 ]]; then
  echo "install test skipped: installing ${packages[*]} needs root (run as root, as CI does)"
  exit 0
fi
# One install test at a time on a machine: another run's purge would pull the programs away.
mkdir -p /run/lock
exec 9>/run/lock/morvane-install-test.lock
flock 9
# A package's state as dpkg has it: installed, config-files, ... (none for an unknown one).
status() { dpkg-query --show --showformat='${db:Status-Status}' "$1" 2>/dev/null || true; }
present() { [[ -n $(status "$1") && $(status "$1") != not-installed ]]; }
for package in "${packages[@]}"; do
  if present "$package"; then
    echo "install test skipped: $package is already installed here ($(status "$package")), and stays so"
    exit 0
  fi
done
has() { printf '%s\n' "${packages[@]}" | grep -qx "$1"; }

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q)
log=$(mktemp)
installed=
cleanUp() {
  local package
  if [[ -n $installed ]]; then
    for package in "${packages[@]}"; do
      present "$package" && { "${apt[@]}" purge "$package" >>"$log" 2>&1 || true; }
    done
  fi
  rm -f "$log"
}
trap cleanUp EXIT
installed=yes
"${apt[@]}" install --no-install-recommends "${debs[@]}" >"$log" 2>&1 ||
  fail "apt-get could not install ${debs[*]}: $(cat "$log")"
paths=()
for i in "${!packages[@]}"; do
  package=${packages[$i]}
  [[ $(status "$package") == installed ]] || fail "$package is $(status "$package") after apt-get install"
  [[ $(dpkg-query --show --showformat='${Version}' "$package") == "${versions[$i]}" ]] ||
    fail "installed $package is not version ${versions[$i]}"
  mapfile -t own < <(dpkg --listfiles "$package" | grep -vx '/\.')
  [[ ${#own[@]} -gt 0 ]] || fail "dpkg lists no file of $package"
  paths+=("${own[@]}")
done
version=${versions[0]}

used=()
if has morvane; then
  for file in /usr/bin/Morvane /usr/bin/morvane /usr/bin/morvane-solve /usr/share/morvane/Morvane.hlp; do
    printf '%s\n' "${paths[@]}" | grep -qx "$file" || fail "dpkg does not list $file"
  done
  # expect WHAT EXPECTED COMMAND...: the command succeeds and prints exactly EXPECTED.
  expect() {
    local what=$1 expected=$2 out
    shift 2
    out=$("$@" 2>&1) || fail "$what: exit status $?: $out"
    [[ $out == "$expected" ]] || fail "$what: expected \"$expected\", got \"$out\""
  }
  expect "morvane-solve --version" "morvane-solve $version" /usr/bin/morvane-solve --version
  expect "100 to balanced ternary" "++-0+" /usr/bin/morvane-solve --digits 100
  expect "back to decimal" "100" /usr/bin/morvane-solve --digits --from-ternary ++-0+
  expect "3^40 at any size" "+$(printf '0%.0s' {1..40})" \
    /usr/bin/morvane-solve --any-size --digits 12157665459056928801

  # Morvane as a user meets it without a window: status 1 and the plain message, whether no
  # display is named or the named one cannot be reached. In the second case Qt's X11 platform
  # plugin has to load (qt6-qpa-plugins) to find that out.
  # windowless NAME EXPECTED [VARIABLE=VALUE]: runs /usr/bin/NAME with no display but VARIABLE.
  windowless() {
    local out status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${@:3}" "/usr/bin/$1" 2>&1) || status=$?
    [[ $status -eq 1 ]] || fail "$1 ${3:-without a display}: exit status $status, not 1: $out"
    grep -qF "$2" <<<"$out" || fail "$1 ${3:-without a display}: no \"$2\" in: $out"
  }
  windowless Morvane "Morvane has no display to show its window on"
  windowless morvane "Morvane has no display to show its window on"
  display=90
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  windowless Morvane "Morvane could not open its window" DISPLAY=:$display
  windowless Morvane "qt.qpa.xcb: could not connect to display :$display" DISPLAY=:$display
  used+=("ran both programs")
fi
if has python3-morvane; then
  # Debian's own python3 imports it from where the package put it, and converts 10^100 both ways.
  out=$(cd / && /usr/bin/python3 -c '
import morvane
digits = morvane.to_ternary(10**100)
assert morvane.from_ternary(digits) == 10**100, digits
assert morvane.__file__ == "/usr/lib/python3/dist-packages/morvane/__init__.py", morvane.__file__
print(digits)' 2>&1) || fail "/usr/bin/python3 could not use the installed module morvane: $out"
  used+=("converted 10^100 both ways in /usr/bin/python3")
fi
if has libmorvane-dev; then
  "$source/tests/lib/consumer.sh" "$source" --prefix /usr >"$log" 2>&1 ||
    fail "the consumer did not build against the installed library: $(cat "$log")"
  used+=("built the consumer against /usr")
fi

"${apt[@]}" purge "${packages[@]}" >"$log" 2>&1 ||
  fail "apt-get could not purge ${packages[*]}: $(cat "$log")"
for package in "${packages[@]}"; do
  ! present "$package" || fail "$package is $(status "$package") after the purge"
done
# Every file is gone; a folder may stay only while another package has it.
left=()
for path in "${paths[@]}"; do
  if [[ -L $path || -f $path ]]; then
    left+=("$path")
  elif [[ -d $path ]] && ! dpkg-query --search "$path" >/dev/null 2>&1; then
    left+=("$path/")
  fi
done
[[ ${#left[@]} -eq 0 ]] || fail "left after the purge: ${left[*]}"
shopt -s nullglob
for package in "${packages[@]}"; do
  records=(/var/lib/dpkg/info/"$package".* /var/lib/dpkg/info/"$package":*)
  [[ ${#records[@]} -eq 0 ]] || fail "dpkg still keeps: ${records[*]}"
done
echo "installed ${packages[*]} $version with apt-get (${#paths[@]} paths), $(IFS=,; echo "${used[*]}" | sed 's/,/, /g'), purged: nothing left"
