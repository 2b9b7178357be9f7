#!/usr/bin/env bash
# Runs one libFuzzer target for a set time and says what it does: a line when it starts, and
# its execution count when it ends. libFuzzer's own lines go to a log beside the corpus, shown
# only when it finds a fault.
# Usage: run-fuzzer.sh NAME SECONDS LOG FUZZER [OPTION...] CORPUS...
set -euo pipefail
name=$1 seconds=$2 log=$3 fuzzer=$4
shift 4

echo "fuzz $name: running for $seconds s (log: $log)"
status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$@" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log"
  echo "fuzz $name: FAULT after ${runs:-?} executions (exit $status); see $log"
  exit 1
fi
echo "fuzz $name: ${runs:-?} executions in $seconds s, no fault"
