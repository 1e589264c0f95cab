// The static score of a leaf position.
#pragma once

#include <cstdint>

// Adds the static terms of the leaf at `ply` into eval_score, term by term:
// line advancement, one draw of noise and the root-move bonus, the threat
// bonus, mobility, the opening / middlegame rows, the endgame king terms,
// knights, pawn advancement and pawn neighbours.
void add_static_score(int16_t ply);
