// The opponent's moves, typed as coordinate move text.
#pragma once

// Applies input_line as a move of the side to move, silently, or prints
// "Illegal move: " and the line.
void apply_opponent_move();
