# bash completion for morvane-solve                                  -*- shell-script -*-

_morvane_solve() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local sets='+0- 10T 10i 10Z'
  # bash hands "--symbols=1" over as "--symbols", "=", "1".
  if [[ $cur == = && $prev == --symbols ]]; then
    COMPREPLY=($(compgen -W "$sets"))
    return
  fi
  if [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --symbols ]] || [[ $prev == --symbols ]]; then
    COMPREPLY=($(compgen -W "$sets" -- "$cur"))
    return
  fi
  # --width and --previous take a number, which nothing completes.
  if [[ $prev == --width || $prev == --previous ||
        ($prev == = && (${COMP_WORDS[COMP_CWORD-2]} == --width || ${COMP_WORDS[COMP_CWORD-2]} == --previous)) ]]; then
    return
  fi
  # --file and -f take a file name.
  if [[ $prev == -f || $prev == --file || ($prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --file) ]]; then
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == -- ]] && return  # entries only
  done
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--json --digits --from-ternary --symbols= --any-size --width=
      --calc --explain --full-working --previous= --file= --help --version --' -- "$cur"))
    [[ ${COMPREPLY[*]} == --symbols= || ${COMPREPLY[*]} == --width= || ${COMPREPLY[*]} == --previous= ||
       ${COMPREPLY[*]} == --file= ]] &&
      compopt -o nospace 2>/dev/null
  fi
}
complete -F _morvane_solve morvane-solve
