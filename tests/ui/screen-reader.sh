#!/usr/bin/env bash
# Runs screen-reader.py against PROGRAM in a D-Bus session of its own, with the accessibility
# bus that at-spi2-core starts on demand. Usage: under-xvfb.sh screen-reader.sh PROGRAM
set -euo pipefail
for tool in dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps test)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "missing python3-pyatspi (scripts/install-deps test)" >&2; exit 1; }
[[ -n ${DISPLAY:-} ]] || { echo "no X server: run it through under-xvfb.sh" >&2; exit 1; }
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/screen-reader.py" "$1"
