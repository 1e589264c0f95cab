// The full search: its own castling rights inside the tree, mate and draw
// scores, the table that a new game empties, and the Search option in both
// front-ends.

#include "full_search/full_search.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "full_search/transposition.h"
#include "full_search/tree.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "platform/console.h"
#include "search/root.h"
#include "support/engine_test.h"
#include "uci/info.h"
#include "uci/uci.h"

namespace {

using namespace full_search;

constexpr int32_t UNBOUNDED = 100000000;

Move move_of(const char* text) {
    return Move{static_cast<int8_t>(text[0] - 'a' + 1), static_cast<int8_t>(text[1] - '0'),
                static_cast<int8_t>(text[2] - 'a' + 1), static_cast<int8_t>(text[3] - '0'), 0};
}

bool lists_move(const Move* list, int count, const char* text) {
    for (int i = 1; i <= count; ++i)
        if (same_squares(list[i], move_of(text))) return true;
    return false;
}

class FullSearchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const BoardImage filler = filler_image();
        for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
        allocate_table(1);
    }
    void TearDown() override {
        release_table();
        EngineTest::TearDown();
    }
    // Searches `fen` to `depth`; the move's text and the score.
    std::pair<std::string, int> search(const char* fen, int depth) {
        set_position(fen);
        count_material();
        clear_full_search();
        max_depth = static_cast<int16_t>(depth);
        Move move{};
        int16_t score = 0;
        full_search_root(white_to_move, move, score, UNBOUNDED);
        return {move_text(move), score};
    }
};

// The generator offers a castle whenever the game's flags allow it and the
// squares are right; inside the tree a rook that reaches an emptied corner
// brings no right back.
TEST_F(FullSearchTest, CastlingRightsLostInsideTheTree) {
    set_position("4k3/8/8/8/4q3/8/4P3/4K1RR b K - 0 1");
    set_up_tree(false);
    Move list[MAX_MOVES + 1];
    const Move line[] = {move_of("e4h1"), move_of("g1h1"), move_of("e8d8")};
    TreeUndo undo[3];
    for (int p = 0; p < 3; ++p) undo[p] = make_tree_move(line[p], p);
    const int count = generate_tree_moves(true, 3, list);
    EXPECT_FALSE(lists_move(list, count, "e1g1"));
    EXPECT_TRUE(lists_move(list, count, "e1f1"));
    generate_legal_moves(true, 1);
    EXPECT_TRUE(lists_move(move_list[1], move_count[1], "e1g1")) << "the game's flags still allow it";
    for (int p = 2; p >= 0; --p) unmake_tree_move(line[p], undo[p]);

    // A rook that leaves its corner and comes back, and a king that does.
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        const char* castle;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"r3k3/8/8/8/8/8/8/4K2R w K - 0 1", {}, "e1g1", true},
        {"r3k3/8/8/8/8/8/8/4K2R w K - 0 1", {"h1h2", "a8a7", "h2h1", "a7a8"}, "e1g1", false},
        {"r3k3/8/8/8/8/8/8/4K2R w K - 0 1", {"e1f1", "a8a7", "f1e1", "a7a8"}, "e1g1", false},
        {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", {"a8b8", "h1h2", "b8a8", "h2h1"}, "e8c8", false},
        {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", {"e8d8", "h1h2"}, "e8c8", false},
    };
    for (const Case& c : cases) {
        set_position(c.fen);
        set_up_tree(white_to_move);
        bool side = white_to_move;
        std::vector<TreeUndo> undos;
        for (size_t p = 0; p < c.moves.size(); ++p) {
            undos.push_back(make_tree_move(move_of(c.moves[p]), static_cast<int>(p)));
            side = !side;
        }
        const int n = generate_tree_moves(side, static_cast<int>(c.moves.size()), list);
        EXPECT_EQ(lists_move(list, n, c.castle), c.allowed) << c.fen << " after " << c.moves.size() << " moves";
        for (size_t p = c.moves.size(); p-- > 0;) unmake_tree_move(move_of(c.moves[p]), undos[p]);
    }
}

// Mates counted from the root as the classic search counts them; the
// fifty-move rule inside the tree, except for a mate on its last ply.
TEST_F(FullSearchTest, MateAndDrawScores) {
    struct Case {
        const char* fen;
        int depth;
        const char* move;  // "" for any
        int score;
    };
    const std::vector<Case> cases = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8", ROOT_MATE},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 4, "a8a1", ROOT_MATE},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 6, "d5f6", MATE_SCORE - 3},
        // Black is mated whatever it does: a score counting the mate's ply.
        {"7k/8/6KQ/8/8/8/8/8 b - - 0 1", 4, "h8g8", -(MATE_SCORE - 2)},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 99 80", 6, "", 0},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 99 80", 4, "d1d8", ROOT_MATE},
    };
    for (const Case& c : cases) {
        const auto [move, score] = search(c.fen, c.depth);
        if (*c.move != '\0') {
            EXPECT_EQ(move, c.move) << c.fen;
        }
        EXPECT_EQ(score, c.score) << c.fen;
    }
}

TEST_F(FullSearchTest, LongMatesPrintedAsMates) {
    EXPECT_EQ(score_text(MATE_SCORE - 29), "cp 9972");
    longest_mate_ply = FULL_SEARCH_MAX_DEPTH;
    EXPECT_EQ(score_text(MATE_SCORE - 29), "mate 15");
    EXPECT_EQ(score_text(-(MATE_SCORE - 30)), "mate -15");
}

