#include "xboard/engine_move.h"
#include "xboard/input_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/book.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/new_game.h"
#include "game/time_control.h"
#include "platform/console.h"
#include "search/root.h"
#include "support/engine_test.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"
#include "xboard/time_commands.h"

namespace {

// A stand-in for the search: hands back the move, score and move count set
// here, and counts its calls.
struct FakeResult {
    Move move;
    int16_t score;
    int16_t count;      // move_count[1] as the search leaves it
    int32_t elapsed;    // centiseconds the "search" used
};
FakeResult fake;
int fake_calls;
int32_t fake_budget;

void fake_search(bool, Move& move, int16_t& score, int32_t budget) {
    ++fake_calls;
    fake_budget = budget;
    move_count[1] = fake.count;
    elapsed_cs = fake.elapsed;
    if (fake.count >= 1) {
        move = fake.move;
        score = fake.score;
    }
}

Move M(const char* text) {
    return Move{static_cast<int8_t>(text[0] - 96), static_cast<int8_t>(text[1] - 48),
                    static_cast<int8_t>(text[2] - 96), static_cast<int8_t>(text[3] - 48), 3};
}

std::string image_of(const char* fen) {
    bool side;
    EXPECT_TRUE(set_position_from_fen(fen, side)) << fen;
    const BoardImage image = board_image();
    return std::string(image.begin(), image.end());
}

std::string current_image() {
    const BoardImage image = board_image();
    return std::string(image.begin(), image.end());
}

class EngineMoveTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        create_book();
        fake = FakeResult{};
        fake_calls = 0;
        fake_budget = 0;
        move_budget_cs = 100;
        max_depth = 26;
    }
    void TearDown() override {
        turn_search = search_root;
        release_book();
        EngineTest::TearDown();
    }

    // The position from FEN with the engine to move, as in a game under way
    // (fresh histories, no game record).
    void setup(const char* fen) {
        set_position(fen);
        opponent_is_white = !white_to_move;
        const BoardImage filler = filler_image();
        for (int i = 1; i <= HISTORY_SIZE; ++i) history[i] = opponent_history[i] = filler;
        game_line.clear();
    }

    // One engine turn with the fake search playing `move` at `score`.
    std::string turn_with(const char* move, int16_t score) {
        turn_search = fake_search;
        fake.move = M(move);
        fake.score = score;
        fake.count = 20;
        return turn();
    }

    static std::string turn() {
        std::string output;
        console_use_strings("", &output);
        play_engine_turn();
        console_use_stdio();
        return output;
    }
};

// ---------------------------------------------------------------------------
// Applying the move.

TEST_F(EngineMoveTest, AppliesTheMoveToTheGame) {
    struct Case {
        const char* fen;
        const char* move;
        const char* output;
        const char* after;  // the board after the move
        int halfmove_after;
        int ep_after;
    };
    const Case cases[] = {
        // A quiet move counts on; a pawn move or a capture resets.
        {"4k3/p7/8/8/8/8/8/4K1N1 w - - 7 30", "g1f3", "move g1f3\n", "4k3/p7/8/8/8/5N2/8/4K3", 8, 100},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 7 30", "e2e4", "move e2e4\n", "4k3/8/8/8/4P3/8/8/4K3", 0, 5},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 7 30", "e2e3", "move e2e3\n", "4k3/8/8/8/8/4P3/8/4K3", 0, 100},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 7 30", "d7d5", "move d7d5\n", "4k3/8/8/3p4/8/8/8/4K3", 0, 4},
        {"4k3/p7/8/8/8/5p2/8/4K1N1 w - - 7 30", "g1f3", "move g1f3\n", "4k3/p7/8/8/8/5N2/8/4K3", 0, 100},
        // En passant takes the pawn beside the start square.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30", "e5d6", "move e5d6\n", "4k3/8/3P4/8/8/8/8/4K3", 0, 100},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 30", "e4d3", "move e4d3\n", "4k3/8/8/8/8/3p4/8/4K3", 0, 100},
        // Castling brings the rook round.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "e1g1", "move e1g1\n", "r3k2r/8/8/8/8/8/8/R4RK1", 4, 100},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "e1c1", "move e1c1\n", "r3k2r/8/8/8/8/8/8/2KR3R", 4, 100},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 30", "e8g8", "move e8g8\n", "r4rk1/8/8/8/8/8/8/R3K2R", 4, 100},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 30", "e8c8", "move e8c8\n", "2kr3r/8/8/8/8/8/8/R3K2R", 4, 100},
        // The engine's pawn always becomes a queen, shown by the suffix.
        {"7k/8/6Q1/8/8/8/p1K5/8 b - - 0 30", "a2a1", "move a2a1q\n", "7k/8/6Q1/8/8/8/2K5/q7", 0, 100},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 30", "a7b8", "move a7b8q\n", "1Q5k/8/8/8/8/8/8/K7", 0, 100},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 30", "a7a8", "move a7a8q\n", "Q6k/8/8/8/8/8/8/K7", 0, 100},
    };
    for (const Case& c : cases) {
        const std::string expected = image_of((std::string(c.after) + " w - - 0 1").c_str());
        setup(c.fen);
        const int ply_before = game_ply;
        const bool side_before = white_to_move;
        game_line = "a2a3";
        EXPECT_EQ(turn_with(c.move, 5), c.output) << c.fen;
        EXPECT_EQ(current_image(), expected) << c.fen;
        EXPECT_EQ(halfmove_clock, c.halfmove_after) << c.fen;
        EXPECT_EQ(ep_file[1], c.ep_after) << c.fen;
        EXPECT_EQ(game_ply, ply_before + 1) << c.fen;
        EXPECT_EQ(white_to_move, !side_before) << c.fen;
        // The record has the four characters, never the promotion letter.
        EXPECT_EQ(game_line, std::string("a2a3") + std::string(c.move, 4)) << c.fen;
        // The position after the move is pushed onto the engine's history.
        EXPECT_EQ(std::string(history[1].begin(), history[1].end()), current_image()) << c.fen;
        EXPECT_EQ(history[2], filler_image()) << c.fen;
        // The material is recounted after the move.
        const int16_t white = white_material, black = black_material;
        count_material();
        EXPECT_EQ(white_material, white) << c.fen;
        EXPECT_EQ(black_material, black) << c.fen;
    }
}

