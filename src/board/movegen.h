// The legal move generator and its make / unmake / check test.
#pragma once

#include <cstdint>

// Fills move_list[ply] and move_count[ply] with the legal moves of the side
// (true = White) in generation order, or -1 (mated) / -2 (stalemated); raises
// max_moves[ply]; counts the call and every 500th call brings elapsed_cs up
// to date and raises time_up once the budget is spent (from iteration 2 on).
// The position is the same on return as on entry.
void generate_legal_moves(bool side, int16_t ply);

// Fills move_list[ply] and move_count[ply] as generate_legal_moves does, but
// is not counted as a node and leaves max_moves alone: completes the list of
// a position that generate_leaf_moves answered.
void complete_legal_moves(bool side, int16_t ply);

// What a leaf reads of its moves, without building the whole list: sets
// move_count[ply] and raises max_moves[ply], counted and clock-checked, all
// exactly as generate_legal_moves, and has_quiet_move[ply].
void generate_leaf_moves(bool side, int16_t ply);

// Fills move_list[ply] with the whole list of the position generate_leaf_moves
// last answered at `ply` (still on the board), as generate_legal_moves would
// have: not counted, max_moves left alone.
void complete_leaf_moves(bool side, int16_t ply);

// The board read into four sets of squares (bit (rank - 1) * 8 + file - 1):
// the sign bit and the three low bits of every piece code. Within a colour
// they tell the codes apart: White's 1..6 are 001..110, Black's -1..-6 end
// in 111..010.
struct BoardPlanes {
    uint64_t sign, low0, low1, low2;
};
BoardPlanes read_board_planes();

// The planes of the position generate_leaf_moves last answered at `ply`.
const BoardPlanes& recall_leaf_planes(int16_t ply);

// Puts the moves of class 1 and 2 of the position generate_leaf_moves last
// answered at `ply` into move_list[ply][1..capture_count[ply]], in
// generation order. That position must still stand on the board; a second
// call does nothing; not counted.
void list_leaf_captures(int16_t ply);

// Sets move_count[ply] and raises max_moves[ply], counted and clock-checked,
// exactly as generate_legal_moves, without writing any list. Returns true
// when one of the legal moves lands on (file, rank), a square that holds a
// piece of the other side; file 0 asks nothing.
bool count_legal_moves(bool side, int16_t ply, int8_t file = 0, int8_t rank = 0);

// True when the king of `side` stands attacked on the current board (the
// king-square variables give its square).
bool king_attacked(bool side);

// Tests turn this off to prove that the pin_free shortcut never changes a list.
extern bool pin_shortcut_enabled;
// Tests turn this off to prove that the counting generator answers as the
// list does: generate_leaf_moves and count_legal_moves then build the whole
// list with generate_legal_moves and read their answers from it.
extern bool lean_generation_enabled;
