// The command line of both executables: rookery starts in the xboard mode,
// rookery-uci in the UCI mode; the arguments are the same for both.
#pragma once

enum class StartMode { xboard, uci };

// Reads the arguments, runs the engine in its mode and returns the exit status.
int run_engine_process(int argc, char** argv, StartMode mode);
