#include "board/position.h"

#include <string>

#include "support/engine_test.h"

namespace {

std::string image_text(const BoardImage& image) { return std::string(image.begin(), image.end()); }

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

using PositionTest = EngineTest;

TEST_F(PositionTest, StartBoardHasThePiecesKingsAndCounters) {
    set_start_board();
    const int8_t back[9] = {0, ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int file = 1; file <= 8; ++file) {
        EXPECT_EQ(board[file][1], back[file]);
        EXPECT_EQ(board[file][2], PAWN);
        for (int rank = 3; rank <= 6; ++rank) EXPECT_EQ(board[file][rank], EMPTY);
        EXPECT_EQ(board[file][7], -PAWN);
        EXPECT_EQ(board[file][8], -back[file]);
    }
    // The two rings of border squares.
    for (int i = -1; i <= 10; ++i) {
        for (int edge : {-1, 0, 9, 10}) {
            EXPECT_EQ(board[i][edge], OFFBOARD);
            EXPECT_EQ(board[edge][i], OFFBOARD);
        }
    }
    EXPECT_EQ(white_king_file, 5);
    EXPECT_EQ(white_king_rank, 1);
    EXPECT_EQ(black_king_file, 5);
    EXPECT_EQ(black_king_rank, 8);
    for (int ply = 1; ply <= MAX_PLY; ++ply) EXPECT_EQ(ep_file[ply], 100);
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(halfmove_clock, 0);
}

TEST_F(PositionTest, MaterialIs500UntilTheFirstRecount) {
    reset_histories_and_material();
    set_start_board();
    EXPECT_EQ(white_material, 500);
    EXPECT_EQ(black_material, 500);
    count_material();
    EXPECT_EQ(white_material, 3900);
    EXPECT_EQ(black_material, 3900);
    EXPECT_EQ(white_king_file, 5);
    EXPECT_EQ(white_king_rank, 1);
    EXPECT_EQ(black_king_file, 5);
    EXPECT_EQ(black_king_rank, 8);
}

TEST_F(PositionTest, CalcmatRecountsAChangedBoard) {
    struct Case {
        const char* fen;
        int16_t white, black;
    };
    const Case cases[] = {
        // A White pawn replaced by a queen.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPQ/RNBQKBNR w KQkq - 0 1", 4700, 3900},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 300, 0},
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", 300, 0},
        {"2b1kn2/8/8/8/8/8/8/R3K3 w - - 0 1", 500, 600},
        // Nine queens: 8100 fits the 16-bit total.
        {"4k3/8/8/8/8/8/QQQQQQQQ/3QK3 w - - 0 1", 8100, 0},
    };
    for (const Case& c : cases) {
        set_position(c.fen);
        white_material = black_material = 500;
        count_material();
        EXPECT_EQ(white_material, c.white) << c.fen;
        EXPECT_EQ(black_material, c.black) << c.fen;
    }
}

TEST_F(PositionTest, CalcmatRelocatesKingsMovedOnTheBoard) {
    set_position(START_FEN);
    board[5][1] = EMPTY;
    board[7][1] = KING;
    board[5][8] = EMPTY;
    board[3][6] = -KING;
    count_material();
    EXPECT_EQ(white_king_file, 7);
    EXPECT_EQ(white_king_rank, 1);
    EXPECT_EQ(black_king_file, 3);
    EXPECT_EQ(black_king_rank, 6);
}

TEST_F(PositionTest, BoardImageRunsFileByFileFromA1) {
    set_start_board();
    // Each file a1..a8: the piece, a pawn, four empties, a pawn, the piece.
    const std::string expected =
        "NQKKKKEH"   // a: rooks
        "PQKKKKEF"   // b: knights
        "OQKKKKEG"   // c: bishops
        "MQKKKKEI"   // d: queens
        "LQKKKKEJ"   // e: kings
        "OQKKKKEG"   // f
        "PQKKKKEF"   // g
        "NQKKKKEH";  // h
    EXPECT_EQ(image_text(board_image()), expected);

    board[5][2] = EMPTY;
    board[5][4] = PAWN;
    const std::string after = image_text(board_image());
    EXPECT_EQ(after.substr(32, 8), "LKKQKKEJ");
    EXPECT_EQ(after.substr(0, 32), expected.substr(0, 32));
}

TEST_F(PositionTest, HistoryPushDropsTheOldestEntry) {
    reset_histories_and_material();
    const BoardImage filler = filler_image();
    EXPECT_EQ(std::string(filler.data(), 6), "jotain");
    for (int i = 1; i <= HISTORY_SIZE; ++i) {
        EXPECT_EQ(history[i], filler);
        EXPECT_EQ(opponent_history[i], filler);
    }

    // 53 distinct images: after the pushes, entry 1 is the last and entry 52
    // the second one; the first has gone.
    auto image_number = [](int n) {
        BoardImage image;
        image.fill('K');
        image[0] = static_cast<char>('A' + n / 26);
        image[1] = static_cast<char>('A' + n % 26);
        return image;
    };
    for (int n = 1; n <= 53; ++n) push_history(history, image_number(n));
    for (int i = 1; i <= HISTORY_SIZE; ++i) EXPECT_EQ(history[i], image_number(54 - i)) << i;
    // The other history is untouched.
    for (int i = 1; i <= HISTORY_SIZE; ++i) EXPECT_EQ(opponent_history[i], filler);

    push_history(opponent_history, image_number(7));
    EXPECT_EQ(opponent_history[1], image_number(7));
    EXPECT_EQ(opponent_history[2], filler);
}

TEST_F(PositionTest, FillerNeverEqualsAnImage) {
    set_position("8/8/8/8/8/8/8/K6k w - - 0 1");
    EXPECT_NE(board_image(), filler_image());
}

}  // namespace

// The check the debug-and-test build makes after every root search: silent
// while the position is as recorded (also when a king was already missing),
// a message on standard error and an abort when anything differs.
TEST(PositionDeathTest, PositionCheckStopsLoudlyWhenThePositionChanged) {
    reset_engine_state();
    set_position("1nq1kbnr/2r4p/b3P3/2pP4/p5KP/2P5/4N1B1/RNBQ3R b k - 0 22");
    count_material();
    const PositionRecord before = record_position();
    confirm_position_unchanged(before, "a test");
    const struct {
        void (*change)();
        const char* message;
    } faults[] = {
        {[] { board[6][8] = EMPTY; }, "board check after a test: f8 holds 0, was -4"},
        {[] { board[0][3] = EMPTY; }, "the border changed"},
        {[] { board[6][5] = KING, board[7][4] = EMPTY, white_king_file = 6, white_king_rank = 5; }, "king squares"},
        {[] { board[5][8] = EMPTY; }, "a king is not on its square"},
        {[] { h1_rook_moved = !h1_rook_moved; }, "castling flags"},
        {[] { white_material = static_cast<int16_t>(white_material + 100); }, "material"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.message);
        EXPECT_DEATH(
            {
                fault.change();
                confirm_position_unchanged(before, "a test");
            },
            fault.message);
    }
    // A king missing before the search is no fault of the search.
    board[5][8] = EMPTY;
    confirm_position_unchanged(record_position(), "a test");
    reset_engine_state();
}
