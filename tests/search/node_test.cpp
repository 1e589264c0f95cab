// The search node, called directly on small positions with the search state
// prepared by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "search/make.h"
#include "search/node.h"
#include "search/search_support.h"
#include "search/state.h"
#include "support/engine_test.h"

using namespace search_test;

namespace {

class NodeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const BoardImage filler = filler_image();
        for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
        for (int p = 1; p <= MAX_PLY; ++p) {
            max_moves[p] = 2;
            ep_file[p] = 100;
            line_index[p] = -1;  // a node at ply p writes its entry (PREPARE)
        }
        budget_cs = 1000000;
    }

    // Prepares a node at `ply` for `side` on the position of `fen`: replies
    // generated, bounds that never cut off, the killer score reset.
    void prepare(const char* fen, int ply, bool side, int depth) {
        set_position(fen);
        iter_depth = static_cast<int16_t>(depth);
        for (int p = 1; p <= MAX_PLY; ++p) {
            // The side to move at p is `side` when p and ply have equal parity.
            const bool white_at_p = ((p - ply) % 2 == 0) == side;
            ply_best[p] = white_at_p ? WORST_FOR_WHITE : WORST_FOR_BLACK;
        }
        killer_score[ply] = side ? WORST_FOR_WHITE : WORST_FOR_BLACK;
        // The plies above name some move of their (unused) lists.
        for (int p = 1; p < ply; ++p) line_index[p] = 1;
        generate_legal_moves(side, static_cast<int16_t>(ply));
        ASSERT_GE(move_count[ply], 1);
    }

    static int deepest_node() {
        int deepest = 0;
        for (int p = 1; p <= MAX_PLY; ++p)
            if (line_index[p] != -1) deepest = p;
        return deepest;
    }
};

// A few legal moves at ply 2 push the horizon: with iter_depth 2 a ply-3 node
// is opened only when the ply-2 node was extended on entry.
TEST_F(NodeTest, EntryExtension) {
    struct EntryCase {
        const char* fen;
        int max_moves_at_2;  // set after the generation; 0 keeps it
        bool extended;
    };
    const EntryCase cases[] = {
        {"7k/8/8/8/8/8/8/K5R1 b - - 0 1", 0, true},   // one legal move, Kh7
        {"1k6/8/1K6/8/8/8/8/7R b - - 0 1", 0, false},  // two moves, max_moves 2
        {"1k6/8/1K6/8/8/8/8/7R b - - 0 1", 16, true},  // two moves <= 16 div 4
        {"1k6/8/1K6/8/8/8/8/7R b - - 0 1", 15, false}, // max_moves must exceed 15
        {"1k6/8/8/8/8/8/8/K7 b - - 0 1", 16, false},   // five moves > 16 div 4
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.fen);
        SetUp();
        prepare(c.fen, 2, false, 2);
        if (c.max_moves_at_2 != 0) max_moves[2] = static_cast<int16_t>(c.max_moves_at_2);
        const int count = move_count[2];
        if (c.extended && c.max_moves_at_2 == 0) {
            ASSERT_EQ(count, 1);
        }
        if (c.max_moves_at_2 == 16) {
            ASSERT_EQ(count <= 4, c.extended);
        }
        if (c.max_moves_at_2 == 0 && !c.extended) {
            ASSERT_GT(count, 1);
        }
        search_node(false, 2, 0);
        EXPECT_EQ(deepest_node() >= 3, c.extended) << "moves " << count;
    }
}

// However large the extension handed down, the horizon of a line stays within
// iter_depth + 1 plies (iter_depth 3) or iter_depth + 3 (iter_depth 4 on).
TEST_F(NodeTest, ExtensionCap) {
    struct CapCase {
        int depth;
        int ply;
        int deepest;
    };
    const CapCase cases[] = {{3, 6, 7}, {4, 10, 11}, {5, 12, 13}};
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.depth);
        SetUp();
        prepare("4k3/8/8/8/8/8/8/4K3 w - - 0 1", c.ply, true, c.depth);
        for (int p = 1; p < c.ply; ++p) move_count[p] = 40;  // no forcing line
        search_node(true, static_cast<int16_t>(c.ply), 30);
        EXPECT_EQ(deepest_node(), c.deepest);
    }
}

