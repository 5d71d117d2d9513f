#!/usr/bin/env bash
# Completes words as bash would and compares the candidates.
set -u
source "$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" && touch my.img my.cfg
failures=0
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pergolt_tool
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ $got != "$want" ]]; then
    echo "FAIL: '${COMP_WORDS[*]}' gave '$got', expected '$want'"
    failures=$((failures + 1))
  fi
}
expect "show " pergolt-tool sh
expect "--help --version " pergolt-tool --
expect "--help --json --reveal-secrets " pergolt-tool show --
expect "--help --output -o " pergolt-tool export -
expect "--backup " pergolt-tool apply --b
expect "my.cfg my.img " pergolt-tool diff my
expect "my.cfg " pergolt-tool check my.c
expect "check " pergolt-tool help ch
if ((failures)); then exit 1; fi
echo "completion: 8 passed, 0 failed"
