// The command line being handled, shared by the command loop and the
// handlers that read it (moves, "sd", "st", "level").
#pragma once

#include <string>

// The command line read last (at most 255 characters).
extern std::string input_line;
