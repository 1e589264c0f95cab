#!/usr/bin/env bash
# tools/web_bench.sh [RUNS] [NATIVE_BUILD] [WEB_BUILD]
#
# The WebAssembly bench under node against the native bench, run in turns
# in the same minutes (RUNS of each, 7 by default): prints the median nodes
# per second of each and their ratio. Both must print the same signature.
# Needs build/tools/bench and build-web/tools/bench.js (the web preset).
set -euo pipefail
runs=${1:-7}
native=${2:-build}/tools/bench
web=${3:-build-web}/tools/bench.js
node_bin=${NODE:-node}

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : int((v[NR/2]+v[NR/2+1])/2)}'; }
speed_of() { awk '/^total:/ {print $7}'; }

native_speeds=()
web_speeds=()
for ((i = 1; i <= runs; i++)); do
  native_out=$("$native")
  web_out=$("$node_bin" "$web")
  [ "$(tail -n1 <<<"$native_out")" = "$(tail -n1 <<<"$web_out")" ] || {
    echo "signatures differ: $(tail -n1 <<<"$native_out") / $(tail -n1 <<<"$web_out")" >&2; exit 1; }
  native_speeds+=("$(speed_of <<<"$native_out")")
  web_speeds+=("$(speed_of <<<"$web_out")")
done
n=$(printf '%s\n' "${native_speeds[@]}" | median)
w=$(printf '%s\n' "${web_speeds[@]}" | median)
echo "signature: $(tail -n1 <<<"$native_out")"
echo "native bench: median $n nodes/s of ${native_speeds[*]}"
echo "wasm bench:   median $w nodes/s of ${web_speeds[*]}"
awk -v w="$w" -v n="$n" 'BEGIN {printf "wasm / native: %.2f\n", w / n}'
