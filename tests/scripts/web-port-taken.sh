#!/usr/bin/env bash
# scripts/web with its port taken: one plain line that names the address and how to choose
# another, no "Serving" line and no traceback, and a failure status.
# Usage: web-port-taken.sh SCRIPTS_WEB
set -euo pipefail
web=$1
work=$(mktemp -d)
# A listener on a free port of the kernel's choosing, which it reports.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(600)' >"$work/port" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
port=$(cat "$work/port")
[[ -n $port ]] || { echo "no listener" >&2; exit 1; }

status=0
MORVANE_WEB_PORT=$port timeout 600 "$web" >"$work/out" 2>"$work/err" || status=$?
fail() { echo "$1" >&2; echo "-- stdout:" >&2; cat "$work/out" >&2; echo "-- stderr:" >&2; cat "$work/err" >&2; exit 1; }
[[ $status -eq 1 ]] || fail "exit status $status, not 1"
! grep -q Serving "$work/out" "$work/err" || fail "a Serving line for a port it cannot have"
! grep -q Traceback "$work/err" || fail "a traceback"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "not one line"
grep -q "127.0.0.1:$port" "$work/err" || fail "the address is not named"
grep -q MORVANE_WEB_PORT "$work/err" || fail "how to choose another port is not said"
echo "port $port taken: $(cat "$work/err")"
