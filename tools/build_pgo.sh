#!/usr/bin/env bash
# build_pgo.sh [BUILD_DIR] [CMAKE_ARGS...]
#
# The profile-guided build (GCC): builds an instrumented engine and bench in
# BUILD_DIR (default build), runs the bench and a short perft once to record
# where the time goes, then rebuilds everything in the same folder with that profile. The
# result is the normal build's engine, tools and tests, only faster; the
# bench's last line is the same.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DROOKERY_PGO=generate "$@" >/dev/null
find "$dir" -name '*.gcda' -delete
cmake --build "$dir" -j2 --target bench perft
"$dir/tools/bench" >/dev/null
"$dir/tools/perft" "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 4 >/dev/null
cmake -S . -B "$dir" -DROOKERY_PGO=use >/dev/null
cmake --build "$dir" -j2
