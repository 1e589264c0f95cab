#!/bin/sh
# The matches behind the README's rating table and the levels' calibration
# ("How strong it is"): one tools/duel match per row, at 2 s + 0.02 s a
# move, the engine's book off, stockfish with its own time management, a
# margin of 300 ms over the clock; each under the machine's CPU lock. Every
# PGN goes to OUT (default level-games/). Long (about two hours in all on
# two cores): run it for the notes, never in CI.
#
# usage: tools/level_matches.sh [ENGINE=build/rookery-uci] [OUT=level-games] [ROW...]
# Rows: pool (fairymax, gnuchess, phalanx), ladder (stockfish's UCI_Elo
# 1700, 1750 and 2000), anchors (levels against stockfish's ladder), chain
# (the levels below it, each against the next one up), gap (a level against
# a level two steps up, whose difference on stockfish's scale is known, to
# show how far games between levels of the same engine widen a gap).
# Without rows, all of them.
set -eu
cd "$(dirname "$0")/.."
engine=${1:-build/rookery-uci}
out=${2:-level-games}
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
rows=${*:-pool ladder anchors chain gap}
mkdir -p "$out"
stockfish=$(command -v stockfish || echo /usr/games/stockfish)

# Level (UCI_Elo), stockfish's UCI_Elo, games.
ANCHORS="910 1350 960
1330 1400 400
1540 1600 260"
# Level, the level above it, games.
CHAIN="680 910 4000
490 680 4000"

match() {  # NAME GAMES ENGINE_WORDS... (two --engine groups)
    name=$1 games=$2
    shift 2
    echo "== $name"
    flock /tmp/cpu-heavy.lock tools/duel "$@" --tc 2+0.02 --timemargin 300 --games "$games" \
        --pgn "$out/$name.pgn" </dev/null | tail -n 9
}
rookery() {  # the engine's words at a level; "full": the engine itself
    if [ "$1" = full ]; then
        echo "cmd=$engine name=rookery option.OwnBook=false"
    else
        echo "cmd=$engine name=rookery-$1 option.OwnBook=false option.UCI_LimitStrength=true option.UCI_Elo=$1"
    fi
}
ladder() { echo "cmd=$stockfish name=stockfish-$1 option.UCI_LimitStrength=true option.UCI_Elo=$1"; }

# shellcheck disable=SC2046
for row in $rows; do
    case $row in
        pool)
            for opponent in fairymax gnuchess phalanx; do
                match "rookery-$opponent" 30 --engine $(rookery full) --engine "cmd=$opponent" "name=$opponent"
            done ;;
        ladder)
            match rookery-stockfish1700 60 --engine $(rookery full) --engine $(ladder 1700)
            match rookery-stockfish1750 260 --engine $(rookery full) --engine $(ladder 1750)
            match rookery-stockfish2000 40 --engine $(rookery full) --engine $(ladder 2000) ;;
        anchors)
            echo "$ANCHORS" | while read -r level elo games; do
                match "rookery$level-stockfish$elo" "$games" --engine $(rookery "$level") --engine $(ladder "$elo")
            done ;;
        chain)
            echo "$CHAIN" | while read -r level above games; do
                match "rookery$level-rookery$above" "$games" --engine $(rookery "$level") --engine $(rookery "$above")
            done ;;
        gap)
            match rookery910-rookery1330 2000 --engine $(rookery 910) --engine $(rookery 1330) ;;
        *) echo "unknown row: $row" >&2; exit 2 ;;
    esac
done
