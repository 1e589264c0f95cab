// The engine's turn and the adjudication after it.
#pragma once

#include <cstdint>

#include "board/moves.h"

// Consecutive engine turns scored below -970.
extern int16_t losing_streak;

// Takes a book or searched move, applies it, prints it or a result line,
// and announces mates and draws.
void play_engine_turn();

// The search the turn calls, search_root unless a test puts a stand-in here
// (one that sets the move, the score, move_count[1] and elapsed_cs as the
// search does).
using SearchFunction = void (*)(bool side, Move& move, int16_t& score, int32_t budget);
extern SearchFunction turn_search;
