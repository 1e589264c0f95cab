// The root search: set-up, deepening, stops, the choice and the thinking
// lines. The clock is scripted, the generator seeded: every run is the same.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "platform/console.h"
#include "search/make.h"
#include "search/root.h"
#include "search/search_support.h"
#include "search/state.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

using namespace search_test;

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int32_t LOTS_OF_TIME = 100000;

struct SearchResult {
    std::string move;
    int16_t score;
    std::vector<std::string> lines;
};

class RootTest : public EngineTest {
protected:
    std::string output;

    void SetUp() override {
        EngineTest::SetUp();
        const BoardImage filler = filler_image();
        for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
        max_depth = 26;
        post_mode = true;
        output.clear();
        console_use_strings("", &output);
        ScriptedClock::start(nullptr, 0);
    }

    SearchResult run_search(const std::string& fen, int32_t budget = LOTS_OF_TIME) {
        bool side = true;
        set_position(fen);
        side = fen.find(" w ") != std::string::npos;
        Move move{0, 0, 0, 0, 0};
        int16_t score = -1;
        output.clear();
        search_root(side, move, score, budget);
        return SearchResult{move_text(move), score, split_lines(output)};
    }

    // Puts the position after each of `moves` (played from the current
    // position, White to move when `side`) into history.
    static void repeat_after(bool side, const std::vector<std::string>& moves) {
        generate_legal_moves(side, 1);
        int entry = 1;
        for (const std::string& text : moves) {
            const int index = find_move(1, text);
            ASSERT_GT(index, 0) << text;
            const Move m = move_list[1][index];
            const search_detail::UndoInfo undo = search_detail::make_line_move(m, 1, 0);
            history[entry++] = board_image();
            search_detail::unmake_line_move(m, undo);
        }
    }

    static std::vector<std::string> root_moves() {
        std::vector<std::string> moves;
        for (int i = 1; i <= move_count[1]; ++i) moves.push_back(move_text(move_list[1][i]));
        return moves;
    }
};

int depth_of(const std::string& line) { return std::stoi(line); }

// Without a legal move nothing is searched or printed and the out values are
// left alone.
TEST_F(RootTest, NoLegalMove) {
    struct NoMoveCase {
        const char* fen;
        int count;
    };
    const NoMoveCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", -1},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", -2},
    };
    for (const NoMoveCase& c : cases) {
        SCOPED_TRACE(c.fen);
        set_position(c.fen);
        elapsed_cs = 55;
        Move move{1, 2, 3, 4, 5};
        int16_t score = 1234;
        output.clear();
        search_root(white_to_move, move, score, LOTS_OF_TIME);
        EXPECT_EQ(move_count[1], c.count);
        EXPECT_EQ(elapsed_cs, 0);
        EXPECT_EQ(output, "");
        EXPECT_EQ(move_text(move), "a2c4");
        EXPECT_EQ(score, 1234);
    }
}

// A root move that mates scores 10000 for the engine, whichever colour it
// plays, and the search stops right after it.
TEST_F(RootTest, ImmediateMateStopsTheSearch) {
    const std::string white = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
    for (const std::string& fen : {white, flip_fen(white)}) {
        SCOPED_TRACE(fen);
        SetUp();
        const SearchResult r = run_search(fen);
        const std::string mate = fen == white ? "d1d8" : "d8d1";
        EXPECT_EQ(r.move, mate);
        EXPECT_EQ(r.score, 10000);
        const int index = find_move(1, mate);
        for (int j = index + 1; j <= move_count[1]; ++j) EXPECT_EQ(root_score[j], 0) << "entry " << j;
        // The first root move's line, the mate's, and the final line.
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(r.lines[1], r.lines[2]);
        EXPECT_TRUE(r.lines[2].rfind("1 10000 0 ", 0) == 0) << r.lines[2];
        EXPECT_TRUE(r.lines[2].ends_with(" " + mate)) << r.lines[2];
    }
}

// A mate made by the engine's second move scores 10001 - 3 from its view.
TEST_F(RootTest, MateInTwo) {
    const std::string white = "r5k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1";
    for (const std::string& fen : {white, flip_fen(white)}) {
        SCOPED_TRACE(fen);
        SetUp();
        const SearchResult r = run_search(fen);
        EXPECT_EQ(r.move, fen == white ? "d2d8" : "d7d1");
        EXPECT_EQ(r.score, 10001 - 3);
    }
}

