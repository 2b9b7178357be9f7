#!/usr/bin/env bash
# Runs every input of the given corpus folders once, without fuzzing, and prints the coverage
# that they reach. A fork-mode campaign's own "cov" adds up its workers' counts, which is
# several times this figure.
# Usage: replay.sh FUZZER [OPTION]... FOLDER...
set -euo pipefail
fuzzer=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$fuzzer" -runs=0 "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "replay: $fuzzer failed on its corpus" >&2
  exit 1
fi
inited=$(grep -E '^#[0-9]+[[:space:]]+INITED cov: [0-9]+' "$log" | tail -n 1 || true)
if [[ -z $inited ]]; then
  cat "$log" >&2
  echo "replay: $fuzzer reported no coverage" >&2
  exit 1
fi
read -r _ _ _ cov _ features _ corpus _ <<<"$inited"
echo "replay: cov $cov, ft $features, corpus ${corpus%%/*} inputs"
