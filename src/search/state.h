// Variables shared by the root search, the search node and the leaf
// evaluation. Scores are centipawns from White's point of view.
#pragma once

#include <cstdint>

#include "board/moves.h"
#include "board/search_clock.h"
#include "eval/static_score.h"  // eval_score and the root terms the search sets
#include "types.h"

// white_material - black_material when the search starts.
extern int16_t material_balance;
// material_balance div 29; a capture at ply p adds trade_bonus div p.
extern int16_t trade_bonus;

// Per ply: the best score so far of the node open there (a node at ply p cuts
// off against ply_best[p - 1]).
extern int16_t ply_best[MAX_PLY + 1];
// Per ply: the move of the latest cut-off, the one before it, and the node's
// best when killer_1 was stored. Kept across searches and games.
extern Move killer_1[MAX_PLY + 1];
extern Move killer_2[MAX_PLY + 1];
extern int16_t killer_score[MAX_PLY + 1];
// Best move of the latest ply-3 node or leaf; the ply-2 node's best reply and
// the ply-3 move recorded with it (the printed line).
extern Move best_move_3;
extern Move pv_move_2;
extern Move pv_move_3;
// Per ply: the line the node (or leaf) at that ply found, its best move
// first: pv_line[p][1..pv_length[p]]. A node copies its best child's line
// behind its best move as the search returns; a leaf's line is its best
// capture, or nothing when it keeps the static score. Bookkeeping only: no
// move, score or node count depends on it. Plies 1..MAX_PLY, at most
// MAX_PLY moves.
extern Move pv_line[MAX_PLY + 1][MAX_PLY + 1];
extern int16_t pv_length[MAX_PLY + 1];
