// The full search's static score of a position by itself (not of the line
// that led to it, as the classic leaf score is), for the side to move.
#pragma once

namespace full_search {

// Largest static score; mate scores lie far beyond it.
constexpr int MAX_EVALUATION = 8000;

// Material (middlegame and endgame values blended by the pieces left), the
// piece-square terms, passed, doubled and isolated pawns, the bishop pair,
// rooks on open files, and the board terms of the engine's static score.
// The side to move's point of view.
int evaluate_position(bool side);

// Middlegame value of a piece code's kind (KING 0), for move ordering and
// for the pruning of hopeless captures.
int piece_value(int code);

}  // namespace full_search
