#!/usr/bin/env bash
# scripts/install-deps for each kind of user, on a PATH of stubs: a dpkg that knows every
# package but those named in $work/lacking, an npm, and an id, sudo and apt-get that play the
# user and record what they were asked to do.
set -euo pipefail
script=$1
unset DEBIAN_FRONTEND  # as a user's shell has it

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $case: $1" >&2; exit 1; }

mkdir "$work/bin"
stub() {
  printf '#!/bin/bash\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
# Bash alone runs the stubs: the PATH holds nothing else.
stub id "read -r uid <'$work/uid'; echo \"\$uid\""
stub dpkg-query "while read -r name; do [[ \$name == \"\${!#}\" || \$name == all ]] && exit 1
done <'$work/lacking'
printf 'install ok installed'"
stub npm ''
stub env 'while [[ $1 == *=* ]]; do export "$1"; shift; done; exec "$@"'
stub apt-get "echo \"apt-get \$* (DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-})\" >>'$work/calls'"
# sudo -n true and sudo -v answer as $work/sudo says: yes, password (only -v succeeds) or no.
stub sudo "echo \"sudo \$*\" >>'$work/calls'
read -r answer <'$work/sudo'
case \$1 in
  -n) [[ \$answer == yes ]] ;;
  -v) [[ \$answer != no ]] ;;
  *) exec \"\$@\" ;;
esac"

# run UID SUDO LACKING [tty]: install-deps test as that user; SUDO is yes, password, no or
# none (no sudo at all). With tty, standard input is a terminal.
run() {
  echo "$1" >"$work/uid"
  echo "$2" >"$work/sudo"
  [[ $2 == none ]] && mv "$work/bin/sudo" "$work/sudo-off"
  printf '%s\n' $3 >"$work/lacking"
  : >"$work/calls"
  status=0
  if [[ ${4:-} == tty ]]; then
    /usr/bin/script -qec "PATH='$work/bin' /bin/bash '$script' test 2>'$work/err' >'$work/out'" \
      /dev/null </dev/null >/dev/null || status=$?
  else
    PATH=$work/bin /bin/bash "$script" test >"$work/out" 2>"$work/err" </dev/null || status=$?
  fi
  [[ $2 == none ]] && mv "$work/sudo-off" "$work/bin/sudo"
  return 0
}
# refused: exit 1 naming the lacking packages and the command, with no install begun.
refused() {
  [[ $status -eq 1 ]] || fail "exit status $status, not 1: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "wrote to standard output: $(cat "$work/out")"
  grep -qx "Missing Debian packages: $1" "$work/err" || fail "missing packages: $(cat "$work/err")"
  grep -qx "  apt-get install --no-install-recommends $1" "$work/err" ||
    fail "install command: $(cat "$work/err")"
  ! grep -qi 'installing' "$work/err" || fail "claims an install: $(cat "$work/err")"
  ! grep -q 'apt-get' "$work/calls" || fail "ran apt-get: $(cat "$work/calls")"
}
# installed: the update and one install of exactly these packages, through sudo if SUDO.
installed() {
  [[ $status -eq 0 ]] || fail "exit status $status: $(cat "$work/err")"
  local expected="apt-get update -q (DEBIAN_FRONTEND=)
apt-get install -y -q --no-install-recommends $1 (DEBIAN_FRONTEND=noninteractive)"
  [[ $(grep '^apt-get' "$work/calls") == "$expected" ]] ||
    fail "expected
$expected
ran
$(cat "$work/calls")"
  local throughSudo
  throughSudo=$(grep -c '^sudo \(apt-get\|env\) ' "$work/calls" || true)
  [[ $throughSudo -eq $([[ -n ${2:-} ]] && echo 2 || echo 0) ]] ||
    fail "sudo ran $throughSudo commands: $(cat "$work/calls")"
}

case="no sudo"
run 1000 none "clang xvfb"
refused "clang xvfb"

case="sudo wants a password, no terminal"
run 1000 password "clang xvfb"
refused "clang xvfb"
[[ $(cat "$work/calls") == "sudo -n true" ]] || fail "asked sudo for more: $(cat "$work/calls")"

case="sudo refuses the user at a terminal"
run 1000 no "clang" tty
refused "clang"
grep -qx 'sudo -v' "$work/calls" || fail "never asked sudo: $(cat "$work/calls")"

case="sudo takes the password at a terminal"
run 1000 password "clang" tty
installed "clang" sudo

case="sudo without a password"
run 1000 yes "clang xvfb"
installed "clang xvfb" sudo

case="root"
run 0 none "xvfb"
installed "xvfb"

# Every package of the list lacking: each is named once.
case="every package lacking"
run 0 none all
[[ $status -eq 0 ]] || fail "exit status $status"
asked=$(sed -n 's/.*--no-install-recommends \(.*\) (DEBIAN.*/\1/p' "$work/calls" | tr ' ' '\n')
[[ -z $(sort <<<"$asked" | uniq -d) ]] || fail "named twice: $(sort <<<"$asked" | uniq -d)"
grep -q "^Installing $(wc -l <<<"$asked") Debian packages: " "$work/out" ||
  fail "count: $(head -n 1 "$work/out") for $(wc -l <<<"$asked") packages"