// The whole line of a found mate is kept, every move of it, down to the mate:
// the rook ladder's six moves, from either side. The xboard mode's line
// stays the first three moves.
TEST_F(RootTest, WholeLineLeadsToTheMate) {
    const std::string white = "8/8/7k/8/8/8/R7/1R4K1 w - - 0 1";
    for (const std::string& fen : {white, flip_fen(white)}) {
        SCOPED_TRACE(fen);
        SetUp();
        post_mode = false;
        max_depth = 4;
        const SearchResult r = run_search(fen);
        EXPECT_EQ(r.score, 10001 - 11);
        ASSERT_EQ(best_line_length, 11);
        EXPECT_EQ(move_text(best_line[1]), r.move);
        std::string first_three;
        for (int k = 1; k <= 3; ++k) {
            first_three += ' ';
            append_move_text(first_three, best_line[k]);
        }
        EXPECT_EQ(pv_text, first_three);
        for (int k = 1; k <= best_line_length; ++k) {
            generate_legal_moves(white_to_move, 1);
            ASSERT_GT(find_move(1, move_text(best_line[k])), 0) << k;
            apply_game_move(best_line[k], QUEEN);
        }
        generate_legal_moves(white_to_move, 1);
        EXPECT_EQ(move_count[1], -1);
    }
}

// A node limit ends the search at exactly that many generator calls, in the
// first iteration too (a limit of 1 is the root's own list: its first move is
// played), with the list or the counting generator, with one line or three;
// the move is legal and the board as it was. A search that ends first (a
// mate found) makes fewer.
TEST_F(RootTest, NodeLimitIsExact) {
    const char* const positions[] = {START, KIWIPETE, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                                     "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8"};
    const int64_t limits[] = {1, 2, 37, 99, 100, 101, 499, 500, 501, 1000, 1001, 4321, 20000};
    post_mode = false;
    for (const bool lean : {true, false}) {
        lean_generation_enabled = lean;
        for (const int lines : {1, 3}) {
            multi_pv = static_cast<int16_t>(lines);
            for (const char* fen : positions) {
                for (const int64_t limit : limits) {
                    SCOPED_TRACE(std::string(fen) + " limit " + std::to_string(limit) + " lines " +
                                 std::to_string(lines) + (lean ? "" : " list generator"));
                    set_node_limit(limit);
                    const SearchResult r = run_search(fen);
                    EXPECT_EQ(static_cast<int64_t>(node_hundreds) * 100 + node_units, limit);
                    EXPECT_TRUE(node_limit_reached);
                    set_node_limit(0);
                    generate_legal_moves(white_to_move, 1);
                    EXPECT_GT(find_move(1, r.move), 0) << r.move;
                }
            }
        }
    }
    lean_generation_enabled = true;
    multi_pv = 1;
    set_node_limit(50000);
    run_search("8/8/7k/8/8/8/R7/1R4K1 w - - 0 1");
    EXPECT_FALSE(node_limit_reached);
    EXPECT_LT(static_cast<int64_t>(node_hundreds) * 100 + node_units, 50000);
    set_node_limit(0);
}

// A root move that stalemates scores 0 without a search.
TEST_F(RootTest, StalematingRootMoveScoresZero) {
    const std::string white = "k7/8/8/2Q5/8/8/8/7K w - - 0 1";
    for (const std::string& fen : {white, flip_fen(white)}) {
        SCOPED_TRACE(fen);
        SetUp();
        max_depth = 1;
        const SearchResult r = run_search(fen);
        const int index = find_move(1, fen == white ? "c5b6" : "c4b3");
        ASSERT_GT(index, 0);
        EXPECT_EQ(root_score[index], 0);
        EXPECT_NE(root_score[1], 0);
        EXPECT_EQ(r.score, fen == white ? root_score[1] : -root_score[1]);
    }
}

// A root move whose position is in history scores 0, and its thinking lines
// show the root move alone.
TEST_F(RootTest, RepeatedRootMoveScoresZero) {
    // White is a rook down: the repetition is its best move.
    set_position("k6r/8/8/8/8/8/8/4K3 w - - 0 1");
    repeat_after(true, {"e1e2"});
    max_depth = 3;
    const SearchResult r = run_search("k6r/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(r.move, "e1e2");
    EXPECT_EQ(r.score, 0);
    int repeated_lines = 0;
    for (const std::string& line : r.lines) {
        if (line.find(" e1e2") == std::string::npos) continue;
        ++repeated_lines;
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d+ 0 0 \d+ e1e2)"))) << line;
    }
    EXPECT_EQ(repeated_lines, 4);  // iterations 1 to 3 and the final line
}

