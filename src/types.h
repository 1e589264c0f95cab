// The engine's vocabulary: piece codes, table bounds and score constants.
#pragma once

#include <cstdint>

// Piece codes: the sign is the colour (positive White, negative Black).
constexpr int8_t EMPTY = 0;
constexpr int8_t KING = 1;
constexpr int8_t QUEEN = 2;
constexpr int8_t ROOK = 3;
constexpr int8_t BISHOP = 4;
constexpr int8_t KNIGHT = 5;
constexpr int8_t PAWN = 6;
// Squares of the border around the board hold this code. It is neither a
// White nor a Black piece for the generators, which test it explicitly.
constexpr int8_t OFFBOARD = 7;

// Per-ply tables have entries 1..MAX_PLY (index 0 unused).
constexpr int MAX_PLY = 27;
// A move list holds up to MAX_MOVES entries, above the 218 legal moves that
// any chess position can have.
constexpr int MAX_MOVES = 256;
// Entries of each position history.
constexpr int HISTORY_SIZE = 52;
// Slots of the opening book.
constexpr int BOOK_SLOTS = 250;
// Longest text the engine keeps (input lines, book lines, game record).
constexpr int MAX_TEXT = 255;

// Score scale, White's point of view.
constexpr int16_t WORST_FOR_WHITE = -30000;
constexpr int16_t WORST_FOR_BLACK = 30000;
constexpr int16_t MATE_SCORE = 10001;  // a mate made at ply p scores 10001 - p
constexpr int16_t ROOT_MATE = 10000;   // the root's own mating move
constexpr int16_t MATE_FOUND = 9000;   // beyond this a forced mate is known