// killer_1 is looked for from entry 2, killer_2 from entry 3 and only with
// more than three moves; found killers go to the front slots as class 1, the
// displaced entries take their places and keep their classes.
TEST_F(NodeTest, KillerPromotion) {
    // White: Kh1 and Rd1 only, so the list is long and all class 3.
    const char* many = "k7/8/8/8/8/8/8/3R3K w - - 0 1";
    // White: a lone king in the corner, three moves.
    const char* three = "7k/8/8/8/8/8/8/K7 w - - 0 1";
    struct KillerCase {
        const char* fen;
        int killer_1_index;  // entry of the generated list, 0 none
        int killer_2_index;
        std::vector<int> expected;  // generated entries in the new order (first 5)
        int promoted;               // how many front entries got class 1
    };
    const KillerCase cases[] = {
        {many, 3, 0, {3, 2, 1, 4, 5}, 1},
        {many, 1, 0, {1, 2, 3, 4, 5}, 0},
        {many, 3, 5, {3, 5, 1, 4, 2}, 2},
        {many, 0, 4, {4, 2, 3, 1, 5}, 1},
        {many, 0, 2, {1, 2, 3, 4, 5}, 0},
        {many, 2, 3, {2, 3, 1, 4, 5}, 2},
        {three, 0, 3, {1, 2, 3}, 0},
        {three, 3, 0, {3, 2, 1}, 1},
    };
    for (const KillerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " " << c.killer_1_index << " " << c.killer_2_index);
        SetUp();
        prepare(c.fen, 2, true, 1);
        std::vector<Move> generated(move_list[2] + 1, move_list[2] + 1 + move_count[2]);
        killer_1[2] = c.killer_1_index ? generated[c.killer_1_index - 1] : Move{9, 9, 9, 9, 3};
        killer_2[2] = c.killer_2_index ? generated[c.killer_2_index - 1] : Move{9, 9, 9, 9, 3};
        killer_1[2].order = killer_2[2].order = 2;  // the class is not compared
        ply_best[1] = WORST_FOR_BLACK;
        search_node(true, 2, 0);
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const Move& now = move_list[2][k + 1];
            const Move& was = generated[c.expected[k] - 1];
            EXPECT_TRUE(same_squares(now, was)) << "entry " << k + 1 << ": " << move_text(now);
            EXPECT_EQ(now.order, static_cast<int>(k) < c.promoted ? 1 : was.order) << "entry " << k + 1;
        }
    }
}

// A position after a move repeats a game position only at ply 2 (against
// opponent_history) and ply 3 (against history); it then scores 0.
TEST_F(NodeTest, RepetitionAtPliesTwoAndThree) {
    // Black to move, White a rook up: every other move keeps 500.
    const char* fen = "k7/8/8/8/8/8/8/R6K b - - 0 1";
    struct RepetitionCase {
        int ply;
        bool in_opponent_history;
        int16_t expected;
    };
    const RepetitionCase cases[] = {
        {2, true, 0}, {2, false, 500}, {3, false, 0}, {3, true, 500}, {4, false, 500}, {4, true, 500},
    };
    for (const RepetitionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ply " << c.ply << " opponent " << c.in_opponent_history);
        SetUp();
        prepare(fen, c.ply, false, 1);
        const int index = find_move(c.ply, "a8b7");
        ASSERT_GT(index, 0);
        const Move m = move_list[c.ply][index];
        const search_detail::UndoInfo undo = search_detail::make_line_move(m, c.ply, 0);
        const BoardImage image = board_image();
        search_detail::unmake_line_move(m, undo);
        (c.in_opponent_history ? opponent_history : history)[7] = image;
        eval_score = 500;
        EXPECT_EQ(search_node(false, static_cast<int16_t>(c.ply), 0), c.expected);
        EXPECT_EQ(eval_score, 500);
    }
}