// In iteration 1 every root move gets its full score, whatever the order of
// the list, and the whole list is sorted best first after it.
TEST_F(RootTest, FirstIterationScoresAllMovesAndSortsThem) {
    std::map<std::string, int> first;
    for (int run = 0; run < 2; ++run) {
        SetUp();
        max_depth = 1;
        if (run == 1) {
            // The last root move of the first run is now searched first.
            predicted_move = move_from_text(std::prev(first.end())->first);
        }
        run_search(KIWIPETE);
        std::map<std::string, int> scores;
        for (int i = 1; i <= move_count[1]; ++i) {
            scores[move_text(move_list[1][i])] = root_score[i];
            if (i > 1) {
                EXPECT_GE(root_score[i - 1], root_score[i]) << "entry " << i;
            }
        }
        if (run == 0) {
            first = scores;
            EXPECT_GT(first.size(), 40u);
        } else {
            EXPECT_EQ(scores, first);
        }
    }
}

// A budget of 0 becomes 2 centiseconds (so the search normally ends after its
// first iteration); a negative one is kept.
TEST_F(RootTest, BudgetZeroRaisedToTwo) {
    struct BudgetCase {
        int32_t budget;
        int32_t used;
    };
    const BudgetCase cases[] = {{0, 2}, {-5, -5}, {300, 300}};
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.budget);
        SetUp();
        ScriptedClock::start(nullptr, 0, 5);  // 5 cs pass between readings
        const SearchResult r = run_search(KIWIPETE, c.budget);
        EXPECT_EQ(budget_cs, c.used);
        if (c.budget <= 0) {
            ASSERT_GE(r.lines.size(), 2u);
            for (size_t k = 0; k + 1 < r.lines.size(); ++k) EXPECT_EQ(depth_of(r.lines[k]), 1) << r.lines[k];
            EXPECT_EQ(depth_of(r.lines.back()), 2);
        }
    }
}

// With a single legal move exactly two iterations are searched.
TEST_F(RootTest, SingleLegalMoveSearchedTwice) {
    const SearchResult r = run_search("6r1/8/8/8/8/8/8/k6K w - - 0 1");
    EXPECT_EQ(r.move, "h1h2");
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(depth_of(r.lines[0]), 1);
    EXPECT_EQ(depth_of(r.lines[1]), 2);
    EXPECT_EQ(depth_of(r.lines[2]), 3);
}

// Out of time during the first root move of iteration 3: the best move of
// iteration 2, shown at depth 2.
TEST_F(RootTest, TimeUpInFirstRootMoveOfIteration3) {
    max_depth = 2;
    const SearchResult two = run_search(KIWIPETE);

    SetUp();
    ScriptedClock::start([] { return iter_depth == 3; }, 2000);
    const SearchResult r = run_search(KIWIPETE, 1000);
    ASSERT_TRUE(ScriptedClock::fired);
    ASSERT_EQ(ScriptedClock::fired_root_index, 1);
    EXPECT_TRUE(time_up);
    EXPECT_EQ(r.move, two.move);
    EXPECT_EQ(r.score, two.score);
    EXPECT_EQ(depth_of(r.lines.back()), 2);
}

// Out of time during the fourth root move: the best of moves 1 to 3 of the
// unfinished iteration; the fourth gets the first move's score less 10.
TEST_F(RootTest, TimeUpInFourthRootMove) {
    ScriptedClock::start([] { return iter_depth == 3 && line_index[1] >= 4; }, 2000);
    const SearchResult r = run_search(KIWIPETE, 1000);
    ASSERT_TRUE(ScriptedClock::fired);
    ASSERT_EQ(ScriptedClock::fired_root_index, 4);
    EXPECT_EQ(root_score[4], root_score[1] - 10);
    int chosen = 1;
    for (int j = 2; j <= 3; ++j)
        if (root_score[j] > root_score[chosen]) chosen = j;
    EXPECT_EQ(r.move, move_text(move_list[1][chosen]));
    EXPECT_EQ(r.score, root_score[chosen]);
    EXPECT_EQ(depth_of(r.lines.back()), 3);
}

// At most 24 iterations, fewer with a depth setting ("sd"); the first one
// always completes. Every root move repeats here, so iterations are cheap and
// each prints one line.
TEST_F(RootTest, IterationLimit) {
    struct LimitCase {
        int16_t max_depth;
        int iterations;
    };
    const LimitCase cases[] = {{26, 24}, {24, 24}, {23, 23}, {3, 3}, {1, 1}, {0, 1}, {-4, 1}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.max_depth);
        SetUp();
        set_position(START);
        generate_legal_moves(true, 1);
        repeat_after(true, root_moves());
        max_depth = c.max_depth;
        const SearchResult r = run_search(START);
        ASSERT_EQ(r.lines.size(), static_cast<size_t>(c.iterations + 1));
        for (int d = 1; d <= c.iterations; ++d) EXPECT_EQ(depth_of(r.lines[d - 1]), d);
        EXPECT_EQ(depth_of(r.lines.back()), c.iterations + 1);
        EXPECT_EQ(r.score, 0);
    }
}

