// The full search's view of the position inside its tree: hash keys, exact
// castling rights, the en-passant file, the fifty-move counter and the keys
// of the positions on the way to the current one, with the make and unmake
// of a move on the shared board.
//
// The board, the king squares and the legal move generator are the board
// layer's; the game's castling flags are not touched. The generator offers a
// castle whenever the game's flags allow it and the squares are right, so a
// rook that comes back to an emptied corner would give the right back: the
// rights kept here lose a side's castle for good once its king or that
// corner's rook moves or the corner is captured on, and the castles they do
// not allow are taken out of every generated list.
#pragma once

#include <cstdint>

#include "board/moves.h"
#include "types.h"

namespace full_search {

// Plies of the full search's tree (root 0), quiescence included.
constexpr int MAX_TREE_PLY = 128;

// Castling rights, one bit each.
constexpr uint8_t WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8;

// What one ply of the tree knows of its position. Entry 0 is the root.
struct TreeState {
    uint64_t board_key;      // pieces and side to move: the repetition key
    uint8_t castling;        // the rights above
    int8_t ep_file;          // file of a pawn that just advanced two squares, 100 for none
    int16_t fifty;           // plies since the last capture or pawn move
};
extern TreeState tree[MAX_TREE_PLY + 2];
// The side to move at the root (true = White).
extern bool root_side;

// The key of the transposition table: the board key with rights and ep file.
uint64_t table_key(int ply);

// Sets tree[0] from the game: the board, the side to move, the game's flags
// read together with the board, ep_file[1] and the halfmove clock; and the
// keys of the game's earlier positions from both histories.
void set_up_tree(bool side);

// Fills `list` with the legal moves of the side to move at `ply` (using the
// generator's last per-ply slot) and returns their number, -1 when mated and
// -2 when stalemated. Counts a node and checks the clock as every generation.
int generate_tree_moves(bool side, int ply, Move* list);

// What unmaking needs.
struct TreeUndo {
    int8_t moving, captured;
};

// Makes `m` for the side to move at `ply` and fills tree[ply + 1].
TreeUndo make_tree_move(const Move& m, int ply);
void unmake_tree_move(const Move& m, const TreeUndo& undo);
// Passes the move: the other side to move at ply + 1, no ep file.
void make_null_move(int ply);

// The position at `ply` repeats one of the tree above it or of the game.
bool repeats_earlier_position(int ply);

// The piece a move captures (en passant included), EMPTY for none; and whether
// it makes a queen.
int8_t captured_piece(const Move& m);
bool is_promotion(const Move& m);

}  // namespace full_search
