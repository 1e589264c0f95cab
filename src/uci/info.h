// The UCI texts of the search: scores, move text with promotion letters, the
// "info" thinking lines and the "bestmove" line.
#pragma once

#include <string>

#include "board/moves.h"

// "cp S", or "mate M" for a mate score (10001 - p, where p is the ply of the
// mating move, 1..longest_mate_ply): M counts the engine's moves, p = 1 being
// mate in 1; negative when the engine is the side mated. Scores from the
// engine's point of view.
std::string score_text(int score);
// The deepest mate the search in use can report: MAX_PLY for the classic
// search, deeper for the full search. Set by the UCI loop.
extern int longest_mate_ply;

// Keeps a copy of the board at the root, from which the printed line's moves
// get their promotion letters (the board itself holds the root move while a
// line is printed). Called before every search.
void remember_root_board();

// Coordinate text of a move of the side to move on the current board, with
// "q" when a pawn reaches the last rank (the engine always makes a queen).
std::string uci_move_text(const Move& move);

// The search's thinking printer in UCI mode:
// "info depth D score S time MS nodes N nps X pv M..." from the whole line
// the root search has ready (best_line), up to its first move that chess
// does not allow; the pv's promotions carry their letter. D is the
// iteration, at most the depth limit; the last line of a search repeats the
// depth of the line before it.
void print_uci_thinking(int score);

// The search's ranked-line printer in UCI mode (MultiPV above 1):
// "info depth D multipv K score S time MS nodes N nps X pv M...".
void print_uci_ranked_line(int rank, int depth, int score);
