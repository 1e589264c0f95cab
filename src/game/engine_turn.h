// The engine's turn, without its texts: the book move or the searched one,
// the losing streak that leads to resignation, and the draws judged in the
// position the engine's move leaves. A front-end prints what it decides.
#pragma once

#include <cstdint>

#include "board/moves.h"

// Consecutive engine turns scored below -970.
extern int16_t losing_streak;

// The search the turn calls, search_root unless a test puts a stand-in here
// (one that sets the move, the score, move_count[1] and elapsed_cs as the
// search does).
using SearchFunction = void (*)(bool side, Move& move, int16_t& score, int32_t budget);
extern SearchFunction turn_search;

// Which search chooses the engine's moves: the classic search, or the full
// search with its transposition table (allocated here at its set size, and
// released again when the classic search is chosen).
void use_full_search(bool full);
bool full_search_in_use();

// The book's move for the side to move while fewer than 16 half-moves are
// played. A book line can offer a move of the wrong side when the side to
// move was changed by hand, so only a legal move of the side to move counts.
bool find_book_move(Move& move);

// The budget, the search for the side to move and the clock after it.
void search_engine_move(Move& move, int16_t& score);
// The same with the classic search, whichever search is in use: the one
// the strength levels are measured with.
void search_classic_move(Move& move, int16_t& score);

// One more turn below -970, or the streak ends.
void update_losing_streak(int16_t score);

// The engine gives up: six turns lost in a row while the last pawn move or
// capture is recent.
bool engine_resigns();

// The draws judged after the engine's move, the first that holds.
enum class Draw { none, repetition, fifty_moves, material };

// Recounts the material, pushes the position onto the engine's history and
// judges it: a third repetition among the positions after the engine's own
// moves, fifty moves, bare kings, or a lone bishop or knight.
Draw record_engine_position();
