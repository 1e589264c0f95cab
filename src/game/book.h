// The opening book: 250 slots of opening lines in coordinate move text.
#pragma once

#include <string>

#include "board/moves.h"
#include "types.h"

// A reference to one book slot, a text of at most 255 characters.
using BookSlot = std::string*;
extern BookSlot book[BOOK_SLOTS + 1];

// The built-in lines, 1..250 (entry 0 unused).
extern const char* const book_lines[BOOK_SLOTS + 1];

// Creates the 250 slots and fills them with the built-in lines, in order.
void create_book();
// Releases the slots.
void release_book();
// 250 swaps driven by the engine's generator, from the order left before.
void shuffle_book();
// The move that follows game_line in the highest matching slot; false when
// no line matches or game_ply has reached 16.
bool probe_book(Move& move);