TEST_F(EngineMoveTest, KingAndCornerFlags) {
    struct Case {
        const char* fen;
        const char* move;
        bool wk, bk, a1, h1, a8, h8;
        int king_file, king_rank;  // of the side that moved
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "e1f1", true, false, false, false, false, false, 6, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "e1g1", true, false, false, false, false, false, 7, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 30", "e8c8", false, true, false, false, false, false, 3, 8},
        // A rook leaving its corner, and a capture onto a corner.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "a1a5", false, false, true, false, false, false, 5, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 30", "h1h8", false, false, false, true, false, true, 5, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 30", "a8a1", false, false, true, false, true, false, 5, 8},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        const bool white = white_to_move;
        turn_with(c.move, 5);
        EXPECT_EQ(white_king_moved, c.wk) << c.move;
        EXPECT_EQ(black_king_moved, c.bk) << c.move;
        EXPECT_EQ(a1_rook_moved, c.a1) << c.move;
        EXPECT_EQ(h1_rook_moved, c.h1) << c.move;
        EXPECT_EQ(a8_rook_moved, c.a8) << c.move;
        EXPECT_EQ(h8_rook_moved, c.h8) << c.move;
        EXPECT_EQ(white ? white_king_file : black_king_file, c.king_file) << c.move;
        EXPECT_EQ(white ? white_king_rank : black_king_rank, c.king_rank) << c.move;
    }
}

TEST_F(EngineMoveTest, GameRecordStopsGrowingAt252Characters) {
    setup("4k3/p7/8/8/8/8/8/4K1N1 w - - 7 80");
    game_line = std::string(252, 'x');
    EXPECT_EQ(turn_with("g1f3", 5), "move g1f3\n");
    EXPECT_EQ(game_line.size(), 252u);
    EXPECT_EQ(board[6][3], KNIGHT);
}

// ---------------------------------------------------------------------------
// No legal move: the line, the turn passed, nothing else touched.

TEST_F(EngineMoveTest, MatedOrStalematedEngineAnnouncesAndPassesTheTurn) {
    struct Case {
        const char* fen;
        const char* line;
    };
    const Case cases[] = {
        // The engine plays Black and is mated, then White.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "0-1 {Black mates}\n"},
        {"6rk/5Npp/8/8/8/8/8/6K1 b - - 0 40", "1-0 {White mates}\n"},
        // Stalemate, either colour.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 40", "1/2-1/2 {Stalemate}\n"},
        {"8/8/8/8/8/5k2/5q2/7K w - - 0 40", "1/2-1/2 {Stalemate}\n"},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        game_line = "f2f3e7e5g2g4d8h4";
        push_history(opponent_history, board_image());
        const std::string image = current_image();
        const bool side = white_to_move;
        const int ply = game_ply, clock = halfmove_clock;
        EXPECT_EQ(turn(), c.line) << c.fen;  // the real search finds no move
        EXPECT_EQ(white_to_move, !side) << c.fen;
        EXPECT_EQ(current_image(), image) << c.fen;
        EXPECT_EQ(game_ply, ply) << c.fen;
        EXPECT_EQ(halfmove_clock, clock) << c.fen;
        EXPECT_EQ(game_line, "f2f3e7e5g2g4d8h4") << c.fen;
        EXPECT_EQ(history[1], filler_image()) << c.fen;
    }
}

