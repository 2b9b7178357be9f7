#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, which goes when the command ends.
# Usage: under-xvfb.sh COMMAND [ARGUMENT]...
set -euo pipefail
command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/install-deps test)" >&2; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb writes its display number once it takes clients; it is waited for while Xvfb runs.
until [[ -s $work/display ]] || ! kill -0 "$xvfb" 2>/dev/null; do sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work
"$@"
