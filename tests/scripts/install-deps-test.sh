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

echo "install-deps: refuses with the list and the command without root, sudo or a password; installs each package once through sudo or as root; silent when nothing is missing"
