#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each briefly from its seed
# corpus (about 60 seconds in all). Needs cmake, clang, libclang-rt-14-dev
# (the libFuzzer runtime) and libgtest-dev.
#
# usage: tests/fuzz/smoke.sh [BUILD_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${2:-10}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DROOKERY_FUZZ=ON \
  -DROOKERY_TESTS=OFF -DROOKERY_TOOLS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target fuzz_command_loop fuzz_time_commands fuzz_player_move fuzz_uci fuzz_fen fuzz_generators

# New units go to a scratch corpus; the seeds in the tree stay as they are.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for target in command_loop time_commands player_move uci fen generators; do
  mkdir -p "$scratch/$target"
  echo "fuzz_$target: ${seconds}s"
  # A finding is saved as $build/tests/fuzz/crash-* (or timeout-*, leak-*).
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
       -artifact_prefix="$build/tests/fuzz/" "$scratch/$target" "$root/tests/fuzz/corpus/$target" \
       >"$scratch/$target.log" 2>&1; then
    status=1
    tail -n 40 "$scratch/$target.log"
  fi
  grep -E '^stat::number_of_executed_units' "$scratch/$target.log" || true
done
[ "$status" -eq 0 ] || { echo "fuzz smoke: FINDING"; exit 1; }
echo "fuzz smoke: no findings"
