#!/bin/sh
# Runs a command and passes when it exits with status 0 and its last line of
# output is EXPECTED (a CR before the line feed, as Windows tools write in
# text mode, dropped).
#
# usage: last_line_is.sh EXPECTED COMMAND [ARGUMENT...]
expected=$1
shift
output=$("$@")
status=$?
printf '%s\n' "$output"
if [ $status -ne 0 ]; then
  echo "exit status $status" >&2
  exit 1
fi
last=$(printf '%s\n' "$output" | tr -d '\r' | tail -n 1)
if [ "$last" != "$expected" ]; then
  echo "last line: \"$last\", expected \"$expected\"" >&2
  exit 1
fi
