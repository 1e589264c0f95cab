// The root search: iterative deepening over the root moves.
#pragma once

#include <cstdint>
#include <string>

#include "board/moves.h"

// Ends the deepening loop.
extern bool stop_search;
// Latest score of each root move (White's view), moved with move_list[1].
extern int16_t root_score[MAX_MOVES + 1];
// Added for a capture by a root move; set by phase, otherwise kept (not
// reset by a new game).
extern int16_t capture_bias;
// Third move of the line of the root move that last became best; tried
// first by the next search.
extern Move predicted_move;
// Thinking lines are printed; set by the driver's "post" / "nopost".
extern bool post_mode;
// Depth setting ("sd "): the deepening stops once iter_depth exceeds it;
// the first iteration always completes. Set by the driver.
extern int16_t max_depth;
// The moves of the printed line, each preceded by one blank: the root move,
// the ply-2 node's best reply and the ply-3 move recorded with it, as the
// xboard mode's thinking lines show them.
extern std::string pv_text;
// The whole line of the same moment: best_line[1..best_line_length], the root
// move first, then the line the ply-2 node returned with (the root move
// alone in the first iteration, where the replies are weighed by material
// only, and when the opponent has no reply or the position repeats).
// Set together with pv_text; when the search ends, its first move is the
// move chosen. The UCI mode prints it.
extern Move best_line[MAX_PLY + 1];
extern int16_t best_line_length;

// Prints one thinking line in post mode, at each new best of an iteration
// and once at the end of the search, with the score from the engine's point
// of view; the line itself is in iter_depth, elapsed_cs, the node counters
// and pv_text. print_xboard_thinking unless a front-end puts its own here.
using ThinkingPrinter = void (*)(int score);
extern ThinkingPrinter thinking_printer;
// "DEPTH SCORE CENTISECONDS NODES" followed by pv_text.
void print_xboard_thinking(int score);

// The root moves a front-end lets the search play ("searchmoves"), matched by
// their squares: allowed_root_moves[1..allowed_root_count]; 0 entries: every
// legal move. Set by the front-end before a search; the root search only reads
// them. Listed moves that are not legal are left out.
extern Move allowed_root_moves[MAX_MOVES + 1];
extern int16_t allowed_root_count;

// How many best root moves the search reports, 1..MAX_MULTI_PV (set by a
// front-end; 1 in the xboard mode). With more than one, the root bound is the
// worst of the best multi_pv scores of the iteration, so that each of them is
// exact; at the end of every completed iteration the best multi_pv moves are
// printed by ranked_line_printer, best first, and the search plays the first
// of the last completed iteration.
constexpr int MAX_MULTI_PV = 16;
extern int16_t multi_pv;
// Prints line `rank` (1 the best) of a completed iteration of depth `depth`,
// its moves in pv_text and best_line, the score from the engine's point of view.
using RankedLinePrinter = void (*)(int rank, int depth, int score);
extern RankedLinePrinter ranked_line_printer;

// The best lines of the last completed iteration when multi_pv > 1, best
// first: ranked_lines[1..ranked_count] (0 before the first iteration completes
// and with multi_pv 1). Written by the root search only; a caller that
// chooses among the lines reads them after the search.
struct RankedLine {
    Move move, reply, third;
    int8_t length;  // moves of the line that count: 1..3
    int16_t score;  // White's view
    Move line[MAX_PLY + 1];  // the whole line, line[1..line_length]
    int16_t line_length;
};
extern RankedLine ranked_lines[MAX_MULTI_PV + 1];
extern int16_t ranked_count;

// elapsed_cs at the moment the budget began to count: 0 when the search
// starts. A front-end that starts the budget during the search (the
// opponent played the move the engine pondered on) sets it together with
// budget_cs, from its clock check; the end-of-iteration rule measures from it.
extern int32_t budget_start_cs;

// Chooses a move for `side` within budget centiseconds. `move` and `score`
// (engine's point of view) are left untouched when the side has no legal
// move: move_count[1] is then -1 or -2 and elapsed_cs 0.
void search_root(bool side, Move& move, int16_t& score, int32_t budget);