// The UCI mode in process with the full search chosen.
class FullSearchUciTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        console_use_strings("", &output);
        start_uci(1);
        run("setoption name OwnBook value false");
        run("setoption name Search value full");
    }
    void TearDown() override {
        shut_down_uci();
        EngineTest::TearDown();
    }
    std::string run(const std::string& line) {
        output.clear();
        EXPECT_TRUE(handle_uci_line(line)) << line;
        return output;
    }
    std::string output;
};

// The node count of the last info line of a search.
long long last_nodes(const std::string& out) {
    static const std::regex nodes(" nodes (\\d+) ");
    long long n = -1;
    for (std::sregex_iterator it(out.begin(), out.end(), nodes), end; it != end; ++it) n = std::stoll((*it)[1]);
    return n;
}

TEST_F(FullSearchUciTest, OptionChoosesTheSearch) {
    EXPECT_TRUE(full_search_in_use());
    EXPECT_GT(table_entries(), 0u);
    EXPECT_EQ(run("setoption name Search value quick"), "info string Search takes classic or full\n");
    EXPECT_TRUE(full_search_in_use());
    EXPECT_EQ(run("setoption name search value Classic"), "");
    EXPECT_FALSE(full_search_in_use());
    EXPECT_EQ(table_entries(), 0u) << "the classic search holds no table";
}

// The table speeds up a search of a position seen before; a new game
// empties it, so that the first search repeats exactly.
TEST_F(FullSearchUciTest, NewGameEmptiesTheTable) {
    const std::string position = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    run(position);
    const long long first = last_nodes(run("go depth 7"));
    run(position);
    const long long again = last_nodes(run("go depth 7"));
    run("ucinewgame");
    run(position);
    const long long fresh = last_nodes(run("go depth 7"));
    EXPECT_GT(first, 0);
    EXPECT_LT(again, first);
    EXPECT_EQ(fresh, first);
}

// A position repeated from the game is a draw inside the search: the side
// a queen down goes back to it.
TEST_F(FullSearchUciTest, RepetitionOfTheGameIsADraw) {
    run("position fen 6k1/8/8/8/8/8/8/3Q2K1 b - - 0 1 moves g8h8 g1h1 h8g8 h1g1");
    const std::string out = run("go depth 6");
    EXPECT_NE(out.find("score cp 0 "), std::string::npos) << out;
    EXPECT_NE(out.find("bestmove g8h8"), std::string::npos) << out;
}

// Lines longer than the classic search's three moves; searchmoves and
// MultiPV as the classic search honours them.
TEST_F(FullSearchUciTest, LinesSearchMovesAndMultiPV) {
    run("position startpos moves e2e4 e7e5");
    std::string out = run("go depth 8");
    static const std::regex depth8("info depth 8 score cp -?\\d+ time \\d+ nodes \\d+ nps \\d+ pv(( \\S+){6,})\n");
    EXPECT_TRUE(std::regex_search(out, depth8)) << out;

    out = run("go depth 6 searchmoves a2a3 h2h3");
    EXPECT_TRUE(out.find("bestmove a2a3") != std::string::npos || out.find("bestmove h2h3") != std::string::npos)
        << out;

    run("setoption name MultiPV value 3");
    out = run("go depth 6");
    static const std::regex ranked("info depth 6 multipv (\\d) score cp (-?\\d+) .* pv (\\S+)");
    std::vector<std::string> firsts;
    int previous = 100000;
    for (std::sregex_iterator it(out.begin(), out.end(), ranked), end; it != end; ++it) {
        EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(firsts.size()) + 1) << out;
        EXPECT_LE(std::stoi((*it)[2]), previous) << out;
        previous = std::stoi((*it)[2]);
        for (const std::string& f : firsts) EXPECT_NE(f, (*it)[3].str()) << out;
        firsts.push_back((*it)[3]);
    }
    EXPECT_EQ(firsts.size(), 3u) << out;
}

// The binary: thinking and stopping in the UCI mode, and --search full in
// the xboard mode, where the same thinking lines show the longer lines.
TEST(FullSearchSession, StopIsReadyAndTheCommandLine) {
    int status = -1;
    std::string out = run_engine_session(engine_binary(), {"--uci", "--search", "full"},
                                         "setoption name OwnBook value false\nposition startpos\ngo infinite\n"
                                         "#wait info depth 5\nisready\n#wait readyok\nstop\n#wait bestmove\nquit\n",
                                         &status);
    EXPECT_EQ(status, 0);
    const size_t ready = out.find("readyok\n"), best = out.find("bestmove ");
    ASSERT_NE(ready, std::string::npos) << out;
    ASSERT_NE(best, std::string::npos) << out;
    EXPECT_LT(ready, best) << out;

    out = run_engine_session(engine_binary(), {"--search", "full"},
                             "new\nforce\na2a3\nh7h6\nh2h3\na7a6\nsd 7\npost\ngo\n#wait move\nquit\n", &status);
    EXPECT_EQ(status, 0);
    static const std::regex depth7("\n7 -?\\d+ \\d+ \\d+(( \\S+){5,})\n");
    EXPECT_TRUE(std::regex_search(out, depth7)) << out;

    out = run_engine_session(engine_binary(), {"--search", "fast"}, "", &status);
    EXPECT_EQ(status, 2);
}

}  // namespace
