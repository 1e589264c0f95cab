// The static score of a leaf position.
#pragma once

#include <cstdint>

#include "board/movegen.h"

// Running evaluation of the position reached on the current line: the root's
// material balance plus the gains of every move made, plus the static terms
// at a leaf. Every writer puts its entry value back. Written by the search as
// it makes and unmakes moves; the static score adds its terms into it.
extern int16_t eval_score;
// What the root search prepares for the static score: Black is to move at
// the root; the positional bonus of the root move being searched (-60..60);
// the bonus for the root side prepared for the ply-2 move being searched
// (0..30).
extern bool root_is_black;
extern int16_t root_move_bonus;
extern int16_t threat_bonus;

// Adds the static terms of the leaf at `ply` into eval_score, term by term:
// line advancement, one draw of noise and the root-move bonus, the threat
// bonus, mobility, the opening / middlegame rows, the endgame king terms,
// knights, pawn advancement and pawn neighbours.
void add_static_score(int16_t ply);
// The same for the board whose planes are given (the leaf's, read once by
// the generator).
void add_static_score(int16_t ply, const BoardPlanes& planes);

// The terms of the static score that depend on the board alone, for a search
// that scores positions by themselves rather than by the line that led to
// them: the opening and endgame rows (judged by the material totals given,
// the classic values without kings), knights, pawn advancement and pawn
// neighbours. White's point of view.
int position_terms(const BoardPlanes& planes, int white_total, int black_total);
