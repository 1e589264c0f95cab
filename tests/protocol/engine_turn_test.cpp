// The engine's turn end to end: scripts run against the engine binary. Where
// the move is forced (a mate, a stalemate) the whole output is fixed; where
// the book or the search chooses, the output is checked by its properties.

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/moves.h"
#include "game/game.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

using Script = EngineScript;

const std::vector<Script> SCRIPTS = {
    // Fool's mate: the engine, taking Black, mates at once.
    {"the engine answers with mate", "force\nf2f3\ne7e5\ng2g4\ngo\nquit\n", "move d8h4\n0-1 {Black mates}\n"},
    // The same moves with the mate entered: the engine, now White, is mated.
    // It prints no move, passes the turn and goes on reading.
    {"the engine is mated", "force\nf2f3\ne7e5\ng2g4\nd8h4\ngo\nfoo\nquit\n",
     "0-1 {Black mates}\nIllegal move: foo\n"},
    // Out of the book from the first move; White mates on f7.
    {"the engine mates as White",
     "force\na2a3\ne7e5\ne2e4\nb8c6\nf1c4\nf8c5\nd1h5\ng8f6\ngo\nquit\n", "move h5f7\n1-0 {White mates}\n"},
    // The ten-move stalemate: 1.e3 a5 2.Qh5 Ra6 3.Qxa5 h5 4.h4 Rah6 5.Qxc7 f6
    // 6.Qxd7+ Kf7 7.Qxb7 Qd3 8.Qxb8 Qh7 9.Qxc8 Kg6 10.Qe6.
    {"the engine is stalemated",
     "force\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\nc7d7\ne8f7\nd7b7\nd8d3\nb7b8\nd3h7\n"
     "b8c8\nf7g6\nc8e6\ngo\nquit\n",
     "1/2-1/2 {Stalemate}\n"},
    // A game goes on after a result line when moves keep coming: White's
    // legal moves are still taken, the mated side has none.
    {"moves after a mate", "force\nf2f3\ne7e5\ng2g4\ngo\na2a3\ne8e7\nquit\n",
     "move d8h4\n0-1 {Black mates}\nIllegal move: a2a3\nIllegal move: e8e7\n"},
};

using EngineTurnTest = EngineTest;

TEST_F(EngineTurnTest, ForcedScripts) {
    expect_scripts(SCRIPTS);
}

const std::vector<std::string> BOOK_FIRST_MOVES = {"move e2e4", "move d2d4", "move c2c4", "move g1f3",
                                                   "move f2f4", "move c2c3", "move b2b3"};

bool is_first_book_move(const std::string& line) {
    return std::find(BOOK_FIRST_MOVES.begin(), BOOK_FIRST_MOVES.end(), line) != BOOK_FIRST_MOVES.end();
}

