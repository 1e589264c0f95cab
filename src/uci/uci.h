// The UCI front-end: the engine as today's chess interfaces speak to it.
#pragma once

#include <cstdint>
#include <string_view>

// The state of a process started in UCI mode: the generator seeded, the book
// created, a new game from the initial position, the UCI thinking lines.
// Prints nothing.
void start_uci(uint64_t seed);
// Handles one input line, then the lines that arrived during a search it
// started. Returns false once the engine is to end (quit, or end of input
// during a search).
bool handle_uci_line(std::string_view line);
// Reads lines with read_line until quit or the end of input.
void run_uci_loop();
// Releases the book and the full search's table (quit, end of input).
void shut_down_uci();

// The bench (game/bench.h), for the UCI command "bench" and the command line's
// "rookery bench": "bench: N nodes", the signature's count, then
// "N nodes X nps", the last line, as engine-testing services read it. The
// game and the search state are as before afterwards.
void print_bench();
