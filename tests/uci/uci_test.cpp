// The UCI commands in process: the game a position command builds (moves
// applied as game moves, histories as if the engine played the side to move
// at the end), bad input that changes nothing, options and the book.

#include "uci/uci.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "game/game.h"
#include "platform/console.h"
#include "support/engine_test.h"
#include "version.h"

namespace {

class UciTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        console_use_strings("", &output);
        start_uci(1);
    }
    void TearDown() override {
        shut_down_uci();
        EngineTest::TearDown();
    }
    // The output of one line, which must not end the engine.
    std::string run(const std::string& line) {
        output.clear();
        EXPECT_TRUE(handle_uci_line(line)) << line;
        return output;
    }
    std::string output;
};

int filled_entries(const BoardImage (&hist)[HISTORY_SIZE + 1]) {
    int n = 0;
    for (int i = 1; i <= HISTORY_SIZE; ++i)
        if (hist[i] != filler_image()) ++n;
    return n;
}

TEST_F(UciTest, PositionMovesAreGameMoves) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"), "");
    // Castling brought the rook round and ended White's castling.
    EXPECT_EQ(board[7][1], KING);
    EXPECT_EQ(board[6][1], ROOK);
    EXPECT_EQ(board[8][1], EMPTY);
    EXPECT_TRUE(white_king_moved);
    EXPECT_FALSE(black_king_moved);
    EXPECT_FALSE(white_to_move);
    EXPECT_FALSE(opponent_is_white == white_to_move);
    EXPECT_EQ(game_line, "e2e4e7e5g1f3b8c6f1c4g8f6e1g1");
    EXPECT_EQ(game_ply, 7);
    EXPECT_EQ(halfmove_clock, 5);
    EXPECT_EQ(white_material, 3900);
    EXPECT_EQ(black_material, 3900);
    // Black moves at the end, so Black's three moves are the engine's.
    EXPECT_EQ(filled_entries(history), 3);
    EXPECT_EQ(filled_entries(opponent_history), 4);
    EXPECT_EQ(opponent_history[1], board_image());

    // From a FEN with White to move, three moves leave Black to move: Black's
    // move is the engine's, White's two the opponent's.
    EXPECT_EQ(run("position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30 moves e5d6 e8d8 e1e2"), "");
    EXPECT_EQ(board[4][5], EMPTY);  // taken en passant
    EXPECT_EQ(board[4][6], PAWN);
    EXPECT_EQ(game_line, "e5d6e8d8e1e2");
    EXPECT_EQ(game_ply, 58 + 3);
    EXPECT_EQ(filled_entries(history), 1);
    EXPECT_EQ(filled_entries(opponent_history), 2);
    EXPECT_EQ(opponent_history[1], board_image());

    // Tabs separate the words as blanks do, "moves" included.
    EXPECT_EQ(run("position fen 4k3/8/8/3pP3/8/8/8/4K3\tw - d6 0 30\tmoves\te5d6"), "");
    EXPECT_EQ(board[4][6], PAWN);
    EXPECT_EQ(game_line, "e5d6");

    // The counters may be left out.
    EXPECT_EQ(run("position fen 4k3/8/8/8/8/8/8/4K2R w K -"), "");
    EXPECT_EQ(board[8][1], ROOK);
    EXPECT_FALSE(h1_rook_moved);
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(filled_entries(history) + filled_entries(opponent_history), 0);
}

TEST_F(UciTest, PromotionLetters) {
    const struct {
        const char* move;
        int8_t piece;
    } cases[] = {{"a7a8q", QUEEN}, {"a7a8r", ROOK}, {"a7b8b", BISHOP}, {"a7a8n", KNIGHT}, {"a7a8", QUEEN}};
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves ") + c.move), "") << c.move;
        EXPECT_EQ(board[c.move[2] - 'a' + 1][8], c.piece) << c.move;
    }
}

