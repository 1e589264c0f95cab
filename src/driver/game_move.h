// Applying a move to the game, for the opponent's moves and the engine's own.
#pragma once

#include <cstdint>

#include "board/moves.h"

// Applies a legal move of the side to move: the halfmove clock, the king and
// corner flags, the king square, the castling rook, the board, a promotion
// to `promotion` (2..5, the colour's sign added here), ep_file[1], an
// en-passant capture, the side to move and game_ply, and game_line. The
// material totals and the histories are the caller's business.
void apply_game_move(const Move& move, int8_t promotion);
