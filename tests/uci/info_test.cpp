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

// best_line := the moves of a text such as " e2e4 e7e5".
void set_best_line(const std::string& text) {
    best_line_length = 0;
    for (size_t at = 0; at + 5 <= text.size(); at += 5) {
        best_line[++best_line_length] = Move{static_cast<int8_t>(text[at + 1] - 'a' + 1), static_cast<int8_t>(text[at + 2] - '0'),
                                             static_cast<int8_t>(text[at + 3] - 'a' + 1), static_cast<int8_t>(text[at + 4] - '0'), 3};
    }
}

TEST_F(UciInfoTest, PromotionsCarryTheirLetter) {
    set_position("1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(uci_move_text(Move{1, 7, 2, 8, 1}), "a7b8q");
    EXPECT_EQ(uci_move_text(Move{1, 1, 2, 2, 3}), "a1b2");

    // The printed line is replayed from the root board: a white pawn that
    // reaches rank 8 on the second move is a promotion too, a king on rank 8 not.
    set_position("7k/P7/8/8/8/K7/6p1/8 b - - 0 1");
    remember_root_board();
    std::string output;
    console_use_strings("", &output);
    iter_depth = 3;
    max_depth = 26;
    elapsed_cs = 50;
    node_hundreds = 12;
    node_units = 34;
    set_best_line(" g2g1 a7a8 h8h7");
    print_uci_thinking(850);
    EXPECT_EQ(output, "info depth 3 score cp 850 time 500 nodes 1234 nps 2468 pv g2g1q a7a8q h8h7\n");
}

TEST_F(UciInfoTest, PrintedLineEndsBeforeAMoveThatIsNotLegal) {
    // The search's tree keeps the root's castling flags, so its line can hold
    // a castling that chess no longer allows: the printed line ends before
    // the first move that is not legal.
    struct {
        const char* fen;
        const char* pv;
        const char* printed;
    } cases[] = {
        {"7k/P7/8/8/8/8/6p1/K7 w - - 0 1", " a7a8 h8h7 g2g1", " a7a8q h8h7"},  // Black's pawn on White's turn
        {"1Q2kbnr/3qpp2/3p4/4n3/6pp/p1P5/3PPP2/1NB2KNR b k - 5 17", " d7d8 b8b5 d8b6", " d7d8 b8b5"},  // into check
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", " e1g1 e8d8 f1f8", " e1g1 e8d8 f1f8"},  // the rook castled to f1
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", " e1g1 e8d8 h1h8", " e1g1 e8d8"},  // no rook left on h1
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", " e5d6 e8d7 d6d7", " e5d6 e8d7"},  // en passant, then a king capture
        {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", " e8c8 h1h8 c8c7", " e8c8 h1h8 c8c7"},  // Black castles long
        {"4k3/8/8/8/8/8/7r/R3K3 w Q - 0 1", " e1c1 h2h3 d1d8", " e1c1 h2h3 d1d8"},  // rook on d1 after castling
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", " e1g1", ""},  // no right to castle short
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", " e1f1 e8d8 f1e1 d8e8 e1g1", " e1f1 e8d8 f1e1 d8e8"},  // the king went back
        {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", " a8b8 e1e2 b8a8 e2e1 e8c8", " a8b8 e1e2 b8a8 e2e1"},  // so did the rook
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", " e5d6", ""},  // d5 came on an earlier move
        {"4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", " c7c5 d5c6 e8f7", " c7c5 d5c6 e8f7"},  // straight after c7c5
        {"4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", " c7c6 e1e2 c6c5 e2e1 c5c4", " c7c6 e1e2 c6c5 e2e1 c5c4"},
        {"4k3/8/2p5/3P4/8/8/8/4K3 b - - 0 1", " c6c5 d5c6", " c6c5"},  // a single step allows no capture in passing
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", ""},
    };
    for (const auto& c : cases) {
        set_position(c.fen);
        remember_root_board();
        std::string output;
        console_use_strings("", &output);
        iter_depth = 3;
        max_depth = 26;
        set_best_line(c.pv);
        print_uci_thinking(0);
        const std::string tail = output.substr(output.find(" pv") + 3);
        EXPECT_EQ(tail, std::string(c.printed) + "\n") << c.fen;
    }
}

}  // namespace
