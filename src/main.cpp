// rookery: a chess engine for xboard-compatible interfaces, and with --uci
// for UCI interfaces.

#include "command_line.h"

int main(int argc, char** argv) { return run_engine_process(argc, argv, StartMode::xboard); }
