// Sets up a position from FEN, for tests and tools (the protocol has no such
// command).
#pragma once

#include <string_view>

// Board, kings, castling flags (a right that is absent sets the rook's corner
// flag), ep_file[1..27] (ep_file[1] from the en-passant square), halfmove
// clock and game ply. `white_to_move_out` receives the side to move. Returns
// false, leaving the position undefined, when the text is not a FEN with
// exactly one king of each colour.
bool set_position_from_fen(std::string_view fen, bool& white_to_move_out);