// ---------------------------------------------------------------------------
// The lines of one turn.

TEST_F(EngineMoveTest, OwnMateLineFollowsTheMoveLine) {
    struct Case {
        const char* fen;
        const char* move;
        int16_t score;
        const char* output;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 40", "a1a8", 10000, "move a1a8\n1-0 {White mates}\n"},
        {"6K1/5PPP/8/8/8/8/8/r5k1 b - - 0 40", "a1a8", 10000, "move a1a8\n0-1 {Black mates}\n"},
        // Only exactly 10000 announces: a mate found deeper is just a move.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 40", "a1a8", 9999, "move a1a8\n"},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(turn_with(c.move, c.score), c.output) << c.fen;
    }
}

TEST_F(EngineMoveTest, RealSearchMatesAndAnnounces) {
    // The search itself finds the mate in one and scores it 10000.
    setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 40");
    EXPECT_EQ(turn(), "move a1a8\n1-0 {White mates}\n");
    setup("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 40");
    EXPECT_EQ(turn(), "move a8a1\n0-1 {Black mates}\n");
}

TEST_F(EngineMoveTest, RealSearchPromotesToAQueen) {
    // Black's only move is the pawn's step to a1.
    setup("7k/8/6Q1/8/8/8/p1K5/8 b - - 0 40");
    EXPECT_EQ(turn(), "move a2a1q\n");
    EXPECT_EQ(board[1][1], -QUEEN);
    EXPECT_EQ(board[1][2], EMPTY);
    EXPECT_EQ(black_material, 900);
    EXPECT_EQ(game_line, "a2a1");
}

TEST_F(EngineMoveTest, ResignsOnTheSixthBadScoreWhileTheClockIsBelow70) {
    // The engine plays White, walking its king; every score is -971.
    setup("k6q/8/8/8/8/8/8/1K6 w - - 0 40");
    const char* const walk[] = {"b1c1", "c1d1", "d1e1", "e1f1", "f1g1"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(turn_with(walk[i - 1], -971), std::string("move ") + walk[i - 1] + "\n");
        EXPECT_EQ(losing_streak, i);
        white_to_move = true;  // the opponent passes
    }
    halfmove_clock = 68;  // the sixth move makes it 69
    EXPECT_EQ(turn_with("g1f2", -971), "0-1 {White resigns}\n");
    // The move has been applied although it was not printed.
    EXPECT_EQ(board[6][2], KING);
    EXPECT_EQ(board[7][1], EMPTY);
    EXPECT_EQ(game_ply, 40 * 2 - 2 + 6);
    EXPECT_EQ(game_line, "b1c1c1d1d1e1e1f1f1g1g1f2");
    // The streak goes on: the next bad score resigns again.
    white_to_move = true;
    halfmove_clock = 10;
    EXPECT_EQ(turn_with("f2e2", -5000), "0-1 {White resigns}\n");
    EXPECT_EQ(losing_streak, 7);

    // Playing Black.
    setup("k7/8/8/8/8/8/8/3QK3 b - - 0 40");
    losing_streak = 5;
    EXPECT_EQ(turn_with("a8b8", -971), "1-0 {Black resigns}\n");
}

TEST_F(EngineMoveTest, NoResignationFrom70PliesWithoutPawnMoveOrCapture) {
    setup("k6q/8/8/8/8/8/8/1K6 w - - 69 40");
    losing_streak = 5;
    // The clock reaches 70 with this move: the move is printed.
    EXPECT_EQ(turn_with("b1c1", -971), "move b1c1\n");
    EXPECT_EQ(losing_streak, 6);
    white_to_move = true;
    EXPECT_EQ(turn_with("c1d1", -971), "move c1d1\n");
    EXPECT_EQ(losing_streak, 7);
    // A pawn move or capture brings the clock back under 70: the engine resigns.
    setup("k6q/8/8/8/8/8/P7/1K6 w - - 80 40");
    losing_streak = 6;
    EXPECT_EQ(turn_with("a2a3", -971), "0-1 {White resigns}\n");
}

