#!/usr/bin/env bash
# Debian's package checker on the release's package: no error allowed;
# warnings and notes are printed for the reader.
#
# usage: lintian.sh DEB
set -uo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian missing: skipped"
  exit 77
fi
report=$(lintian --display-info --tag-display-limit 0 "$1" 2>&1)
status=$?
echo "$report"
if [ $status -ne 0 ] || grep -q '^E: ' <<<"$report"; then
  echo "lintian reports errors (status $status)" >&2
  exit 1
fi
