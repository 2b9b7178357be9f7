#!/usr/bin/env bash
# Starts Morvane in a real X window under Xvfb, types an entry, presses Enter, copies the
# working list through the clipboard and compares it, then saves a screenshot.
# Usage: real-window.sh PROGRAM SCREENSHOT.png
set -euo pipefail
program=$1
screenshot=$2

for tool in Xvfb xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps test)" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work

"$program" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Morvane Number Cruncher$' | head -n 1)
[[ -n $window ]] || { echo "the main window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }

fail() { echo "$1" >&2; exit 1; }
step() { sleep 0.3; }  # let the program handle what was sent

xdotool windowfocus --sync "$window"
xdotool type --delay 30 '100'
xdotool key Return
step

mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot"
[[ -s $screenshot ]] || fail "no screenshot"

# Select the working list and copy it, as a user would.
menu=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 390 ))
xdotool mousemove --window "$window" 120 $(( menu + 150 )) click 1
xdotool key ctrl+a ctrl+c
step
expected=$'100 =\n + 81\n + 27\n - 9\n + 1'
copied=$(xclip -o -selection clipboard)
[[ $copied == "$expected" ]] || fail "working list: expected '$expected', copied '$copied'"


kill -0 "$app" || fail "the program ended early"
echo "real window: working list copied as expected; screenshot in $screenshot"
