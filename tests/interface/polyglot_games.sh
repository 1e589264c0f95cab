#!/usr/bin/env bash
# The engine's UCI mode inside real xboard through Debian's polyglot adapter,
# against fairymax, on a clock of 20 s + 0.1 s a move:
#   - two games from the initial position, with xboard's own -fUCI switch,
#     which starts `polyglot -noini -ec rookery-uci` as a user's xboard does;
#   - two games from a set-up position with Black to move (xboard sends
#     setboard, polyglot turns it into `position fen`), polyglot started by
#     hand with its log on.
# tools/match fails a match with a forfeit, a time loss, a false claim, an
# illegal move or a crash of the engine, or a game without a proper result;
# fairymax's own are reported. The polyglot log
# must show the set-up position reaching the engine and no input the engine
# refused (an "info string" about a bad FEN, an illegal move or an unchanged
# position).
#
# usage: polyglot_games.sh ROOKERY_UCI POLYGLOT FAIRYMAX WORK_DIR
set -euo pipefail
engine="$1" polyglot="$2" fairymax="$3" work="$4"
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$work"
setup_fen="rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"
echo "$setup_fen" > "$work/setup.fen"
log="$work/polyglot.log"
rm -f "$log"
common=(-fn rookery -scp "$fairymax" -mg 2 -tc 0:20 -inc 0.1 -maxMoves 120
        -matchPause 1000 -timeout 420 -stall 60 -overwrite -test first)

status=0
echo "== two games from the initial position (xboard -fUCI)"
python3 "$root/tools/match" -fcp "$engine" "${common[@]}" -sgf "$work/initial.pgn" \
  -- -fUCI || status=1

echo "== two games from $setup_fen (polyglot -noini -ec ...)"
python3 "$root/tools/match" -fcp "$polyglot -noini -log true -lf $log -ec $engine" "${common[@]}" \
  -sgf "$work/setup.pgn" -- -lpf "$work/setup.fen" -lpi 1 || status=1

if ! grep -q "Adapter->Engine: position fen ${setup_fen% * *}" "$log"; then
  echo "PROBLEM: the set-up position never reached the engine (see $log)"
  status=1
fi
if grep -E "Engine->Adapter: info string .*(bad FEN|illegal move|unchanged)" "$log"; then
  echo "PROBLEM: the engine refused input from polyglot (see $log)"
  status=1
fi
[ "$status" -eq 0 ] && echo "polyglot games: clean"
exit "$status"
