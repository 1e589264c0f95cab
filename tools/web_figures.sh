#!/usr/bin/env bash
# tools/web_figures.sh [NATIVE_BUILD] [WEB_BUILD]
#
# Measures the figures of the README's table for the web build and prints
# the table's rows in Markdown: the sizes of the built files (the engine's
# wasm raw and gzip -9, the page's script and style, the whole site as tar
# + gzip -9), the wasm bench against the native one (tools/web_bench.sh, 7
# runs of each), the package's and the page's latencies and the review's
# time (tools/web_latency.js, medians of 5). Needs build/tools/bench and
# the web preset's build (cmake --preset web && cmake --build --preset web).
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
web=${2:-build-web}
site=$web/site

kb() { awk -v b="$1" 'BEGIN {printf "%.0f KB", b / 1000}'; }
bytes() { stat -c %s "$1"; }
gzipped() { gzip -9 -c "$1" | wc -c; }

wasm=$(bytes "$site/rookery-engine.wasm")
wasm_gz=$(gzipped "$site/rookery-engine.wasm")
app=$(bytes "$site/app.js")
app_gz=$(gzipped "$site/app.js")
css=$(($(bytes "$site/style.css") + $(bytes "$site/chessground.css")))
site_gz=$(tar -C "$site" --sort=name --owner=0 --group=0 --numeric-owner -cf - . | gzip -9 | wc -c)

bench=$(tools/web_bench.sh 7 "$native" "$web")
latency=$(node tools/web_latency.js 5 "$web")

native_speed=$(awk '/^native bench/ {print $4}' <<<"$bench")
wasm_speed=$(awk '/^wasm bench/ {print $4}' <<<"$bench")
ratio=$(awk '/^wasm \/ native/ {print $4}' <<<"$bench")
# "...:   12.3 ms (...)" -> "12.3 ms", or seconds from a tenth of a second.
figure() {
  local value
  value=$(grep -F "$1" <<<"$latency" | sed -E 's/.*: +([0-9.]+) ms.*/\1/')
  awk -v v="$value" 'BEGIN {if (v >= 100) printf "%.2f s", v / 1000; else printf "%.1f ms", v}'
}
mega() { awk -v v="$1" 'BEGIN {printf "%.2f M", v / 1e6}'; }

echo "| Figure | value |"
echo "|---|---|"
echo "| bench, native / wasm under node (nodes/s) | $(mega "$native_speed") / $(mega "$wasm_speed"): $ratio of native |"
echo "| engine size: wasm / gzip -9 | $(kb "$wasm") / $(kb "$wasm_gz") |"
echo "| page script (chess rules, board, page) / gzip -9; style | $(kb "$app") / $(kb "$app_gz"); $(kb "$css") |"
echo "| whole site (tar + gzip -9) | $(kb "$site_gz") |"
echo "| page load to the engine's reply to 1.e4 (book) / to 1.a3 (1.5 s search) |" \
     "$(figure "plain    load to the engine's reply to 1.e4") / $(figure "plain    load to the engine's reply to 1.a3");" \
     "isolated $(figure "isolated load to the engine's reply to 1.e4") / $(figure "isolated load to the engine's reply to 1.a3") |"
echo "| review of a 17-move game (34 positions, 60,000 nodes each): plain / isolated |" \
     "$(figure "plain    review") / $(figure "isolated review") |"
echo "| \`isready\` during a search: shared / lines | $(figure "shared   isready during") / $(figure "lines    isready during") |"
echo "| \`stop\` during a search until \`bestmove\`: shared / lines | $(figure "shared   stop during") / $(figure "lines    stop during") |"
echo "| first answer after a \`stop\`: shared / lines (new worker) | $(figure "shared   isready after") / $(figure "lines    isready after") |"
