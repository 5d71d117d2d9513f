#!/usr/bin/env bash
# Tests the completion of pergolt-tool: first its function, called with the
# words as bash hands them over, for commands, options and plain names; then
# in a real interactive bash, where readline quotes and unquotes file names,
# without bash-completion and with it. The folder holds names with blanks,
# quotes, backslashes, colons and glob characters, several sharing a prefix.
# usage: completion_test.sh COMPLETION_FILE
set -u
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$completion"
function=$(complete -p pergolt-tool | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
if [[ -z $function ]]; then
  echo "FAIL: no completion function is registered for pergolt-tool"
  exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch -- "my image.img" my.cfg "my'x.cfg" "it's.cfg" 'q"x.cfg' 'a*b.img' ab.img '[x].img' \
  -dash.cfg 'back\slash.img' backup.img 'dq"x.cfg' dqy.cfg a:b.img a:c.img
mkdir "sub dir"

passed=0
failed=0
# expect WANT WORD...: WANT holds the candidates in sorted order, each ended
# by "|"; the last WORD is the one being completed.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" pergolt-tool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got=""
  if ((${#COMPREPLY[@]})); then
    got=$(printf '%s|\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr -d '\n')
  fi
  if [[ $got == "$want" ]]; then
    passed=$((passed + 1))
  else
    printf 'FAIL: %q gave %q, expected %q\n' "${COMP_WORDS[*]}" "$got" "$want"
    failed=$((failed + 1))
  fi
}

# Commands and options.
expect "sheet|show|" pergolt-tool sh
expect "--help|--version|" pergolt-tool --
expect "--base|--help|--json|--reveal-secrets|" pergolt-tool show --
expect "--base|--help|--output|-o|" pergolt-tool export -
expect "--backup|--base|" pergolt-tool apply --b
# After help, command names and "keys", and nothing else.
expect "apply|build|check|convert|diff|export|get|help|keys|set|sheet|show|table|verify|" pergolt-tool help ""
expect "check|" pergolt-tool help ch
expect "keys|" pergolt-tool help k
expect "" pergolt-tool help keys ""
expect "--base|--chip|--fill|--format|--help|--mirror|--size|" pergolt-tool convert --
# --chip takes the chips by name, not files.
expect "27C010|27C020|27C040|27C080|" pergolt-tool sheet --chip 27C
expect "27128|" pergolt-tool convert my.img my.bin --chip = 2712
expect "" pergolt-tool help show ""
expect "" pergolt-tool help my
# Names, where no quoting is involved: that is readline's part, tested in
# the interactive bash.
expect "my image.img|my'x.cfg|my.cfg|" pergolt-tool diff my
expect "it's.cfg|" pergolt-tool check it
expect "a*b.img|" pergolt-tool show 'a*'
expect "" pergolt-tool show '*'
expect "" pergolt-tool show 'a?'
expect "[x].img|" pergolt-tool show '['
expect "sub dir|" pergolt-tool show sub
expect "--help|--json|--quiet|--reveal-secrets|--sites|-q|-t|" pergolt-tool check -
# After "--" only files, even for a word that looks like an option.
expect "-dash.cfg|" pergolt-tool apply -- -d
expect "" pergolt-tool show -- --j
# An option's value is a file name: -o FILE, --output FILE, --output=FILE.
expect "my image.img|my'x.cfg|my.cfg|" pergolt-tool export -o my
expect "my image.img|my'x.cfg|my.cfg|" pergolt-tool export --output my
expect "my image.img|my'x.cfg|my.cfg|" pergolt-tool export --output = my
expect "-dash.cfg|" pergolt-tool export -o -

# Keys once the image is named; the values of --format and --chip.
expect "TxDelay|" pergolt-tool get ab.img TxD
expect "TxDelay=|" pergolt-tool set ab.img TxD
expect "" pergolt-tool set ab.img TxDelay = ""
expect "ab.img|" pergolt-tool get ab
expect "bin|ihex|srec|" pergolt-tool convert my.cfg x --format ""
expect "srec|" pergolt-tool build --format = s
expect "27C010|27C020|27C040|27C080|" pergolt-tool sheet --chip 27C

echo "completion, called: $passed passed, $failed failed"
status=0
((failed == 0)) || status=1

python3 "$here/interactive_test.py" "$completion" "$dir" || status=1
loader=/usr/share/bash-completion/bash_completion
if [[ -f $loader ]]; then
  python3 "$here/interactive_test.py" "$completion" "$dir" "$loader" || status=1
else
  echo "FAIL: no $loader: install bash-completion"
  status=1
fi
exit $status
