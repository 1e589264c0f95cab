// Playing strength below the engine's own. A level changes how the classic
// search's results are used, never how it searches: the search looks at the
// best few root moves (several lines, as MultiPV does) to a capped depth, and
// the level plays one of them, the best after each line's score is given a
// random bonus of up to `spread_cp` centipawns. So a level never plays a move
// that its own search scores more than `spread_cp` below the best it found,
// and what it overlooks is what lies beyond its depth: weaker levels look
// less deep and choose less accurately. The bonuses come from the engine's
// random generator, so a seeded engine repeats its games.
#pragma once

#include <cstdint>

#include "board/moves.h"

// The ratings a level can be set to (UCI_Elo). The highest is the engine
// itself: that level searches exactly as without a level.
constexpr int LEVEL_MIN_ELO = 490;
constexpr int LEVEL_MAX_ELO = 1750;
// The rating a level takes before it is set.
constexpr int LEVEL_DEFAULT_ELO = 1200;

// Skill runs from 0 (the weakest level) to LEVEL_FULL_SKILL (the engine).
constexpr int LEVEL_FULL_SKILL = 1000;

struct Level {
    int16_t skill;         // 0..LEVEL_FULL_SKILL
    int16_t depth_tenths;  // depth cap in tenths of a ply; the tenths are a chance
    int16_t lines;         // root moves the search ranks
    int16_t spread_cp;     // largest random bonus of a line
};

// The settings of a skill: from depth 2, 12 lines and a spread of 700
// centipawns at skill 0 to depth 5, 4 lines and almost no spread just below
// the engine's own.
Level level_for_skill(int skill);

// The skill of a rating, interpolated between the measured points of the
// calibration table (level.cpp); ratings outside the range are clamped.
int skill_for_elo(int elo);

// The rating of a skill on the same table (the inverse of skill_for_elo).
int elo_for_skill(int skill);

// Which of `count` lines (scores[1..count], the engine's view) the level
// plays: the highest score after a bonus of 0..spread_cp drawn for each line
// in turn; the first of equal ones.
int choose_level_line(const int16_t* scores, int count, int spread_cp);

// The engine's turn as the level plays it, for the side to move: the move,
// its score (engine's view) and the printed line, as search_engine_move
// leaves them; the search's own lines are not printed, the chosen one is
// printed once at the end in post mode. Levels use the classic search, with
// which they are measured, whichever search is in use; with the full skill
// this is the classic search's turn itself.
void search_level_move(const Level& level, Move& move, int16_t& score);
