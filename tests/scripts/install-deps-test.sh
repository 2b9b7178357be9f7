#!/usr/bin/env bash
# scripts/install-deps as a user without root and without sudo, on a machine that lacks some
# packages: it must name them and the command that installs them, and claim no install.
# And with everything installed it says nothing and succeeds.
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1" >&2; exit 1; }

# A PATH with only these stubs: no sudo, no apt-get, a user id that is not root, an npm, and
# a dpkg that knows every package but clang and xvfb.
mkdir "$work/bin"
cat >"$work/bin/id" <<'STUB'
#!/bin/bash
echo 1000
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
case ${!#} in clang|xvfb) exit 1 ;; esac
printf 'install ok installed'
STUB
printf '#!/bin/bash\n' >"$work/bin/npm"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/npm"

status=0
PATH=$work/bin /bin/bash "$script" test >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "exit status $status, not 1"
[[ ! -s $work/out ]] || fail "wrote to standard output: $(cat "$work/out")"
grep -q 'Missing Debian packages: clang xvfb$' "$work/err" || fail "missing packages: $(cat "$work/err")"
grep -qx '  apt-get install --no-install-recommends clang xvfb' "$work/err" ||
  fail "install command: $(cat "$work/err")"
! grep -qi 'installing' "$work/err" || fail "claims an install: $(cat "$work/err")"

# Everything installed: silent success.
sed -i 's/clang|xvfb/none/' "$work/bin/dpkg-query"
PATH=$work/bin /bin/bash "$script" test >"$work/out" 2>&1 || fail "failed with all installed"
[[ ! -s $work/out ]] || fail "said something with all installed: $(cat "$work/out")"
echo "install-deps: names the missing packages and the install command without root or sudo"
