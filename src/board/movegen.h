// The legal move generator and its make / unmake / check test.
#pragma once

#include <cstdint>

// Fills move_list[ply] and move_count[ply] with the legal moves of the side
// (true = White) in generation order, or -1 (mated) / -2 (stalemated); raises
// max_moves[ply]; counts the call and every 500th call brings elapsed_cs up
// to date and raises time_up once the budget is spent (from iteration 2 on).
// The position is the same on return as on entry.
void generate_legal_moves(bool side, int16_t ply);

// True when the king of `side` stands attacked on the current board (the
// king-square variables give its square).
bool king_attacked(bool side);

// Tests turn this off to prove that the pin_free shortcut never changes a list.
extern bool pin_shortcut_enabled;