TEST_F(EngineMoveTest, StreakStartsAgainAfterAScoreOfMinus970OrABookMove) {
    setup("k6q/8/8/8/8/8/8/1K6 w - - 0 40");
    losing_streak = 5;
    EXPECT_EQ(turn_with("b1c1", -970), "move b1c1\n");
    EXPECT_EQ(losing_streak, 0);
    white_to_move = true;
    EXPECT_EQ(turn_with("c1d1", -971), "move c1d1\n");
    EXPECT_EQ(losing_streak, 1);
    white_to_move = true;
    EXPECT_EQ(turn_with("d1e1", 300), "move d1e1\n");
    EXPECT_EQ(losing_streak, 0);

    // A book move scores 0.
    start_new_game();
    turn_search = fake_search;
    losing_streak = 5;
    fake_calls = 0;
    opponent_is_white = false;  // the engine plays White from the start
    const std::string output = turn();
    EXPECT_EQ(fake_calls, 0);
    EXPECT_EQ(output.substr(0, 5), "move ");
    EXPECT_EQ(losing_streak, 0);
}

// ---------------------------------------------------------------------------
// Draws, after the engine's moves only, the first that holds ending the turn.

TEST_F(EngineMoveTest, RepetitionOfPositionsAfterTheEngineMoves) {
    // White's only move is h1h2.
    const char* fen = "6r1/8/8/8/8/5k2/8/7K w - - 0 40";
    const std::string after = image_of("6r1/8/8/8/8/5k2/7K/8 w - - 0 1");
    BoardImage after_image;
    std::copy(after.begin(), after.end(), after_image.begin());

    // Twice before among the 51 older entries: drawn.
    setup(fen);
    history[1] = after_image;
    history[30] = after_image;
    EXPECT_EQ(turn(), "move h1h2\n1/2-1/2 {draw 3 rep.}\n");
    // Once before: no draw.
    setup(fen);
    history[5] = after_image;
    EXPECT_EQ(turn(), "move h1h2\n");
    // The push keeps entry 51 (as 52) and drops entry 52.
    setup(fen);
    history[5] = after_image;
    history[51] = after_image;
    EXPECT_EQ(turn(), "move h1h2\n1/2-1/2 {draw 3 rep.}\n");
    setup(fen);
    history[5] = after_image;
    history[52] = after_image;
    EXPECT_EQ(turn(), "move h1h2\n");
    // Repeated after the opponent's moves only: no draw.
    setup(fen);
    for (int i = 1; i <= 4; ++i) opponent_history[i] = after_image;
    EXPECT_EQ(turn(), "move h1h2\n");
}

TEST_F(EngineMoveTest, FiftyMovesAfterTheEngineMove) {
    struct Case {
        int clock_before;
        const char* output;
    };
    const Case cases[] = {
        {98, "move h1h2\n"},
        // The engine's move reaches 100.
        {99, "move h1h2\n1/2-1/2 {50 moves rule}\n"},
        // The opponent's move reached 100: announced now, at 101.
        {100, "move h1h2\n1/2-1/2 {50 moves rule}\n"},
    };
    for (const Case& c : cases) {
        setup("6r1/8/8/8/8/5k2/8/7K w - - 0 40");
        halfmove_clock = static_cast<int16_t>(c.clock_before);
        EXPECT_EQ(turn(), c.output) << c.clock_before;
        EXPECT_EQ(halfmove_clock, c.clock_before + 1);
    }
}

TEST_F(EngineMoveTest, InsufficientMaterialAfterTheEngineMove) {
    struct Case {
        const char* fen;  // the engine's only move is the king taking the rook on g2
        const char* output;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/6r1/7K w - - 0 40", "move h1g2\n1/2-1/2 {material}\n"},
        {"k7/8/n7/8/8/8/6r1/7K w - - 0 40", "move h1g2\n1/2-1/2 {material}\n"},
        {"k7/8/b7/8/8/8/6r1/7K w - - 0 40", "move h1g2\n1/2-1/2 {material}\n"},
        // Three pawns also total 300, but are no draw.
        {"8/8/8/k7/P7/P7/P5r1/7K w - - 0 40", "move h1g2\n"},
        // The engine as Black.
        {"K7/8/8/8/8/8/6R1/7k b - - 0 40", "move h1g2\n1/2-1/2 {material}\n"},
        {"K7/8/N7/8/8/8/6R1/7k b - - 0 40", "move h1g2\n1/2-1/2 {material}\n"},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(turn(), c.output) << c.fen;
    }
    // Two minor pieces are no draw.
    setup("k7/8/8/8/8/8/6r1/7K w - - 0 40");
    turn_search = fake_search;
    board[2][5] = KNIGHT;
    board[3][5] = -KNIGHT;
    EXPECT_EQ(turn_with("h1g2", 0), "move h1g2\n");
}

