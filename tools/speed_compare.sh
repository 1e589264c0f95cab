#!/usr/bin/env bash
# speed_compare.sh [BUILD_DIR]
#
# Side-by-side speed figures of rookery against two Debian engines, in one run:
#
# 1. Search speed against fairymax. Both engines are driven over the xboard
#    protocol on the same positions with "post" on and a fixed time per move
#    ("st"): the start position after 1.a3, and a middlegame entered in force
#    mode (1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6
#    8.c3 O-O 9.h3 Nb8 10.d4 Nbd7, White to move; after 20 half-moves
#    rookery's book is out of the way). Each search gives one figure: nodes
#    times 100 divided by centiseconds, both taken from the same thinking line,
#    the last line with the largest time. Medians, ranges and the ratio
#    rookery / fairymax are printed per position and over both.
# 2. Perft speed against stockfish's "go perft": the start position to depth 6
#    and Kiwipete to depth 5, both counting the last ply from the generated
#    list. Stockfish is timed from the command to its "Nodes searched" line
#    (start-up excluded); rookery's perft tool prints its own time. (rookery
#    promotes to a queen only, so its Kiwipete count is a little smaller; the
#    figure compared is leaf positions per second.)
# 3. The bench: nodes per second of the fixed search (median of the runs),
#    and the depth reached in 1 s per position (bench --time 100, once).
# 4. Peak resident memory of the engine while it plays a game against itself
#    (/usr/bin/time -v).
#
# Environment: RUNS (default 5) runs of everything, ST (default 5) seconds per
# move, GAME_MOVES (default 30) half-moves of the memory game.
# fairymax and stockfish are installed from Debian when missing (apt-get; root
# or sudo needed) and are used for measuring only.

set -u

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-speed}
RUNS=${RUNS:-5}
ST=${ST:-5}
GAME_MOVES=${GAME_MOVES:-30}

rookery=$build/rookery
perft=$build/tools/perft
bench=$build/tools/bench
for f in "$rookery" "$perft" "$bench"; do
    [ -x "$f" ] || { echo "speed_compare: $f not found; build with cmake --build $build" >&2; exit 2; }
done

find_engine() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }
}
for e in fairymax stockfish; do
    if [ -z "$(find_engine $e)" ]; then
        echo "installing $e from Debian (for measuring only)" >&2
        if [ "$(id -u)" = 0 ]; then apt-get install -y $e >&2; else sudo apt-get install -y $e >&2; fi
    fi
done
fairymax=$(find_engine fairymax)
stockfish=$(find_engine stockfish)
[ -n "$fairymax" ] && [ -n "$stockfish" ] || { echo "speed_compare: fairymax/stockfish missing" >&2; exit 2; }

MIDDLEGAME_MOVES="e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7"
START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# median, min and max of the numbers on stdin
stats() { sort -n | awk '{a[NR]=$1} END {if (NR==0) {print "- - -"; exit} m = NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.0f %.0f %.0f\n", m, a[1], a[NR]}'; }

# search_nps ENGINE MOVES...: one search of the engine after the moves; prints
# nodes per second of the last thinking line with the largest time.
search_nps() {
    local engine=$1; shift
    local line
    coproc ENGINE { "$engine" 2>/dev/null; }
    local in=${ENGINE[1]} out=${ENGINE[0]} pid=$ENGINE_PID
    printf 'xboard\nnew\npost\nst %s\nforce\n' "$ST" >&"$in"
    local m
    for m in "$@"; do printf '%s\n' "$m" >&"$in"; done
    printf 'go\n' >&"$in"
    local best_cs=0 best_nodes=0
    while IFS= read -r -t $((ST * 4 + 30)) line <&"$out"; do
        case $line in
            move\ *) break ;;
        esac
        # depth score centiseconds nodes pv...
        set -- $line
        if [ $# -ge 4 ] && [[ $1 =~ ^[0-9]+$ && $3 =~ ^[0-9]+$ && $4 =~ ^[0-9]+$ ]]; then
            if [ "$3" -ge "$best_cs" ]; then best_cs=$3; best_nodes=$4; fi
        fi
    done
    printf 'quit\n' >&"$in" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ "$best_cs" -gt 0 ]; then echo $((best_nodes * 100 / best_cs)); fi
}

# stockfish_perft_nps FEN DEPTH: leaf positions per second of "go perft".
stockfish_perft_nps() {
    local fen=$1 depth=$2 line nodes=0
    coproc SF { "$stockfish" 2>/dev/null; }
    local in=${SF[1]} out=${SF[0]} pid=$SF_PID
    printf 'uci\nisready\n' >&"$in"
    while IFS= read -r -t 60 line <&"$out"; do [ "$line" = readyok ] && break; done
    printf 'position fen %s\n' "$fen" >&"$in"
    local t0 t1
    t0=$(date +%s%N)
    printf 'go perft %s\n' "$depth" >&"$in"
    while IFS= read -r -t 600 line <&"$out"; do
        case $line in
            Nodes\ searched:*) nodes=${line#Nodes searched: }; break ;;
        esac
    done
    t1=$(date +%s%N)
    printf 'quit\n' >&"$in" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo $((nodes * 1000000000 / (t1 - t0)))
}

