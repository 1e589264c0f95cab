// Console: the engine's only input and output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "types.h"

// Reads one line into `line`: up to a line feed, a carriage return before it
// dropped, only the first `max_length` characters kept (the rest of that line
// is read and discarded): 255 for the xboard commands, more for a UCI
// position line that carries a whole game. `full_length`, when given,
// receives the length of the whole line, so that a front-end can refuse a
// line that was cut. Returns false at end of input when no character was
// read. `line` keeps its capacity, so a reserved string is never reallocated.
bool read_line(std::string& line, std::size_t max_length = MAX_TEXT, std::size_t* full_length = nullptr);

// True when read_line would return without waiting: a whole line has
// arrived, or the input has ended. Never waits; for a front-end that reads
// its input while it thinks.
bool input_waiting();

// Writes `line` and a line break, and flushes at once.
void write_line(std::string_view line);

// Sets the process up before the first line: interrupts and broken pipes
// cannot kill the engine, and the standard streams carry bytes as they are.
void start_console();

// Test seam: read from `input` and append every written line (with its "\n")
// to `*output` instead of the standard streams.
void console_use_strings(std::string_view input, std::string* output);
// Back to standard input and output.
void console_use_stdio();
