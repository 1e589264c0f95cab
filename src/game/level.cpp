// Levels: the settings of a skill, the calibration that turns a rating into
// a skill, the choice among the ranked lines, and the turn around the search.

#include "game/level.h"

#include <string>

#include "board/movegen.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "platform/random.h"
#include "search/root.h"

namespace {

// Measured points, skill against rating on the scale of stockfish's UCI_Elo
// ladder, from matches at 2 s + 0.02 s (the README's "How strong it is"
// gives them with their intervals, tools/level_matches.sh plays them).
// Ratings rise with skill; between points the rating is linear in skill.
// The first point is the weakest level offered, the last the engine itself.
struct CalibrationPoint {
    int skill;
    int elo;
};
constexpr CalibrationPoint CALIBRATION[] = {
    {0, 490}, {125, 680}, {250, 910}, {500, 1330}, {750, 1540}, {LEVEL_FULL_SKILL, 1750},
};
constexpr int CALIBRATION_POINTS = sizeof(CALIBRATION) / sizeof(CALIBRATION[0]);
static_assert(CALIBRATION[0].elo == LEVEL_MIN_ELO && CALIBRATION[CALIBRATION_POINTS - 1].elo == LEVEL_MAX_ELO);
static_assert(CALIBRATION[CALIBRATION_POINTS - 1].skill == LEVEL_FULL_SKILL);

}  // namespace

Level level_for_skill(int skill) {
    if (skill < 0) skill = 0;
    if (skill > LEVEL_FULL_SKILL) skill = LEVEL_FULL_SKILL;
    const int weakness = LEVEL_FULL_SKILL - skill;  // 0..1000
    Level level{};
    level.skill = static_cast<int16_t>(skill);
    level.depth_tenths = static_cast<int16_t>(20 + skill * 30 / LEVEL_FULL_SKILL);
    // In the upper half mostly quadratic, so that the spread shrinks fast
    // toward the top, where a few centipawns already cost games; in the
    // lower half it widens in a straight line to 700 centipawns (a rook and
    // more, never a queen) and the candidates to 12, so that the weakest
    // levels miss captures and leave pieces standing as beginners do.
    if (weakness <= 500) {
        level.spread_cp = static_cast<int16_t>(weakness * weakness * 4 / 10000 + weakness / 10);
        level.lines = static_cast<int16_t>(4 + weakness * 4 / LEVEL_FULL_SKILL);
    } else {
        level.spread_cp = static_cast<int16_t>(150 + (weakness - 500) * 550 / 500);
        level.lines = static_cast<int16_t>(6 + (weakness - 500) * 6 / 500);
    }
    if (skill == LEVEL_FULL_SKILL) level.lines = 1;
    return level;
}

int skill_for_elo(int elo) {
    if (elo <= CALIBRATION[0].elo) return CALIBRATION[0].skill;
    for (int k = 1; k < CALIBRATION_POINTS; ++k) {
        const CalibrationPoint& low = CALIBRATION[k - 1];
        const CalibrationPoint& high = CALIBRATION[k];
        if (elo <= high.elo)
            return low.skill + (elo - low.elo) * (high.skill - low.skill) / (high.elo - low.elo);
    }
    return LEVEL_FULL_SKILL;
}

int elo_for_skill(int skill) {
    if (skill <= CALIBRATION[0].skill) return CALIBRATION[0].elo;
    for (int k = 1; k < CALIBRATION_POINTS; ++k) {
        const CalibrationPoint& low = CALIBRATION[k - 1];
        const CalibrationPoint& high = CALIBRATION[k];
        if (skill <= high.skill)
            return low.elo + (skill - low.skill) * (high.elo - low.elo) / (high.skill - low.skill);
    }
    return LEVEL_MAX_ELO;
}

int choose_level_line(const int16_t* scores, int count, int spread_cp) {
    int chosen = 1;
    int chosen_value = 0;
    for (int k = 1; k <= count; ++k) {
        const int value = scores[k] + (spread_cp > 0 ? random_below(spread_cp + 1) : 0);
        if (k == 1 || value > chosen_value) {
            chosen = k;
            chosen_value = value;
        }
    }
    return chosen;
}

void search_level_move(const Level& level, Move& move, int16_t& score) {
    if (level.skill >= LEVEL_FULL_SKILL) {
        search_classic_move(move, score);
        return;
    }
    const bool side = white_to_move;
    const int16_t saved_lines = multi_pv;
    const int16_t saved_depth = max_depth;
    const bool saved_post = post_mode;

    // A depth of 2.4 plies is 3 plies four times in ten.
    int depth = level.depth_tenths / 10;
    if (random_below(10) < level.depth_tenths % 10) ++depth;
    if (depth < max_depth) max_depth = static_cast<int16_t>(depth);
    multi_pv = level.lines;
    post_mode = false;
    search_classic_move(move, score);
    multi_pv = saved_lines;
    post_mode = saved_post;

    if (ranked_count > 0) {
        int16_t scores[MAX_MULTI_PV + 1] = {};
        for (int k = 1; k <= ranked_count; ++k)
            scores[k] = static_cast<int16_t>(side ? ranked_lines[k].score : -ranked_lines[k].score);
        const RankedLine& line = ranked_lines[choose_level_line(scores, ranked_count, level.spread_cp)];
        move = line.move;
        score = static_cast<int16_t>(side ? line.score : -line.score);
        predicted_move = line.third;
        pv_text.clear();
        pv_text += ' ';
        append_move_text(pv_text, line.move);
        if (line.length > 1) {
            pv_text += ' ';
            append_move_text(pv_text, line.reply);
        }
        if (line.length > 2) {
            pv_text += ' ';
            append_move_text(pv_text, line.third);
        }
        best_line_length = line.line_length;
        for (int k = 1; k <= line.line_length; ++k) best_line[k] = line.line[k];
        if (best_line_length < 1 || !same_squares(best_line[1], move)) {
            best_line[1] = move;
            best_line_length = 1;
        }
    }
    // Printed while the depth cap still holds, so the line shows the depth searched.
    if (post_mode && move_count[1] > 0) thinking_printer(score);
    max_depth = saved_depth;
}
