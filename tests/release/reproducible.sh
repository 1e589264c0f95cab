#!/usr/bin/env bash
# Runs tools/release.sh twice, into RUNS/first and RUNS/second, each from its
# own temporary folder and a few minutes apart, and compares the two
# SHA256SUMS: a release is reproducible when they are the same. On a
# difference, names the artifacts that differ.
#
# usage: reproducible.sh SOURCE_DIR RUNS
set -euo pipefail
source_dir=$1
runs=$2
rm -rf "$runs"
mkdir -p "$runs/first-tmp" "$runs/second-tmp"
started=$(date +%s)
TMPDIR=$runs/first-tmp "$source_dir/tools/release.sh" "$runs/first"
middle=$(date +%s)
TMPDIR=$runs/second-tmp "$source_dir/tools/release.sh" "$runs/second"
ended=$(date +%s)
echo "release runs: $((middle - started)) s and $((ended - middle)) s"
if ! diff "$runs/first/SHA256SUMS" "$runs/second/SHA256SUMS"; then
  echo "the two runs differ in the artifacts above" >&2
  exit 1
fi
# Every artifact is listed, and each run holds what its list says.
(cd "$runs/first" && test "$(ls | grep -vc '^SHA256SUMS$')" = "$(wc -l <SHA256SUMS)" && sha256sum -c --quiet SHA256SUMS)
(cd "$runs/second" && sha256sum -c --quiet SHA256SUMS)
