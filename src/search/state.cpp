/*
 * Defines the state the search shares across plies: material terms, per-ply best scores, killer
 * moves and the printed line.
 */
#include "search/state.h"

int16_t material_balance;
int16_t trade_bonus;
int16_t ply_best[MAX_PLY + 1];
Move killer_1[MAX_PLY + 1];
Move killer_2[MAX_PLY + 1];
int16_t killer_score[MAX_PLY + 1];
Move best_move_3;
Move pv_move_2;
Move pv_move_3;
Move pv_line[MAX_PLY + 1][MAX_PLY + 1];
int16_t pv_length[MAX_PLY + 1];
