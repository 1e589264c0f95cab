// The full search: a modern alpha-beta search over the same board, move
// generator and board terms as the classic search, chosen by a front-end in
// place of it (the Search option, --search full). Its memory is the
// transposition table (transposition.h), allocated when the table's size is
// set; everything else is of fixed size.
#pragma once

#include <cstdint>

#include "board/moves.h"

// Deepest iteration of the full search (its own plies beyond the classic
// search's 24).
constexpr int FULL_SEARCH_MAX_DEPTH = 100;

// Chooses a move for `side` within `budget` centiseconds, with the contract
// of search_root: `move` and `score` (the engine's point of view, a mate made
// at ply p scoring 10001 - p) are left untouched when the side has no legal
// move, move_count[1] is then -1 or -2; thinking lines through
// thinking_printer (or ranked_line_printer with multi_pv above 1) in post
// mode, with the whole principal line in pv_text and best_line; allowed_root_moves,
// max_depth, budget_cs and time_up are honoured as by the classic search.
void full_search_root(bool side, Move& move, int16_t& score, int32_t budget);

// A new game: the table, the history and the killers emptied.
void clear_full_search();
