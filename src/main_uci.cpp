// rookery-uci: the same engine, started in the UCI mode, for interfaces that
// take the path of an engine and no arguments.

#include "command_line.h"

int main(int argc, char** argv) { return run_engine_process(argc, argv, StartMode::uci); }
