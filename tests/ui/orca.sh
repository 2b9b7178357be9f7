#!/usr/bin/env bash
# Runs orca.py, which drives PROGRAM by keys under the Orca screen reader and checks what Orca
# speaks. Orca runs in a D-Bus session of its own, with the accessibility bus that at-spi2-core
# starts on demand, a home of its own (its default settings, none of the user's), and
# speech-dispatcher's dummy output module playing into ALSA's null device: what it speaks is
# read from the lines "SPEECH OUTPUT:" of its debug file. Usage:
# under-xvfb.sh with-openbox.sh orca.sh PROGRAM
set -euo pipefail
for tool in dbus-run-session orca speech-dispatcher xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps test)" >&2; exit 1; }
done
[[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ]] ||
  { echo "missing speech-dispatcher's dummy module (scripts/install-deps test)" >&2; exit 1; }
[[ -n ${DISPLAY:-} && -n ${XDG_RUNTIME_DIR:-} ]] ||
  { echo "no X server: run it through under-xvfb.sh and with-openbox.sh" >&2; exit 1; }
# Orca refuses to start while another Orca of the same user runs anywhere on the machine, in
# whatever session: two of these tests at once (two builds' suites side by side) take turns.
exec 9>"${TMPDIR:-/tmp}/morvane-orca-test-$(id -u).lock"
flock 9
# An Orca of the user's own, a screen reader in use, is not ours to replace: the test is
# skipped (status 77), saying so.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "skipped: an Orca of this user is running already (pgrep -u $(id -u) -x orca)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/orca.py" "$1" "$work" 9>&-
