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

# Starts Xvfb and succeeds once a client reaches it. Xvfb writes its display number once it
# takes clients; it is waited for while Xvfb runs. A server started while another one on the
# same number is going away can lose its socket to that one's clean-up, so a client's answer
# is what counts.
start() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  until [[ -s $work/display ]] || ! kill -0 "$xvfb" 2>/dev/null; do sleep 0.05; done
  [[ -s $work/display ]] && xdpyinfo -display ":$(cat "$work/display")" >/dev/null 2>&1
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
