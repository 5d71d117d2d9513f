#!/bin/sh
# Runs a Windows program under Wine, for CTest and for GoogleTest's listing
# of the tests. Now and then, about once in a thousand starts with several at
# once, Wine fails to start the program at all: status 1 and not one byte on
# either stream. Only such a start is tried again, up to twice; a program that
# wrote anything, or ended well, is never run a second time, so a test that
# fails still fails.
out=$(mktemp) || exit 70
err=$(mktemp) || { rm -f "$out"; exit 70; }
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne 1 ] || [ -s "$out" ] || [ -s "$err" ]; then break; fi
done
cat "$out"
cat "$err" >&2
exit "$status"
