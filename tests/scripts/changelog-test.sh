#!/usr/bin/env bash
# cmake/Changelog.cmake, which gives the build its version and release date, reads a changelog
# as dpkg-parsechangelog does (dpkg dates the package by the same entry), and stops on one
# whose version or date is missing or unreadable rather than let a build date itself today.
# Usage: changelog-test.sh CHANGELOG_CMAKE PROJECT_CHANGELOG
set -euo pipefail
reader=$1
project=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $case: $1" >&2; exit 1; }
# A zone 11 hours ahead of UTC (no tzdata needed), where a local date would be seen.
export TZ=ABC-11

# entry VERSION TRAILER: a changelog of one entry, then an older one.
entry() {
  printf 'morvane (%s) unstable; urgency=medium\n\n  * A change.\n\n%s\n\n' "$1" "$2"
  printf 'morvane (0.9.0) unstable; urgency=low\n\n  * Older.\n\n -- A <a@example.org>  Mon, 05 Jan 2026 12:00:00 +0000\n'
}
parse() { cmake -DCHANGELOG="$1" -P "$reader"; }

# Read as dpkg reads them, the date in UTC: a single-digit day, and an offset that puts the
# instant on the day before in UTC.
good=("$project"
      "1.2.3| -- The Morvane developers <morvane@example.org>  Sat, 2 Jan 2027 09:30:00 +0000"
      "10.0.11| -- A <a@example.org>  Sat, 19 Dec 2026 01:00:00 +1100")
for case in "${good[@]}"; do
  file=$case
  if [[ $case == *"|"* ]]; then
    file=$work/changelog
    entry "${case%%|*}" "${case#*|}" >"$file"
  fi
  out=$(parse "$file" 2>"$work/err") || fail "refused: $(cat "$work/err")"
  version=$(dpkg-parsechangelog -l "$file" -S Version)
  epoch=$(dpkg-parsechangelog -l "$file" -S Timestamp)
  expected="$version
$(date -u -d "@$epoch" +%F)
$epoch"
  [[ $out == "$expected" ]] || fail "read
$out
where dpkg-parsechangelog reads
$expected"
done

# Each refused with a message that names the file, and nothing on standard output.
bad=("1.0.0| -- A <a@example.org>  "
     "1.0.0| -- A <a@example.org>"
     "1.0.0|"
     "1.0.0| -- A <a@example.org>  Fri, 31 Feb 2026 12:00:00 +0000"
     "1.0.0| -- A <a@example.org>  2026-12-18"
     "1.0.0-1| -- A <a@example.org>  Fri, 18 Dec 2026 12:00:00 +0000"
     "1.0| -- A <a@example.org>  Fri, 18 Dec 2026 12:00:00 +0000")
for case in "${bad[@]}" "no file" "empty file"; do
  file=$work/changelog
  case $case in
    "no file") rm -f "$file" ;;
    "empty file") : >"$file" ;;
    *) entry "${case%%|*}" "${case#*|}" >"$file" ;;
  esac
  status=0
  out=$(parse "$file" 2>"$work/err") || status=$?
  [[ $status -ne 0 ]] || fail "accepted, read: $out"
  [[ -z $out ]] || fail "printed $out"
  grep -qF "$file" "$work/err" || fail "the message names no file: $(cat "$work/err")"
done
echo "Changelog.cmake: ${#good[@]} changelogs read as dpkg-parsechangelog reads them, ${#bad[@]} broken entries and 2 missing files refused"
