// Levels: the settings grow with the skill, ratings map onto skills and
// back, the choice among lines never passes over more than the spread, and
// a whole level turn keeps its queen while varying its moves.

#include "game/level.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/movegen.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/time_control.h"
#include "platform/random.h"
#include "search/root.h"
#include "support/engine_test.h"

namespace {

using LevelTest = EngineTest;

TEST_F(LevelTest, SettingsStrengthenWithSkill) {
    Level previous = level_for_skill(0);
    EXPECT_EQ(previous.depth_tenths, 20);
    EXPECT_GE(previous.lines, 2);
    EXPECT_GT(previous.spread_cp, 300);  // the weakest level misses even a piece now and then
    EXPECT_LT(previous.spread_cp, 900);  // but never a queen it sees
    for (int skill = 10; skill <= LEVEL_FULL_SKILL; skill += 10) {
        const Level level = level_for_skill(skill);
        EXPECT_GE(level.depth_tenths, previous.depth_tenths) << skill;
        EXPECT_LE(level.spread_cp, previous.spread_cp) << skill;
        EXPECT_LE(level.lines, previous.lines) << skill;
        EXPECT_LE(level.lines, MAX_MULTI_PV) << skill;
        previous = level;
    }
    EXPECT_EQ(previous.spread_cp, 0);
    EXPECT_EQ(previous.lines, 1);
    EXPECT_EQ(level_for_skill(-5).skill, 0);
    EXPECT_EQ(level_for_skill(5000).skill, LEVEL_FULL_SKILL);
}

TEST_F(LevelTest, RatingsMapOntoSkills) {
    EXPECT_EQ(skill_for_elo(0), skill_for_elo(LEVEL_MIN_ELO));
    EXPECT_LT(skill_for_elo(LEVEL_MIN_ELO), skill_for_elo(LEVEL_MIN_ELO + 50));
    EXPECT_EQ(skill_for_elo(LEVEL_MAX_ELO), LEVEL_FULL_SKILL);
    EXPECT_EQ(skill_for_elo(LEVEL_MAX_ELO + 1000), LEVEL_FULL_SKILL);
    EXPECT_LT(skill_for_elo(LEVEL_MAX_ELO - 1), LEVEL_FULL_SKILL);  // only the top is the engine itself
    int previous = skill_for_elo(LEVEL_MIN_ELO);
    for (int elo = LEVEL_MIN_ELO; elo <= LEVEL_MAX_ELO; ++elo) {
        const int skill = skill_for_elo(elo);
        EXPECT_GE(skill, previous) << elo;
        EXPECT_NEAR(elo_for_skill(skill), elo, 3) << elo;
        previous = skill;
    }
    EXPECT_GE(LEVEL_DEFAULT_ELO, LEVEL_MIN_ELO);
    EXPECT_LE(LEVEL_DEFAULT_ELO, LEVEL_MAX_ELO);
}

TEST_F(LevelTest, ChoiceStaysWithinTheSpread) {
    const struct {
        int16_t scores[5];  // [1..4], best first
        int spread;
        std::set<int> allowed;
        bool varies;
    } cases[] = {
        {{0, 50, 40, 10, -300}, 0, {1}, false},
        {{0, 50, 40, 10, -300}, 100, {1, 2, 3}, true},
        {{0, 50, 40, 10, -300}, 345, {1, 2, 3}, true},  // never the move 350 below
        {{0, 900, 0, -20, -40}, 500, {1}, false},       // a queen up is never given back
        {{0, -400, -410, -1200, -1300}, 200, {1, 2}, true},
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        seed_random(7);
        for (int draw = 0; draw < 2000; ++draw) seen.insert(choose_level_line(c.scores, 4, c.spread));
        for (const int k : seen) EXPECT_TRUE(c.allowed.count(k)) << "line " << k << ", spread " << c.spread;
        EXPECT_EQ(seen.size() > 1, c.varies) << "spread " << c.spread;
    }
}

class LevelTurnTest : public EngineTest {
protected:
    // The move of a level turn in `fen` with the generator seeded by `seed`.
    std::string level_move(const char* fen, int skill, uint64_t seed) {
        reset_engine_state(seed);
        set_position(fen);
        max_depth = 26;
        move_budget_cs = 100000;
        Move move{};
        int16_t score = 0;
        search_level_move(level_for_skill(skill), move, score);
        EXPECT_EQ(max_depth, 26);  // the depth cap is the turn's own
        EXPECT_EQ(multi_pv, 1);
        return move_text(move);
    }
};

// White's queen on d4 is attacked by a pawn; Qxa7, Qxd7+ and Qxg7 give it away.
TEST_F(LevelTurnTest, WeakestLevelKeepsItsQueenButVaries) {
    const char* const fen = "rnbqkbnr/pppp1ppp/8/4p3/3Q4/8/PPP1PPPP/RNB1KBNR w KQkq - 0 3";
    std::set<std::string> moves;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const std::string move = level_move(fen, 0, seed);
        EXPECT_EQ(move.substr(0, 2), "d4") << "seed " << seed;
        EXPECT_TRUE(move != "d4a7" && move != "d4d7" && move != "d4g7") << "seed " << seed;
        moves.insert(move);
    }
    EXPECT_GT(moves.size(), 2u);
}

// The full skill is the plain search: for each seed, the same move as the
// engine's own turn.
TEST_F(LevelTurnTest, FullSkillIsTheEngine) {
    const char* const fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
    for (uint64_t seed = 3; seed <= 5; ++seed) {
        std::string moves[2];
        for (int with_level = 0; with_level <= 1; ++with_level) {
            reset_engine_state(seed);
            set_position(fen);
            max_depth = 4;
            move_budget_cs = 100000;
            Move move{};
            int16_t score = 0;
            if (with_level == 1) {
                search_level_move(level_for_skill(LEVEL_FULL_SKILL), move, score);
            } else {
                search_engine_move(move, score);
            }
            moves[with_level] = move_text(move);
        }
        EXPECT_EQ(moves[1], moves[0]) << "seed " << seed;
    }
}

}  // namespace
