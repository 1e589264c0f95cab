/*
 * Checks that start_new_game puts every piece of game state back to the start of a game, keeps the
 * engine's settings, and reshuffles the opening book. The fixture builds the book around each
 * test, and expect_new_game holds the shared checks. Each test sets up some state, calls
 * start_new_game, and then runs those checks plus its own. time_left_cs is only compared with
 * base_time_cs inside the helper, so each test also checks the actual number it set.
 */
#include "game/new_game.h"

#include <string>

#include "board/position.h"
#include "game/book.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/time_control.h"
#include "search/root.h"
#include "support/engine_test.h"
#include "xboard/engine_move.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"
#include "xboard/time_commands.h"

namespace {

class NewGameTest : public EngineTest {
protected:
    // The book is created before each test and released after it, so every test begins from the
    // order that create_book gives.
    void SetUp() override {
        EngineTest::SetUp();
        create_book();  // the new game reshuffles the book
    }
    void TearDown() override {
        release_book();
        EngineTest::TearDown();
    }

    // Everything a new game sets, against the start of a game.
    static void expect_new_game() {
        EXPECT_FALSE(force_mode);
        EXPECT_EQ(time_left_cs, base_time_cs);
        EXPECT_EQ(white_material, 500);
        EXPECT_EQ(black_material, 500);
        EXPECT_EQ(losing_streak, 0);
        const BoardImage filler = filler_image();
        // History slots run from 1 to HISTORY_SIZE. Every slot must hold the filler image again,
        // so any image pushed before the new game has to be gone.
        for (int i = 1; i <= HISTORY_SIZE; ++i) {
            EXPECT_EQ(history[i], filler) << i;
            EXPECT_EQ(opponent_history[i], filler) << i;
        }
        EXPECT_EQ(game_line, "");
        const std::string start_image =
            "NQKKKKEHPQKKKKEFOQKKKKEGMQKKKKEILQKKKKEJOQKKKKEGPQKKKKEFNQKKKKEH";
        const BoardImage image = board_image();
        EXPECT_EQ(std::string(image.begin(), image.end()), start_image);
        EXPECT_TRUE(white_to_move);
        EXPECT_TRUE(opponent_is_white);
        EXPECT_EQ(white_king_file, 5);
        EXPECT_EQ(white_king_rank, 1);
        EXPECT_EQ(black_king_file, 5);
        EXPECT_EQ(black_king_rank, 8);
        // Every ply from 1 to MAX_PLY must hold the same reset value, not only the first ply.
        for (int ply = 1; ply <= MAX_PLY; ++ply) EXPECT_EQ(ep_file[ply], 100) << ply;
        EXPECT_FALSE(white_king_moved);
        EXPECT_FALSE(black_king_moved);
        EXPECT_FALSE(a1_rook_moved);
        EXPECT_FALSE(h1_rook_moved);
        EXPECT_FALSE(a8_rook_moved);
        EXPECT_FALSE(h8_rook_moved);
        EXPECT_EQ(game_ply, 0);
        EXPECT_EQ(halfmove_clock, 0);
    }
};

TEST_F(NewGameTest, SetsUpTheStartOfAGame) {
    // base_time_cs is set before the call because the new game copies it into time_left_cs, and
    // the test then expects 30000.
    base_time_cs = 30000;
    start_new_game();
    expect_new_game();
    EXPECT_EQ(time_left_cs, 30000);
}

TEST_F(NewGameTest, SecondNewGameMidGameRestoresEverythingButTheSettings) {
    start_new_game();
    // A game well under way: the engine plays White in force mode, Black's
    // king has walked, both rooks of White have left their corners.
    set_position("r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/1R2K1R1 b k d6 12 31");
    white_king_moved = black_king_moved = true;
    a1_rook_moved = h1_rook_moved = a8_rook_moved = h8_rook_moved = true;
    white_material = 3100;
    black_material = 2700;
    game_line = "e2e4e7e5";
    // Pushing the current image into both histories means a slot differs from the filler, so a
    // missing history reset would fail the check.
    push_history(history, board_image());
    push_history(opponent_history, board_image());
    force_mode = true;
    opponent_is_white = false;
    losing_streak = 4;
    base_time_cs = 12000;
    time_left_cs = 345;
    // Settings a new game keeps.
    post_mode = true;
    move_budget_cs = 995;
    increment_cs = 200;
    max_depth = 5;

    // Game state is restored while post_mode, move_budget_cs, increment_cs and max_depth keep the
    // values set above. time_left_cs comes back to the new base of 12000, not the 345 that was
    // left.
    start_new_game();
    expect_new_game();
    EXPECT_EQ(time_left_cs, 12000);
    EXPECT_TRUE(post_mode);
    EXPECT_EQ(move_budget_cs, 995);
    EXPECT_EQ(increment_cs, 200);
    EXPECT_EQ(max_depth, 5);
}

TEST_F(NewGameTest, ReshufflesTheBookFromTheOrderLeftBefore) {
    auto slots = [] {
        std::string all;
        // Slots are joined with "|" separators, so a change in their order changes the string.
        for (int i = 1; i <= BOOK_SLOTS; ++i) all += *book[i] + "|";
        return all;
    };
    const std::string built_in = slots();
    start_new_game();
    const std::string first = slots();
    start_new_game();
    const std::string second = slots();
    EXPECT_NE(first, built_in);
    EXPECT_NE(second, first);
}

}  // namespace