case="everything installed"
run 1000 none ""
[[ $status -eq 0 && ! -s $work/out && ! -s $work/err ]] ||
  fail "status $status, said: $(cat "$work/out" "$work/err")"

# install-deps web fetches GMP's source package into the clone's build/, as the user, through
# apt's own sources list there; the stub apt-get unpacks a tree as apt-get source would, or fails
# as $work/apt-fails says. The script runs from a copy of the clone, with the system's tools.
clone=$work/clone
mkdir -p "$clone/scripts"
cp "$script" "$clone/scripts/install-deps"
: >"$work/lacking"
echo 1000 >"$work/uid"
stub apt-get "echo \"apt-get \$*\" >>'$work/calls'
[[ -e '$work/apt-fails' ]] && { echo 'E: Unable to find a source package for gmp' >&2; exit 100; }
for arg; do [[ \$arg == Dir::Etc::SourceList=* ]] && cp \"\${arg#*=}\" '$work/sources.list'; done
if [[ \${!#} == gmp ]]; then
  printf 'Format: 3.0 (quilt)\\nSource: gmp\\nVersion: 2:6.2.1+dfsg1-1.1\\n' >gmp_6.2.1+dfsg1-1.1.dsc
  mkdir gmp-6.2.1+dfsg1 && echo licence >gmp-6.2.1+dfsg1/COPYING
fi"
stub autoreconf "echo \"autoreconf \$* in \$PWD\" >>'$work/calls'"
fetch() {
  : >"$work/calls"
  status=0
  PATH=$work/bin:/usr/bin:/bin /bin/bash "$clone/scripts/install-deps" web \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
}
source=$clone/build/debian-source

case="web, a failed fetch"
touch "$work/apt-fails"
fetch
[[ $status -eq 1 ]] || fail "exit status $status, not 1"
grep -q 'Unable to find a source package' "$work/err" || fail "apt's error is not shown: $(cat "$work/err")"
grep -q 'could not fetch GMP' "$work/err" || fail "the failure is not named: $(cat "$work/err")"
[[ ! -e $source/gmp.version ]] || fail "a failed fetch left a version behind"
rm "$work/apt-fails"

case="web, the first fetch"
fetch
[[ $status -eq 0 ]] || fail "exit status $status: $(cat "$work/err")"
[[ $(grep -c '^apt-get' "$work/calls") -eq 2 ]] || fail "apt-get runs: $(cat "$work/calls")"
grep -q '^apt-get .* update$' "$work/calls" || fail "no update of its own lists: $(cat "$work/calls")"
grep -q '^apt-get .* source gmp$' "$work/calls" || fail "no apt-get source gmp: $(cat "$work/calls")"
! grep -q '^sudo' "$work/calls" || fail "went through sudo: $(cat "$work/calls")"
for option in "Dir::Etc::SourceList=$source/" "Dir::Etc::SourceParts=$source/" \
              "Dir::State::Lists=$source/" "Dir::Cache=$source/" "APT::Get::AllowUnauthenticated=false"; do
  [[ $(grep -c -- "-o $option" "$work/calls") -eq 2 ]] || fail "apt-get without $option: $(cat "$work/calls")"
done
! grep -q -- '--allow-unauthenticated\|AllowUnauthenticated=true\|trusted=yes' "$work/calls" "$work/sources.list" ||
  fail "turns apt's checks off: $(cat "$work/calls" "$work/sources.list")"
grep -qx 'deb-src \[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg\] http://deb.debian.org/debian bookworm main' \
  "$work/sources.list" || fail "sources list: $(cat "$work/sources.list")"
grep -qx "autoreconf -f -i in $source/fetch\..*/download/gmp-6.2.1+dfsg1" "$work/calls" ||
  fail "autoreconf: $(cat "$work/calls")"
[[ $(cat "$source/gmp.version") == 2:6.2.1+dfsg1-1.1 && -f $source/gmp/COPYING && -f $source/gmp_6.2.1+dfsg1-1.1.dsc ]] ||
  fail "left: $(ls -A "$source")"
[[ -z $(find "$source" -name 'fetch.*') ]] || fail "left work folders: $(ls -A "$source")"
grep -q "2:6.2.1+dfsg1-1.1" "$work/out" || fail "the version is not said: $(cat "$work/out")"

case="web, the source already there"
fetch
[[ $status -eq 0 && ! -s $work/calls && ! -s $work/out && ! -s $work/err ]] ||
  fail "status $status, ran: $(cat "$work/calls" "$work/out" "$work/err")"

echo "install-deps: refuses with the list and the command without root, sudo or a password; installs each package once through sudo or as root; silent when nothing is missing; fetches GMP's source once, as the user, through apt's checks"
