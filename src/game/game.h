// One game: the side to move, the side the engine plays, the moves played,
// and the one place where a move is applied to the game, whichever side
// plays it and whichever front-end brought it.
#pragma once

#include <cstdint>
#include <string>

#include "board/moves.h"
#include "board/position.h"

// White is to move.
extern bool white_to_move;
// The opponent plays White (the engine plays Black).
extern bool opponent_is_white;
// The engine never moves by itself; move lines are applied for the side to move.
extern bool force_mode;
// The moves of the game, four characters each, no promotion letters; stops
// growing at 252 characters. The book matches its lines against it.
extern std::string game_line;

// Applies a legal move of the side to move: the halfmove clock, the king and
// corner flags, the king square, the castling rook, the board, a promotion
// to `promotion` (2..5, the colour's sign added here), ep_file[1], an
// en-passant capture, the side to move and game_ply, and game_line. The
// material totals and the histories are the caller's business.
void apply_game_move(const Move& move, int8_t promotion);

// Appends the move's four characters to game_line while it is shorter than 252.
void record_move(const Move& move);

// Everything that setting up a game changes: the position with its flags,
// counters, material and both histories, the side to move, the engine's side
// and the game record. A front-end that builds a game from outside input
// saves it first and restores it when the input turns out to be bad.
struct GameSnapshot {
    Board board;
    int8_t white_king_file, white_king_rank, black_king_file, black_king_rank;
    bool white_king_moved, black_king_moved;
    bool a1_rook_moved, h1_rook_moved, a8_rook_moved, h8_rook_moved;
    int8_t ep_file[MAX_PLY + 1];
    int16_t white_material, black_material;
    int16_t halfmove_clock, game_ply;
    BoardImage history[HISTORY_SIZE + 1];
    BoardImage opponent_history[HISTORY_SIZE + 1];
    bool white_to_move, opponent_is_white;
    std::string game_line;
};
void save_game(GameSnapshot& snapshot);
void restore_game(const GameSnapshot& snapshot);
