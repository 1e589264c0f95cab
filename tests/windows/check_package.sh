#!/bin/sh
# Builds the zip for users in the Windows build, unpacks it, and checks that
# it holds the README and both commands, each running (under Wine) and
# answering in its protocol.
#
# usage: check_package.sh CMAKE WINDOWS_BUILD WINE_RUN
set -eu
cmake=$1
build=$2
wine_run=$3

"$cmake" --build "$build" --target package >/dev/null
rm -rf "$build/unpacked"
mkdir "$build/unpacked"
(cd "$build/unpacked" && "$cmake" -E tar xf ../rookery-windows-x86_64.zip)
folder=$build/unpacked/rookery-windows-x86_64
ls -l "$folder"
test -s "$folder/README.txt"
answer=$(printf 'force\nfoo\nquit\n' | "$wine_run" "$folder/rookery.exe")
if [ "$answer" != "Illegal move: foo" ]; then
  echo "the packed rookery.exe answered \"$answer\"" >&2
  exit 1
fi
answer=$(printf 'uci\nquit\n' | "$wine_run" "$folder/rookery-uci.exe" | tail -n 1)
if [ "$answer" != "uciok" ]; then
  echo "the packed rookery-uci.exe ended with \"$answer\"" >&2
  exit 1
fi
