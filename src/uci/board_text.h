// The position as text for the UCI mode's "d" command: the board, its FEN
// and the side to move.
#pragma once

#include <string>

// The FEN of the game's position: castling rights from the king and corner
// flags with the pieces at home, the en-passant square after a double step,
// the fullmove number from the half-moves played.
std::string position_fen();

// Writes the board, rank 8 first (White's pieces in capitals, "." for an
// empty square), then "fen: ..." and "side to move: white|black".
void print_board_text();