// A White node cuts off as soon as its best reaches the parent's bound,
// equality included, and stores the move as killer_1 only when its best beats
// killer_score.
TEST_F(NodeTest, CutOffOnEqualityAndKillers) {
    // White: the knight takes the rook first (class 1); other moves follow.
    const char* fen = "k7/8/8/8/3r4/8/4N3/7K w - - 0 1";
    struct CutCase {
        int16_t bound;         // ply_best[1]
        int16_t killer_score;  // killer_score[2] on entry
        bool cut;
        bool killer_stored;
    };
    // The capture scores -500 + 500 = 0 in iteration 1; other moves -500.
    const CutCase cases[] = {
        {0, WORST_FOR_WHITE, true, true},
        {1, WORST_FOR_WHITE, false, false},
        {0, 0, true, false},
        {0, -1, true, true},
        {-10, -1, true, true},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound << " " << c.killer_score);
        SetUp();
        prepare(fen, 2, true, 1);
        const int capture = find_move(2, "e2d4");
        ASSERT_GT(capture, 0);
        ply_best[1] = c.bound;
        killer_score[2] = c.killer_score;
        const Move old_killer{1, 1, 2, 2, 3};
        killer_1[2] = old_killer;
        eval_score = -500;
        const int16_t result = search_node(true, 2, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(line_index[2] == capture, c.cut);
        if (c.killer_stored) {
            EXPECT_EQ(move_text(killer_1[2]), "e2d4");
            EXPECT_TRUE(same_squares(killer_2[2], old_killer));
            EXPECT_EQ(killer_score[2], 0);
        } else {
            EXPECT_TRUE(same_squares(killer_1[2], old_killer));
            EXPECT_EQ(killer_score[2], c.killer_score);
        }
        EXPECT_EQ(ply_best[2], 0);
    }
}

// A node whose best passes a mate score stops at once, bound or not, and
// scores the mate by the ply it is made at; the board and the running score
// are restored.
TEST_F(NodeTest, MateStopAndTerminalScores) {
    struct MateCase {
        const char* fen;
        bool side;
        const char* mate;
        int ply;
    };
    const MateCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", true, "d1d8", 2},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", true, "d1d8", 5},
        {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", false, "d8d1", 3},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " ply " << c.ply);
        SetUp();
        prepare(c.fen, c.ply, c.side, 1);
        const int mate_index = find_move(c.ply, c.mate);
        ASSERT_GT(mate_index, 0);
        ASSERT_LT(mate_index, move_count[c.ply]);  // moves follow it in the list
        const Board before = board;
        eval_score = 123;
        const int16_t result = search_node(c.side, static_cast<int16_t>(c.ply), 0);
        EXPECT_EQ(result, c.side ? 10001 - c.ply : c.ply - 10001);
        EXPECT_EQ(line_index[c.ply], mate_index);
        EXPECT_EQ(std::memcmp(before.cells, board.cells, sizeof board.cells), 0);
        EXPECT_EQ(eval_score, 123);
    }
}

// A stalemating move scores 0 and a mating one 10001 - ply, without a deeper
// search; other moves keep the running score in iteration 1.
TEST_F(NodeTest, StalemateScoresZero) {
    // White to move: Qb6 (or Qc7) stalemates the Black king. With the running score set
    // to -900 every other move scores -900, so the White node picks the 0.
    prepare("k7/8/8/2Q5/8/8/8/7K w - - 0 1", 2, true, 1);
    eval_score = -900;
    EXPECT_EQ(search_node(true, 2, 0), 0);
    EXPECT_EQ(eval_score, -900);
}

// A whole search below ply 2 leaves the board, the king squares, the running
// score and the en-passant files of the plies above unchanged, through
// castling, en passant, promotions and captures.
TEST_F(NodeTest, RestoresThePosition) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : fens) {
        for (const std::string& position : {std::string(fen), flip_fen(fen)}) {
            SCOPED_TRACE(position);
            SetUp();
            const bool white = position.find(" w ") != std::string::npos;
            prepare(position.c_str(), 2, white, 3);
            const Board before = board;
            const int8_t kings[4] = {white_king_file, white_king_rank, black_king_file, black_king_rank};
            const int8_t ep_2 = ep_file[2];
            eval_score = 77;
            search_node(white, 2, 0);
            EXPECT_EQ(std::memcmp(before.cells, board.cells, sizeof board.cells), 0);
            const int8_t kings_after[4] = {white_king_file, white_king_rank, black_king_file,
                                           black_king_rank};
            EXPECT_EQ(std::memcmp(kings, kings_after, 4), 0);
            EXPECT_EQ(eval_score, 77);
            EXPECT_EQ(ep_file[2], ep_2);
        }
    }
}

}  // namespace
