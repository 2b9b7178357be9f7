#!/usr/bin/env bash
# Starts Morvane in a real X window under Xvfb, types an entry, presses Enter, copies the
# working list through the clipboard and compares it, then saves a screenshot.
# Then opens Help > About, saves a screenshot of it and clicks its picture, which must close
# it; and opens Help > Help File, which must show the help. Last, closes the main window as a
# window manager would: the program must end with status 0, which under the sanitizers also
# means no leak was found.
# Usage: under-xvfb.sh real-window.sh PROGRAM SCREENSHOT_FOLDER APPLICATION_ID
set -euo pipefail
program=$1
shots=$2
appId=$3
screenshot=$shots/main-window.png

for tool in xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps test)" >&2; exit 1; }
done

[[ -n ${DISPLAY:-} ]] || { echo "no X server: run it through under-xvfb.sh" >&2; exit 1; }
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$program" >"$work/app.log" 2>&1 &
app=$!
fail() { echo "$1" >&2; exit 1; }
# waitFor SECONDS COMMAND...: runs the command until it succeeds, or fails after that long.
waitFor() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
# search ARGUMENT...: xdotool search, asked again when it ends on an X error, as it does when a
# window goes while it looks (a menu closing). Prints the ids found, perhaps none.
search() {
  local ids
  for _ in $(seq 20); do
    ids=$(xdotool search "$@" 2>"$work/search.err" || true)
    grep -q 'X Error' "$work/search.err" || { [[ -z $ids ]] || echo "$ids"; return 0; }
  done
  cat "$work/search.err" >&2
  return 1
}
# findWindow SECONDS ARGUMENT...: prints the first window that search finds within that long.
findWindow() {
  local seconds=$1 ids=
  shift
  lookup() { ids=$(search "$@") && [[ -n $ids ]]; }
  waitFor "$seconds" lookup "$@" || return 1
  echo "${ids%%$'\n'*}"
}

window=$(findWindow 20 --onlyvisible --name '^Morvane Number Cruncher$') ||
  { echo "the main window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
# focus WINDOW: gives it the input focus. A window that is mapped but not yet viewable refuses
# it with an X error (BadMatch), so the request is made again until it takes.
focus() {
  focusTaken() { xdotool windowfocus --sync "$1" 2>"$work/focus.err"; }
  waitFor 20 focusTaken "$1" || { cat "$work/focus.err" >&2; return 1; }
}
# Painting cannot be watched from outside: a screenshot alone gives the program a moment.
settle() { sleep 0.3; }
visibleWindows() { search --onlyvisible --class "$appId" | wc -l; }

# Docks match the window to its desktop entry by its class.
xprop -id "$window" WM_CLASS | grep -q "\"$appId\"" || fail "window class: $(xprop -id "$window" WM_CLASS)"

focus "$window" || fail "the main window took no focus"
xdotool type --delay 30 '100'
xdotool key Return
settle

mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot"
[[ -s $screenshot ]] || fail "no screenshot"

# Select the working list and copy it, as a user would.
menu=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 390 ))
xdotool mousemove --window "$window" 120 $(( menu + 150 )) click 1
xdotool key ctrl+a ctrl+c
expected=$'100 =\n + 81\n + 27\n - 9\n + 1'
copied() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$expected" ]]; }
waitFor 10 copied ||
  fail "working list: expected '$expected', copied '$(xclip -o -selection clipboard 2>&1)'"


# Help > the item at position $1 (1 Web Site, 2 About, 3 Help File), by mouse and keyboard;
# prints the id of the window named $2 that it opens. The keys go once the menu's window shows;
# a click that opened no menu is tried again.
choose() {
  local attempt found before
  for attempt in 1 2 3; do
    focus "$window" || return 1
    before=$(visibleWindows)
    xdotool mousemove --window "$window" 20 $(( menu / 2 )) click 1
    menuShown() { (($(visibleWindows) > before)); }
    waitFor 10 menuShown || continue
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    if found=$(findWindow 20 --onlyvisible --name "$2"); then echo "$found"; return 0; fi
    xdotool key Escape
  done
  return 1
}

about=$(choose 2 '^About$') || fail "Help > About showed no About window"
settle
import -window "$about" "$shots/about-window.png"
xdotool mousemove --window "$about" 128 300 click 1
aboutGone() { local ids; ids=$(search --onlyvisible --name '^About$') && [[ -z $ids ]]; }
waitFor 10 aboutGone || fail "a click on the picture left the About window open"

help=$(choose 3 '^Morvane Help$') || fail "Help > Help File showed no help"
settle
import -window "$help" "$shots/help-window.png"

kill -0 "$app" || fail "the program ended early"

"$(dirname "$0")/close-window.py" "$window" || fail "could not ask the main window to close"
ended() { ! kill -0 "$app" 2>/dev/null; }
waitFor 20 ended || fail "closing the main window did not end the program"
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || { cat "$work/app.log" >&2; fail "the program ended with status $status"; }
echo "real window: working copied as expected, About opened and closed by a click, help shown, closed with status 0; screenshots in $shots"
