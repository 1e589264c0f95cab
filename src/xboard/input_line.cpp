/*
 * The command line the command loop and its handlers share.
 */
#include "xboard/input_line.h"

std::string input_line;
