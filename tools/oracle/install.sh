#!/bin/sh
# Installs the rules oracle (chess.js, pinned by package-lock.json) used by the
# perft counts, the move-input cross-check, the complete games and the soaks,
# and the UCI client library node-uci that drives the engine's UCI mode.
set -e
cd "$(dirname "$0")"
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund
else
  npm install --no-audit --no-fund
fi
