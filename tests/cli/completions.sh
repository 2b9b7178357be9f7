#!/usr/bin/env bash
# Installs the build into a temporary prefix and completes "morvane-solve --j" and
# "morvane-solve --symbols=" in bash, zsh and fish, each finding the completion where it
# looks for a command's own.
# Usage: completions.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" >/dev/null
share=$work/prefix/share
export PATH=$work/prefix/bin:$PATH HOME=$work/home XDG_CONFIG_HOME=$work/home/config \
  XDG_DATA_HOME=$work/home/data XDG_DATA_DIRS=$share
mkdir -p "$HOME"
failed=0
expect() {  # SHELL LINE WANTED GOT
  if [[ $4 != "$3" ]]; then
    printf '%s, "%s": wanted [%s], got [%s]\n' "$1" "$2" "$3" "$4" >&2
    failed=1
  fi
}
# The digit sets the program offers, as its error lists them.
sets=$({ morvane-solve --symbols=? 2>&1 || true; } | sed -n 's/.*(choose \(.*\))$/\1/p' | sed 's/,//g; s/ or / /' |
  tr ' ' '\n' | sort | tr '\n' ' ')
sets=${sets% }
[[ -n $sets ]] || { echo "morvane-solve --symbols=? listed no digit sets" >&2; exit 1; }

bash_complete() {
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion morvane-solve || exit 3
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    function=$(complete -p morvane-solve | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    "$function" morvane-solve "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$1"
}
# bash splits "--symbols=" into "--symbols" and "=", as it does on a command line.
expect bash '--j' '--json ' "$(bash_complete 'morvane-solve --j')"
expect bash '--symbols=' "$sets " "$(bash_complete 'morvane-solve --symbols =')"
expect bash '--a' '--any-size ' "$(bash_complete 'morvane-solve --a')"
expect bash '--w' '--width= ' "$(bash_complete 'morvane-solve --w')"
expect bash '--c' '--calc ' "$(bash_complete 'morvane-solve --c')"
expect bash '--fu' '--full-working ' "$(bash_complete 'morvane-solve --fu')"
expect bash '--fi' '--file= ' "$(bash_complete 'morvane-solve --fi')"

zsh_complete() { zsh -f "$here/complete.zsh" "$share/zsh/vendor-completions" "$1" | tr '\n' ' '; }
expect zsh '--j' '--json ' "$(zsh_complete 'morvane-solve --j')"
expect zsh '--symbols=' "$sets " "$(zsh_complete 'morvane-solve --symbols=')"
expect zsh '--a' '--any-size ' "$(zsh_complete 'morvane-solve --a')"
expect zsh '--c' '--calc ' "$(zsh_complete 'morvane-solve --c')"
expect zsh '--fu' '--full-working ' "$(zsh_complete 'morvane-solve --fu')"

fish_complete() { fish -c 'complete -C$argv[1]' "$1" | cut -f1 | sort | tr '\n' ' '; }
expect fish '--j' '--json ' "$(fish_complete 'morvane-solve --j')"
expect fish '--a' '--any-size ' "$(fish_complete 'morvane-solve --a')"
expect fish '--c' '--calc ' "$(fish_complete 'morvane-solve --c')"
expect fish '--fu' '--full-working ' "$(fish_complete 'morvane-solve --fu')"
expect fish '--symbols=' "$(printf -- '--symbols=%s ' $sets)" \
  "$(fish_complete 'morvane-solve --symbols=')"
exit $failed
