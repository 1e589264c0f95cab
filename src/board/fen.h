// Reading a position from FEN. `fen_error` checks a FEN strictly, as a UCI
// `position fen` command needs before it replaces the game; the setter itself
// stays lenient, so that tests and tools can also set up positions that no
// game could reach.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A board apart from the engine's own, squares[file][rank] with 1..8 and the
// board's piece codes: what the FEN check reads, and what a front-end
// replays a line on.
using Squares = int8_t[9][9];

// True when a piece of the colour `by_white` attacks (file, rank) on `squares`.
bool square_attacked(const Squares& squares, int file, int rank, bool by_white);

// "" when `fen` is a playable position: six fields (or the first four, the
// counters then 0 and 1) separated by blanks or tabs, eight ranks of eight
// squares, one king per side, no pawn on rank 1 or 8, no more material than
// promotions allow, the side not to move not in check, every castling right
// with its king and rook at home, an en-passant square behind a pawn that
// has just advanced two squares, halfmove clock 0..150 and fullmove number
// 1..9999. Otherwise a short text naming the wrong field, such as
// "castling: K without a king on e1 and a rook on h1". Reads no engine state.
std::string fen_error(std::string_view fen);

// Board, kings, castling flags (a right that is absent sets the rook's corner
// flag), ep_file[1..27] (ep_file[1] from the en-passant square), halfmove
// clock and game ply. `white_to_move_out` receives the side to move. Missing
// counters read as 0 and 1, as does a counter that is not a number. Returns
// false, leaving the position undefined, when the text has no valid board
// with exactly one king of each colour or no side to move "w" or "b".
bool set_position_from_fen(std::string_view fen, bool& white_to_move_out);
