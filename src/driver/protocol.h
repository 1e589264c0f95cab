// The command loop and the protocol state.
#pragma once

#include <cstdint>
#include <string>

#include "search/root.h"  // post_mode, set by "post" / "nopost"

// The engine never moves by itself; move lines are applied for the side to move.
extern bool force_mode;
// White is to move.
extern bool white_to_move;
// The opponent plays White (the engine plays Black).
extern bool opponent_is_white;
// The command line read last (at most 255 characters).
extern std::string input_line;

// Start-up: seed, book, default settings, new game. Prints nothing.
void start_up(uint64_t seed);
// The main loop until "quit" or end of input.
void run_command_loop();
// Dispatches input_line by the command table. Returns false on "quit".
bool dispatch_command();
// Releases the book.
void shut_down();
