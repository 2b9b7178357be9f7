# Completes LINE in an interactive zsh that finds its completions in FPATH_DIR, the way a user
# presses Tab, and prints the matches offered, one a line.
# Usage: zsh -f complete.zsh FPATH_DIR LINE
zmodload zsh/zpty || exit 3
dir=$1 line=$2
out=$(mktemp) || exit 3
zpty shell zsh -f -i
trap 'rm -f $out' EXIT  # set here, or the shell forked for zpty would run it too
zpty -w shell "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Every match the completion system adds is also written to $out.
zpty -w shell "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a hits; builtin compadd -A hits \"\$@\"; print -rl -- \$hits >> ${(q)out}
  builtin compadd \"\$@\"
}"
zpty -w -n shell "$line"$'\t'
for i in {1..100}; do
  [[ -s $out ]] && break
  sleep 0.1
done
sleep 0.2
zpty -d shell
grep -v '^$' $out | sort -u
