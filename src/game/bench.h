// The bench: a fixed set of positions, each searched by the classic search to
// a fixed depth from fixed search state and a fixed seed, so that the total
// node count is the search's signature ("bench: 2325855 nodes"): the same on
// every run, changed only by a change of the search's behaviour. The bench
// tool, the UCI command "bench" and "rookery bench" all run it through here.
#pragma once

#include <cstdint>

#include "board/moves.h"
#include "game/engine_turn.h"
#include "search/root.h"

// The depth (iterations) of the signature.
constexpr int BENCH_DEPTH = 4;
// The positions, as FEN: openings, middlegames, endgames, mates, promotions.
constexpr int BENCH_POSITION_COUNT = 32;
extern const char* const BENCH_POSITIONS[BENCH_POSITION_COUNT + 1];  // 1..BENCH_POSITION_COUNT

// What one bench search found. has_move is false when the side to move has
// no legal move.
struct BenchSearch {
    Move move;
    bool has_move;
    int16_t score;  // the engine's point of view
    int16_t depth;  // iter_depth when the search ended
    int64_t nodes;
};

// Searches `fen` as the bench does: the killers, the predicted move, the
// capture bias and the histories set to fixed values, the random generator
// seeded, no thinking lines, `depth` iterations within `budget`
// centiseconds, by `search` (the classic search unless a tool measures the
// full one). False (and nothing searched) for a FEN that does not read.
// Leaves the position and the search state as the search left them.
bool search_bench_position(const char* fen, int depth, int32_t budget, BenchSearch& result,
                           SearchFunction search = search_root);

// A budget no bench search reaches (more than 11 days).
constexpr int32_t BENCH_UNBOUNDED_CS = 100000000;

// Every position at BENCH_DEPTH without a time limit; the total node count
// and the milliseconds the searches took. The game (position, flags,
// histories, side to move, record), the search state that carries over
// between searches, the random generator's state and the search settings
// are as before afterwards, so that a session goes on as if the bench had
// not run.
struct BenchTotals {
    int64_t nodes;
    int64_t milliseconds;
};
BenchTotals run_bench();
