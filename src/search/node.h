// The search node: fail-soft alpha-beta over the moves of one ply.
#pragma once

#include <cstdint>

#include "board/position.h"

// Board image built for the repetition checks of plies 1 to 3.
extern BoardImage position_image;

// Searches the moves of `side` in move_list[ply] (ply 2..24) and returns the
// best score for `side`, or the score at a cut-off.
int16_t search_node(bool side, int16_t ply, int16_t extension);