TEST_F(UciTest, BadInputLeavesThePreviousGame) {
    const std::string start = "position startpos moves e2e4 c7c5";
    const char* const unchanged = "; position unchanged\n";
    // FENs each wrong in one field, with a word the message must hold.
    const struct {
        const char* fen;
        const char* field;
    } fens[] = {
        {"", "board"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "missing field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", "extra field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1", "king"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on a8"},
        {"4k3/8/8/8/8/8/8/4K2R b K - 0 1 moves", ""},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "check"},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "castling"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "en passant"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 999 1", "halfmove"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "fullmove"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side"},
    };
    // Illegal moves, each named.
    const struct {
        const char* command;
        const char* move;
    } moves[] = {
        {"position startpos moves e2e5", "e2e5"},
        {"position startpos moves e2e4 e2e4", "e2e4"},
        {"position startpos moves e7e5", "e7e5"},
        {"position startpos moves e2e4q", "e2e4q"},
        {"position startpos moves 0000", "0000"},
        {"position startpos moves e1g1", "e1g1"},
        {"position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8k", "a7a8k"},
        {"position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8Q", "a7a8Q"},
        // The king has moved and come back: no castling any more.
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1f1 e8e7 f1e1 e7e8 e1g1", "e1g1"},
    };

    auto expect_unchanged = [&](const std::string& command, const std::string& expected) {
        run(start);
        const BoardImage image = board_image();
        const std::string line = game_line;
        const BoardImage newest = history[1], newest_opponent = opponent_history[1];
        EXPECT_EQ(run(command), expected) << command;
        EXPECT_EQ(board_image(), image) << command;
        EXPECT_EQ(game_line, line) << command;
        EXPECT_TRUE(white_to_move) << command;
        EXPECT_EQ(history[1], newest) << command;
        EXPECT_EQ(opponent_history[1], newest_opponent) << command;
    };
    for (const auto& f : fens) {
        const std::string fen = f.fen;
        if (std::string(f.field).empty()) {
            // Valid: "moves" with nothing after it is no fault.
            EXPECT_EQ(fen_error(fen.substr(0, fen.find(" moves"))), "") << fen;
            continue;
        }
        const std::string error = fen_error(fen);
        EXPECT_NE(error.find(f.field), std::string::npos) << fen << ": " << error;
        expect_unchanged("position fen " + fen, "info string bad FEN, " + error + unchanged);
    }
    for (const auto& m : moves)
        expect_unchanged(m.command, std::string("info string illegal move: ") + m.move + unchanged);
    expect_unchanged("position", std::string("info string position needs startpos or fen") + unchanged);
    expect_unchanged("position startpos e2e4", std::string("info string position startpos takes only moves after it") +
                                                   unchanged);
}

TEST_F(UciTest, CommandsAndOptions) {
    EXPECT_EQ(run("uci"),
              "id name rookery " + std::string(ENGINE_VERSION) + "\nid author the rookery developers\n"
              "option name OwnBook type check default true\nuciok\n");
    EXPECT_EQ(run("isready"), "readyok\n");
    EXPECT_EQ(run("  \t "), "");
    EXPECT_EQ(run("stop"), "");
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_EQ(run("debug on"), "");
    EXPECT_EQ(run("xyzzy 1 2"), "info string unknown command: xyzzy\n");
    EXPECT_EQ(run("setoption name Hash value 16"), "info string unknown option: Hash\n");
    EXPECT_EQ(run("setoption name ownbook value maybe"), "info string OwnBook takes true or false\n");
    EXPECT_EQ(run("setoption value true"), "info string setoption needs a name\n");
    EXPECT_FALSE(handle_uci_line("quit"));
}

// A book move comes without a search; with OwnBook off, or from a FEN, the
// engine searches. The promotion letter reaches the bestmove.
TEST_F(UciTest, BookAndSearch) {
    const std::regex book_move("bestmove (e2e4|d2d4|c2c4|g1f3|f2f4|c2c3|b2b3)\n");
    run("position startpos");
    EXPECT_TRUE(std::regex_match(run("go depth 2"), book_move)) << output;
    run("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_NE(run("go depth 1").find("info depth 1 "), std::string::npos);
    run("setoption name OwnBook value false");
    run("position startpos");
    EXPECT_NE(run("go depth 1").find("info depth 1 "), std::string::npos);

    run("position fen k7/2P5/1K6/8/8/8/8/8 w - - 0 1");
    const std::regex times("time \\d+ (.*) nps \\d+");
    EXPECT_EQ(std::regex_replace(run("go depth 2"), times, "time T $1 nps N"),
              "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\n"
              "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\n"
              "bestmove c7c8q\n");
}

}  // namespace
