#!/usr/bin/env bash
# Runs a command under the openbox window manager on the X server in DISPLAY, so that windows
# are placed, framed and focused as on a desktop. Usage: with-openbox.sh COMMAND [ARGUMENT]...
set -euo pipefail
command -v openbox >/dev/null || { echo "missing openbox (scripts/install-deps test)" >&2; exit 1; }
[[ -n ${DISPLAY:-} ]] || { echo "no X server: run it through under-xvfb.sh" >&2; exit 1; }
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
# A window manager announces itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
"$@"