// `line` is "move " and a legal move of the side to move in `fen`.
::testing::AssertionResult legal_move_line(const std::string& line, const char* fen) {
    static const std::regex shape("move [a-h][1-8][a-h][1-8]q?");
    if (!std::regex_match(line, shape)) return ::testing::AssertionFailure() << "not a move line: " << line;
    if (is_legal_move_text(std::string_view(line).substr(5), fen)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << line << " is not legal in " << fen;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
const char* const AFTER_A3 = "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1";

TEST_F(EngineTurnTest, NewGameAfterAMateOpensFromTheBook) {
    // Mated as White, then a new game in which the engine takes White.
    const std::vector<std::string> lines = lines_of(run_engine("force\nf2f3\ne7e5\ng2g4\nd8h4\ngo\nnew\ngo\nquit\n"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0-1 {Black mates}");
    EXPECT_TRUE(is_first_book_move(lines[1])) << lines[1];

    // Mating as Black, then a new game in which the engine answers e2e4.
    const std::vector<std::string> again = lines_of(run_engine("force\nf2f3\ne7e5\ng2g4\ngo\nnew\ne2e4\nquit\n"));
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1], "0-1 {Black mates}");
    EXPECT_TRUE(legal_move_line(again[2], AFTER_E4));
}

TEST_F(EngineTurnTest, NewThenGoPlaysABookFirstMove) {
    const std::vector<std::string> lines = lines_of(run_engine("new\ngo\nquit\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(is_first_book_move(lines[0])) << lines[0];
}

TEST_F(EngineTurnTest, BlackToMoveEngineWaitsThenReplies) {
    // "black": the engine plays White but Black is to move, so nothing
    // happens until Black's move; then the engine moves once.
    const std::vector<std::string> lines = lines_of(run_engine("new\nsd 2\nblack\ne7e5\nquit\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(legal_move_line(lines[0], "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1"));
}

TEST_F(EngineTurnTest, BookNeverPlaysAMoveOfTheWrongSide) {
    // After 1.e4, "white" and "go" put the engine on White's side in the
    // position after 1.e4; every book line continues with a Black move there.
    const char* const white_after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1";
    for (int run = 0; run < 3; ++run) {
        const std::vector<std::string> lines = lines_of(run_engine("sd 2\nforce\ne2e4\nwhite\ngo\nquit\n"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(legal_move_line(lines[0], white_after_e4));
    }
}

TEST_F(EngineTurnTest, BookReplyPrintsNoThinkingLine) {
    static const std::regex thinking("-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+( [a-h][1-8][a-h][1-8])+");
    // e2e4 is answered from the book: only the move line.
    const std::vector<std::string> book = lines_of(run_engine("post\ne2e4\nquit\n"));
    ASSERT_EQ(book.size(), 1u);
    EXPECT_TRUE(legal_move_line(book[0], AFTER_E4));

    // a2a3 is in no line: the search prints its thinking first. "new" keeps
    // thinking output on.
    const std::vector<std::string> searched = lines_of(run_engine("post\nnew\nsd 3\na2a3\nquit\n"));
    ASSERT_GE(searched.size(), 2u);
    for (size_t i = 0; i + 1 < searched.size(); ++i)
        EXPECT_TRUE(std::regex_match(searched[i], thinking)) << searched[i];
    EXPECT_TRUE(legal_move_line(searched.back(), AFTER_A3));

    // Without post, the move line alone.
    const std::vector<std::string> quiet = lines_of(run_engine("sd 3\na2a3\nquit\n"));
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_TRUE(legal_move_line(quiet[0], AFTER_A3));
}

TEST_F(EngineTurnTest, LineSentDuringTheSearchIsAnsweredAfterTheMove) {
    // "?" (move now) is already waiting while the engine searches.
    const std::vector<std::string> lines = lines_of(run_engine("sd 3\na2a3\n?\nquit\n"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(legal_move_line(lines[0], AFTER_A3));
    EXPECT_EQ(lines[1], "Illegal move: ?");
}

TEST_F(EngineTurnTest, GoInForceModeTakesTheSideToMove) {
    // "go" after White's first move entered in force mode: the engine plays
    // Black at once, from the book.
    const std::vector<std::string> lines = lines_of(run_engine("force\ne2e4\ngo\nquit\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(legal_move_line(lines[0], AFTER_E4));
    // From the start position "go" makes it play White.
    const std::vector<std::string> white = lines_of(run_engine("force\ngo\nquit\n"));
    ASSERT_EQ(white.size(), 1u);
    EXPECT_TRUE(is_first_book_move(white[0])) << white[0];
    EXPECT_TRUE(legal_move_line(white[0], START));
    // Both sides' moves entered, then "go": the engine plays White.
    const std::vector<std::string> after_e5 = lines_of(run_engine("force\ne2e4\ne7e5\ngo\nquit\n"));
    ASSERT_EQ(after_e5.size(), 1u);
    EXPECT_TRUE(legal_move_line(after_e5[0], "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
}

}  // namespace