// When every root move is mated the iteration that finds it is the last.
TEST_F(RootTest, EveryRootMoveMated) {
    const std::string white = "8/r7/8/8/8/8/1P3k2/7K w - - 0 1";
    for (const std::string& fen : {white, flip_fen(white)}) {
        SCOPED_TRACE(fen);
        SetUp();
        const SearchResult r = run_search(fen);
        EXPECT_EQ(r.score, 2 - 10001);
        for (const std::string& line : r.lines) EXPECT_EQ(depth_of(line), 1) << line;
    }
}

// The predicted move is swapped with entry 1 and searched first. In the start
// position iteration 1 scores every move 0, so the stable re-sort leaves the
// swapped order in place.
TEST_F(RootTest, PredictedMoveSearchedFirst) {
    set_position(START);
    generate_legal_moves(true, 1);
    const std::vector<std::string> generated = root_moves();
    ASSERT_EQ(generated.size(), 20u);
    struct PredictedCase {
        const char* predicted;
        int swapped_with;  // entry of the generated list, 0 none
    };
    const PredictedCase cases[] = {{"e2e4", 10}, {"g1f3", 20}, {"a2a3", 0}, {"e7e5", 0}};
    for (const PredictedCase& c : cases) {
        SCOPED_TRACE(c.predicted);
        SetUp();
        max_depth = 1;
        predicted_move = move_from_text(c.predicted);
        predicted_move.order = 1;
        const SearchResult r = run_search(START);
        std::vector<std::string> expected = generated;
        if (c.swapped_with) std::swap(expected[0], expected[c.swapped_with - 1]);
        EXPECT_EQ(root_moves(), expected);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines[0], "1 0 0 22 " + expected[0]);
    }
}

// The thinking lines: depth, score from the engine's view, centiseconds,
// generator calls, then the line, one blank before each part. The final line
// repeats the result; predicted_move is the third move of the line.
TEST_F(RootTest, ThinkingLineFormat) {
    const std::string black = flip_fen(KIWIPETE);
    for (const std::string& fen : {std::string(KIWIPETE), black}) {
        SCOPED_TRACE(fen);
        SetUp();
        ScriptedClock::start(nullptr, 0, 7);
        max_depth = 3;
        const SearchResult r = run_search(fen);
        const std::regex shape(R"((\d+) (-?\d+) (\d+) (\d+)((?: [a-h][1-8][a-h][1-8])+))");
        ASSERT_GE(r.lines.size(), 4u);
        for (const std::string& line : r.lines) {
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(line, parts, shape)) << line;
            const int depth = std::stoi(parts[1]);
            const size_t moves = parts[5].length() / 5;
            EXPECT_EQ(moves, static_cast<size_t>(std::min(depth, 3))) << line;
            EXPECT_EQ(std::stoi(parts[3]) % 7, 0) << line;
        }
        const std::string expected_final = "4 " + std::to_string(r.score) + " " +
                                           std::to_string(elapsed_cs) + " " +
                                           std::to_string(node_hundreds * 100 + node_units) + pv_text;
        EXPECT_EQ(r.lines.back(), expected_final);
        EXPECT_EQ(pv_text.substr(1, 4), r.move);
        EXPECT_EQ(pv_text.substr(11, 4), move_text(predicted_move));
    }
}

// A whole search leaves the board, the king squares and ep_file[1] as they
// were.
TEST_F(RootTest, SearchRestoresThePosition) {
    const char* fens[] = {
        KIWIPETE,
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : fens) {
        for (const std::string& position : {std::string(fen), flip_fen(fen)}) {
            SCOPED_TRACE(position);
            SetUp();
            max_depth = 3;
            set_position(position);
            const Board before = board;
            const int8_t kings[4] = {white_king_file, white_king_rank, black_king_file, black_king_rank};
            const int8_t ep_1 = ep_file[1];
            run_search(position);
            EXPECT_EQ(std::memcmp(before.cells, board.cells, sizeof board.cells), 0);
            const int8_t kings_after[4] = {white_king_file, white_king_rank, black_king_file,
                                           black_king_rank};
            EXPECT_EQ(std::memcmp(kings, kings_after, 4), 0);
            EXPECT_EQ(ep_file[1], ep_1);
        }
    }
}

}  // namespace
