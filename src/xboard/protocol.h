// The xboard command loop.
#pragma once

#include <cstdint>

// Start-up: seed, book, default settings, new game. Prints nothing.
void start_up(uint64_t seed);
// The main loop until "quit" or end of input.
void run_command_loop();
// Dispatches input_line by the command table. Returns false on "quit".
bool dispatch_command();
// Releases the book and the full search's table.
void shut_down();