# rookery_perft_nps FEN DEPTH
rookery_perft_nps() {
    "$perft" "$1" "$2" | awk '/leaf positions per second/ {print $4}' | cut -d. -f1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "speed_compare: $RUNS runs, st $ST; rookery $rookery; fairymax $fairymax; stockfish $stockfish"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$RUNS"); do
    # The engines alternate so that both see the same machine load.
    search_nps "$rookery" a2a3 >> "$tmp/rookery_a3"
    search_nps "$fairymax" a2a3 >> "$tmp/fairymax_a3"
    search_nps "$rookery" $MIDDLEGAME_MOVES >> "$tmp/rookery_mid"
    search_nps "$fairymax" $MIDDLEGAME_MOVES >> "$tmp/fairymax_mid"
    rookery_perft_nps "$START" 6 >> "$tmp/rookery_perft_start"
    stockfish_perft_nps "$START" 6 >> "$tmp/stockfish_perft_start"
    rookery_perft_nps "$KIWIPETE" 5 >> "$tmp/rookery_perft_kiwi"
    stockfish_perft_nps "$KIWIPETE" 5 >> "$tmp/stockfish_perft_kiwi"
    "$bench" | awk '/^total:/ {print $7}' >> "$tmp/bench_nps"
    echo "run $run of $RUNS done" >&2
done
cat "$tmp/rookery_a3" "$tmp/rookery_mid" > "$tmp/rookery_all"
cat "$tmp/fairymax_a3" "$tmp/fairymax_mid" > "$tmp/fairymax_all"

# compare TITLE A_LABEL A_FILE B_LABEL B_FILE
compare() {
    local a b
    read -r am amin amax <<< "$(stats < "$3")"
    read -r bm bmin bmax <<< "$(stats < "$5")"
    printf '%-30s %-9s median %10s  range %10s .. %-10s  (%d runs)\n' "$1" "$2" "$am" "$amin" "$amax" "$(wc -l < "$3")"
    printf '%-30s %-9s median %10s  range %10s .. %-10s  (%d runs)\n' "" "$4" "$bm" "$bmin" "$bmax" "$(wc -l < "$5")"
    awk -v a="$am" -v b="$bm" -v la="$2" -v lb="$4" 'BEGIN { if (b > 0) printf "%-30s ratio %s / %s = %.3f\n", "", la, lb, a / b }'
}

echo
echo "== Search speed, nodes per second from the thinking lines (st $ST)"
compare "after 1.a3" rookery "$tmp/rookery_a3" fairymax "$tmp/fairymax_a3"
compare "middlegame after 10...Nbd7" rookery "$tmp/rookery_mid" fairymax "$tmp/fairymax_mid"
compare "both positions" rookery "$tmp/rookery_all" fairymax "$tmp/fairymax_all"
echo
echo "== Perft speed, leaf positions per second"
compare "start position, depth 6" rookery "$tmp/rookery_perft_start" stockfish "$tmp/stockfish_perft_start"
compare "Kiwipete, depth 5" rookery "$tmp/rookery_perft_kiwi" stockfish "$tmp/stockfish_perft_kiwi"

echo
echo "== Bench"
read -r bm bmin bmax <<< "$(stats < "$tmp/bench_nps")"
printf '%-30s median %10s  range %10s .. %-10s  (%d runs)\n' "bench, nodes per second" "$bm" "$bmin" "$bmax" "$(wc -l < "$tmp/bench_nps")"
"$bench" --time 100 | tail -1

# The memory game: the engine plays both sides, answering each of its own
# moves with "go".
echo
echo "== Memory: rookery playing $GAME_MOVES half-moves against itself at st 1"
coproc GAME { /usr/bin/time -v "$rookery" 2> "$tmp/time_v"; }
gin=${GAME[1]}
gout=${GAME[0]}
gpid=$GAME_PID
printf 'xboard\nnew\nst 1\ngo\n' >&"$gin"
played=0
while [ "$played" -lt "$GAME_MOVES" ] && IFS= read -r -t 60 line <&"$gout"; do
    case $line in
        move\ *) played=$((played + 1)); printf 'go\n' >&"$gin" ;;
        1-0* | 0-1* | 1/2-1/2*) break ;;
    esac
done
printf 'quit\n' >&"$gin" 2>/dev/null
wait "$gpid" 2>/dev/null
echo "half-moves played: $played"
grep -E "Maximum resident set size" "$tmp/time_v" | sed 's/^[[:space:]]*/peak resident memory: /'
