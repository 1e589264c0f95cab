// The static score: position rows, phases, mobility, line advancement,
// bonuses and the single noise draw.

#include "eval/static_score.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/moves.h"
#include "board/position.h"
#include "platform/random.h"
#include "search/state.h"
#include "support/engine_test.h"

namespace {

constexpr uint64_t SEED = 4242;

// The noise add_static_score will draw next, with the generator seeded back so
// that the draw repeats.
int next_noise() {
    seed_random(SEED);
    const int noise = random_below(7) - 3;
    seed_random(SEED);
    return noise;
}

// The static score of the current setup from a running score of 0, without
// its noise.
int terms_without_noise(int16_t ply) {
    const int noise = next_noise();
    eval_score = 0;
    add_static_score(ply);
    return eval_score - noise;
}

using StaticScoreTest = EngineTest;

struct PositionCase {
    const char* name;
    const char* fen;
    int16_t white_mat;  // root material
    int16_t black_mat;
    int16_t game_ply;
    int expected;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KINGS_E2_E8 = "4k3/8/8/8/8/8/4K3/8 w - - 0 1";

const PositionCase POSITION_CASES[] = {
    {"start position cancels", START, 3900, 3900, 0, 0},
    // +20 for e4; White's neighbours fall from 168 to 112.
    {"after e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 3900, 3900, 1,
     -36},
    // Kings e2 / e8: opening rows give -30 (king off rank 1), the endgame
    // step gives 3 - 2 = 1.
    {"both above 2900: opening rows", KINGS_E2_E8, 2901, 2901, 20, -30},
    {"White at exactly 2900: no opening rows", KINGS_E2_E8, 2900, 3900, 20, 0},
    {"Black at exactly 2900: no opening rows", KINGS_E2_E8, 3900, 2900, 20, 0},
    {"between 1600 and 2900: neither phase", KINGS_E2_E8, 2000, 2000, 20, 0},
    {"both below 1600: endgame rows", KINGS_E2_E8, 1599, 1599, 20, 1},
    {"White at exactly 1600: no endgame rows", KINGS_E2_E8, 1600, 1599, 20, 0},
    {"Black at exactly 1600: no endgame rows", KINGS_E2_E8, 1599, 1600, 20, 0},
    {"lone White king driven to e4", KINGS_E2_E8, 0, 1599, 20, 1 - 20},
    {"lone Black king driven to e4", KINGS_E2_E8, 1599, 0, 20, 1 + 40},
    {"lone Black king on e5", "8/8/8/4k3/8/4K3/8/8 w - - 0 1", 800, 0, 20, -1 + 10},
    // The root still had both queens: a leaf below the capture keeps the
    // opening rows, and the missing queen counts as off d1 early on.
    {"White queen captured before half-move 12", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - 0 1",
     3900, 3900, 11, -25},
    {"White queen captured at half-move 12", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - 0 1",
     3900, 3900, 12, 0},
    {"Black queen captured before half-move 12", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
     3900, 3900, 11, 25},
    // Castled White king on g1; Black's g7/h7 pawns neighbour (-14).
    {"knight on h3 keeps the h-file shield", "6k1/6pp/8/8/8/7N/6P1/6K1 w - - 0 1", 3900, 3900, 20,
     -30 - 14},
    {"rook on h2 is a shield", "6k1/6pp/8/8/8/8/6PR/6K1 w - - 0 1", 3900, 3900, 20, -14},
    {"h2 and h3 empty", "6k1/6pp/8/8/8/8/6P1/6K1 w - - 0 1", 3900, 3900, 20, -60 - 14},
    {"Black bishop on h3 is no shield", "6k1/6pp/8/8/8/7b/6P1/6K1 w - - 0 1", 3900, 3900, 20,
     -60 - 14},
    {"g2 and g3 empty", "6k1/6pp/8/8/8/8/7P/6K1 w - - 0 1", 3900, 3900, 20, -60 - 14},
    {"Black g7 and g6 empty", "6k1/7p/8/8/8/8/6PP/6K1 w - - 0 1", 3900, 3900, 20, 60 + 14},
    {"pawns d4 and e4", "4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 3900, 3900, 20, 20 + 20 + 28},
    {"pawns d4 and e4 outside the opening", "4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 2000, 2000, 20, 28},
    // Knights: a corner counts under its rank and its file.
    {"White knights a1 and a2", "4k3/8/8/8/8/8/N7/N3K3 w - - 0 1", 2000, 2000, 20, -60 - 42},
    {"Black knights a8 and a7", "n3k3/n7/8/8/8/8/8/4K3 w - - 0 1", 2000, 2000, 20, 60 + 42},
    {"White knight rank 7, Black knight rank 2", "4k3/1N6/8/8/8/8/1n6/4K3 w - - 0 1", 2000, 2000,
     20, 0},
    {"White pawns advanced", "4k3/4P3/2P5/P7/8/8/8/4K3 w - - 0 1", 2000, 2000, 20, 10 + 20 + 30},
    {"Black pawns advanced", "4k3/8/8/8/7p/5p2/3p4/4K3 w - - 0 1", 2000, 2000, 20, -10 - 20 - 30},
    {"a-file pawn is a neighbour", "4k3/8/8/8/8/1P6/P7/4K3 w - - 0 1", 2000, 2000, 20, 14},
    {"two ranks apart is no neighbour", "4k3/8/8/8/P7/8/1P6/4K3 w - - 0 1", 2000, 2000, 20, 0},
};

TEST_F(StaticScoreTest, PositionRows) {
    for (const PositionCase& c : POSITION_CASES) {
        SCOPED_TRACE(c.name);
        reset_engine_state();
        set_position(c.fen);
        white_material = c.white_mat;
        black_material = c.black_mat;
        game_ply = c.game_ply;
        EXPECT_EQ(terms_without_noise(3), c.expected);
    }
}

// Line terms on a bare board with kings e1 / e8 between the phases, where
// the position itself adds nothing.
struct LineCase {
    const char* name;
    int16_t ply;
    std::vector<int> counts;      // move_count[1..]
    std::vector<int> rank_steps;  // to_rank - from_rank of the line's moves, plies 1..
    bool root_is_black;
    int16_t root_move_bonus;
    int16_t threat_bonus;
    int expected;
};

const LineCase LINE_CASES[] = {
    {"mobility truncates toward zero", 4, {10, 12, 10, 15}, {}, false, 0, 0, -1},
    {"mobility, Black at the root", 4, {12, 10, 15, 10}, {}, true, 0, 0, -1},
    {"ply 3 leaves the leaf's count out", 3, {30, 20, 999}, {}, false, 0, 0, 5},
    {"ply 4 counts the leaf", 4, {30, 20, 10, 41}, {}, false, 0, 0, -5},
    {"ply 5 leaves the leaf's count out", 5, {30, 20, 10, 41, 999}, {}, false, 0, 0, -5},
    {"line advancement up to the leaf's parent", 4, {}, {2, -2, 1, 7}, false, 0, 0, 4 - 4 + 2},
    {"advancement with Black at the root", 3, {}, {-2, 3, 5}, true, 0, 0, -4 + 6},
    {"bonuses, White at the root", 3, {}, {}, false, 17, 9, 26},
    {"bonuses, Black at the root", 3, {}, {}, true, -60, 30, -90},
};

TEST_F(StaticScoreTest, LineTerms) {
    for (const LineCase& c : LINE_CASES) {
        SCOPED_TRACE(c.name);
        reset_engine_state();
        set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        white_material = black_material = 2000;
        for (size_t i = 0; i < c.counts.size(); ++i)
            move_count[i + 1] = static_cast<int16_t>(c.counts[i]);
        for (size_t i = 0; i < c.rank_steps.size(); ++i) {
            const int p = static_cast<int>(i) + 1;
            // The line's move is entry 3; entry 1 is a decoy far up the board.
            line_index[p] = 3;
            move_list[p][1] = Move{1, 1, 1, 8, 3};
            move_list[p][3] = Move{4, 4, 4, static_cast<int8_t>(4 + c.rank_steps[i]), 3};
        }
        root_is_black = c.root_is_black;
        root_move_bonus = c.root_move_bonus;
        threat_bonus = c.threat_bonus;
        EXPECT_EQ(terms_without_noise(c.ply), c.expected);
    }
}

TEST_F(StaticScoreTest, DrawsNoiseExactlyOnce) {
    set_position(START);
    white_material = black_material = 3900;
    seed_random(SEED);
    const int noise = random_below(7) - 3;
    const int after = random_below(1 << 30);
    std::vector<int> seen;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        seed_random(seed);
        eval_score = 0;
        add_static_score(3);
        seen.push_back(eval_score);
    }
    for (int v : seen) {
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    seed_random(SEED);
    eval_score = 0;
    add_static_score(3);
    EXPECT_EQ(eval_score, noise);
    EXPECT_EQ(random_below(1 << 30), after);
}

TEST_F(StaticScoreTest, RunningScoreWrapsAt16Bits) {
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    white_material = black_material = 2000;
    root_move_bonus = 60;
    const int noise = next_noise();
    eval_score = 32760;
    add_static_score(3);
    EXPECT_EQ(eval_score, static_cast<int16_t>(32760 + 60 + noise));
}

}  // namespace
