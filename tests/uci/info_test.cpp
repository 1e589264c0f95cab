// The UCI texts of the search: mate scores in moves, promotion letters.

#include "uci/info.h"

#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "board/search_clock.h"
#include "platform/console.h"
#include "search/root.h"
#include "support/engine_test.h"

namespace {

TEST(ScoreTextTest, CentipawnsAndMates) {
    const struct {
        int score;
        const char* text;
    } cases[] = {
        {0, "cp 0"},         {35, "cp 35"},       {-120, "cp -120"},
        {10000, "mate 1"},   // the root's own mating move
        {9998, "mate 2"},    // mate by the engine's move at ply 3
        {9974, "mate 14"},   // ply 27, the deepest the search reaches
        {9973, "cp 9973"},   // beyond any ply: material, not a mate
        {-9999, "mate -1"},  // the opponent mates at ply 2
        {-9997, "mate -2"},  {-9000, "cp -9000"}, {12000, "cp 12000"},
    };
    for (const auto& c : cases) EXPECT_EQ(score_text(c.score), c.text) << c.score;
}

using UciInfoTest = EngineTest;

TEST_F(UciInfoTest, PromotionsCarryTheirLetter) {
    set_position("1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(uci_move_text(Move{1, 7, 2, 8, 1}), "a7b8q");
    EXPECT_EQ(uci_move_text(Move{1, 1, 2, 2, 3}), "a1b2");

    // The printed line is replayed from the root board: a black pawn that
    // reaches rank 1 on the third move is a promotion too, a king on rank 8 not.
    set_position("7k/P7/8/8/8/8/6p1/K7 w - - 0 1");
    remember_root_board();
    std::string output;
    console_use_strings("", &output);
    iter_depth = 3;
    max_depth = 26;
    elapsed_cs = 50;
    node_hundreds = 12;
    node_units = 34;
    pv_text = " a7a8 h8h7 g2g1";
    print_uci_thinking(850);
    EXPECT_EQ(output, "info depth 3 score cp 850 time 500 nodes 1234 nps 2468 pv a7a8q h8h7 g2g1q\n");
}

}  // namespace
