#!/bin/sh
# The matches behind the README's rating table and the levels' calibration:
# one tools/duel match per row, at 2 s + 0.02 s a move, the engine's book
# off, each under the machine's CPU lock. Every PGN goes to OUT (default
# level-games/). Long (about half an hour in all): run it for the notes,
# never in CI.
#
# usage: tools/level_matches.sh [ENGINE=build/rookery-uci] [OUT=level-games] [ROW...]
# Rows: pool (fairymax, gnuchess, phalanx), ladder (stockfish's UCI_Elo
# 1350, 1500, 1700, 2000), anchors (levels against stockfish 1350), chain
# (the levels below stockfish's ladder, each against the next one up).
# Without rows, all of them.
set -eu
cd "$(dirname "$0")/.."
engine=${1:-build/rookery-uci}
out=${2:-level-games}
[ $# -ge 2 ] && shift 2 || shift $#
rows=${*:-pool ladder anchors chain}
mkdir -p "$out"
stockfish=$(command -v stockfish || echo /usr/games/stockfish)

tc=2+0.02
match() {  # NAME GAMES ENGINE_WORDS -- OPPONENT_WORDS
    name=$1 games=$2
    shift 2
    echo "== $name"
    flock /tmp/cpu-heavy.lock tools/duel "$@" --tc "$tc" --games "$games" --pgn "$out/$name.pgn" | tail -n 9
}
rookery() {  # the words of the engine at a level (full: the engine itself)
    if [ "$1" = full ]; then
        echo "cmd=$engine name=rookery option.OwnBook=false"
    else
        echo "cmd=$engine name=rookery-$1 option.OwnBook=false option.UCI_LimitStrength=true option.UCI_Elo=$1"
    fi
}
ladder() { echo "cmd=$stockfish name=stockfish-$1 option.UCI_LimitStrength=true option.UCI_Elo=$1"; }

for row in $rows; do
    case $row in
        pool)
            for opponent in fairymax gnuchess phalanx; do
                # shellcheck disable=SC2046
                match "rookery-$opponent" 40 --engine $(rookery full) --engine "cmd=$opponent" name=$opponent
            done ;;
        ladder)
            for elo in 1350 1500 1700 2000; do
                # shellcheck disable=SC2046
                match "rookery-stockfish$elo" 40 --engine $(rookery full) --engine $(ladder $elo)
            done ;;
        anchors)
            for level in LEVEL_ANCHORS; do
                # shellcheck disable=SC2046
                match "level$level-stockfish1350" 120 --engine $(rookery "$level") --engine $(ladder 1350)
            done ;;
        chain)
            set -- LEVEL_CHAIN
            while [ $# -ge 2 ]; do
                # shellcheck disable=SC2046
                match "level$1-level$2" 400 --engine $(rookery "$1") --engine $(rookery "$2")
                shift
            done ;;
        *) echo "unknown row: $row" >&2; exit 2 ;;
    esac
done
