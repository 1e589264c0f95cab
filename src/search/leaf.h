// Leaf evaluation: the static score and a one-ply resolution of captures.
#pragma once

#include <cstdint>

// The value of the leaf at `ply` with `side` to move (true = White), whose
// moves generate_leaf_moves has read (the position still on the board).
// eval_score, the board and the king
// squares are as on entry when it returns.
int16_t evaluate_leaf(bool side, int16_t ply);
