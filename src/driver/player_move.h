// The opponent's moves and the coordinate move text.
#pragma once

#include <string>

#include "board/moves.h"

// The moves of the game, four characters each, no promotion letters; stops
// growing at 252 characters.
extern std::string game_line;

// Applies input_line as a move of the side to move, silently, or prints
// "Illegal move: " and the line.
void apply_opponent_move();

// Appends the move's four characters to game_line while it is shorter than 252.
void record_move(const Move& move);
