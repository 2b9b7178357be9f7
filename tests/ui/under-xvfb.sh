#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, which goes when the command ends.
# Usage: under-xvfb.sh COMMAND [ARGUMENT]...
set -euo pipefail
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps test)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
stop() {
  [[ -n $xvfb ]] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
trap 'stop; rm -rf "$work"' EXIT

# Starts Xvfb on a display number that no server holds and succeeds once a client reaches it.
# The number is drawn at random rather than the lowest free one: a server that takes a number
# another one is just giving up can lose its socket to that one's clean-up, as tests that
# start and stop servers side by side do.
start() {
  local n
  for _ in $(seq 50); do
    n=$((RANDOM % 9000 + 100))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] || break
  done
  echo "$n" >"$work/display"
  # -noreset: by default the server resets when its last client leaves, and a client that
  # connects during the reset (the program, just after the probe below) is turned away.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && kill -0 "$xvfb" 2>/dev/null && return 0
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
for attempt in 1 2 3; do
  start && break
  stop
  if [[ $attempt -eq 3 ]]; then
    echo "Xvfb did not start, or no client could reach it" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work
status=0
"$@" || status=$?
if [[ $status -ne 0 ]] && ! kill -0 "$xvfb" 2>/dev/null; then
  echo "Xvfb on $DISPLAY ended before the command did:" >&2
  cat "$work/xvfb.log" >&2
fi
exit "$status"