TEST_F(EngineMoveTest, OnlyTheFirstDrawThatHoldsIsAnnounced) {
    const char* fen = "k7/8/8/8/8/8/6r1/7K w - - 0 40";
    const std::string after = image_of("k7/8/8/8/8/8/6K1/8 w - - 0 1");
    BoardImage after_image;
    std::copy(after.begin(), after.end(), after_image.begin());
    // Repetition before fifty moves before material. (Bare kings after a
    // capture cannot be at the clock's 100; the history does it here.)
    setup(fen);
    history[3] = history[4] = after_image;
    EXPECT_EQ(turn(), "move h1g2\n1/2-1/2 {draw 3 rep.}\n");
    // Fifty moves before material: a quiet move into bare kings.
    setup("k7/8/8/8/8/8/8/7K w - - 99 40");
    EXPECT_EQ(turn_with("h1g1", 0), "move h1g1\n1/2-1/2 {50 moves rule}\n");
    // The own-mate line comes first, then a draw line.
    setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 40");
    EXPECT_EQ(turn_with("a1a8", 10000), "move a1a8\n1-0 {White mates}\n1/2-1/2 {50 moves rule}\n");
}

// ---------------------------------------------------------------------------
// Book and search.

TEST_F(EngineMoveTest, BookMoveCostsNoSearchAndNoClock) {
    start_new_game();
    turn_search = fake_search;
    time_left_cs = 6000;
    increment_cs = 100;
    input_line = "e2e4";
    apply_opponent_move();
    ASSERT_FALSE(white_to_move);
    const std::string output = turn();
    EXPECT_EQ(fake_calls, 0);
    EXPECT_EQ(time_left_cs, 6000);
    ASSERT_EQ(output.size(), std::string("move e7e5\n").size()) << output;
    // The reply is a legal Black move, recorded and applied.
    const Move reply = M(output.c_str() + 5);
    set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    generate_legal_moves(false, 1);
    bool legal = false;
    for (int i = 1; i <= move_count[1]; ++i) legal = legal || same_squares(move_list[1][i], reply);
    EXPECT_TRUE(legal) << output;
    EXPECT_EQ(game_line, "e2e4" + output.substr(5, 4));
}

TEST_F(EngineMoveTest, BookMoveOfTheWrongSideIsNotPlayed) {
    // "new", "force", "e2e4", "white", "go": the engine plays White after
    // 1.e4; every book line offers a Black move here.
    start_new_game();
    force_mode = true;
    input_line = "e2e4";
    apply_opponent_move();
    white_to_move = true;
    opponent_is_white = false;
    force_mode = false;
    turn_search = fake_search;
    fake.move = M("d2d4");
    fake.count = 20;
    EXPECT_EQ(turn(), "move d2d4\n");
    EXPECT_EQ(fake_calls, 1);
    EXPECT_EQ(game_line, "e2e4d2d4");
}

TEST_F(EngineMoveTest, SearchGetsTheBudgetAndChargesTheClock) {
    setup("4k3/8/8/8/8/8/8/4K1N1 w - - 7 30");
    turn_search = fake_search;
    fake = {M("g1f3"), 5, 20, 1000};
    // Clock off: the budget as set.
    move_budget_cs = 995;
    turn();
    EXPECT_EQ(fake_budget, 995);
    // Clock running: a 36th of the clock plus five sixths of the increment,
    // then the time used is debited and the increment credited.
    setup("4k3/8/8/8/8/8/8/4K1N1 w - - 7 30");
    time_left_cs = 12000;
    increment_cs = 1200;
    turn();
    EXPECT_EQ(fake_budget, 1333);
    EXPECT_EQ(time_left_cs, 12200);
}

TEST_F(EngineMoveTest, NewGameAfterAMateStartsWithABookMove) {
    setup("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_EQ(turn(), "0-1 {Black mates}\n");
    ASSERT_EQ(move_count[1], -1);
    start_new_game();
    opponent_is_white = false;  // "go": the engine plays White
    const std::string output = turn();
    const std::vector<std::string> first_moves = {"move e2e4\n", "move d2d4\n", "move c2c4\n", "move g1f3\n",
                                                  "move f2f4\n", "move c2c3\n", "move b2b3\n"};
    EXPECT_NE(std::find(first_moves.begin(), first_moves.end(), output), first_moves.end()) << output;
}

}  // namespace
