// The leaf evaluation: stand pat, the capture passes and their values,
// cut-offs, killers, mate and stalemate, time, and the exact take-back.

#include "search/leaf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "eval/static_score.h"
#include "game/game.h"
#include "platform/random.h"
#include "search/state.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

constexpr uint64_t SEED = 777;

struct Snapshot {
    int8_t cells[sizeof board.cells];
    int8_t wkf, wkr, bkf, bkr;
    int16_t eval;

    static Snapshot take() {
        Snapshot s{};
        std::memcpy(s.cells, board.cells, sizeof board.cells);
        s.wkf = white_king_file;
        s.wkr = white_king_rank;
        s.bkf = black_king_file;
        s.bkr = black_king_rank;
        s.eval = eval_score;
        return s;
    }
    void expect_same() const {
        EXPECT_EQ(std::memcmp(cells, board.cells, sizeof board.cells), 0) << "board changed";
        EXPECT_EQ(wkf, white_king_file);
        EXPECT_EQ(wkr, white_king_rank);
        EXPECT_EQ(bkf, black_king_file);
        EXPECT_EQ(bkr, black_king_rank);
        EXPECT_EQ(eval, eval_score);
    }
};

bool same_move(const Move& a, const Move& b) {
    return same_squares(a, b) && a.order == b.order;
}

Move move(int ff, int fr, int tf, int tr, int order) {
    return Move{static_cast<int8_t>(ff), static_cast<int8_t>(fr), static_cast<int8_t>(tf),
                    static_cast<int8_t>(tr), static_cast<int8_t>(order)};
}

class LeafTest : public EngineTest {
protected:
    bool side = true;
    int16_t ply = 3;
    int static_score = 0;

    // Sets up the leaf: position, root material between the phases, the
    // leaf's legal moves generated at `leaf_ply` (with the FEN's en-passant
    // file), no cut-off bound, and the static score the call will compute.
    void setup(const char* fen, int16_t leaf_ply, int16_t trade = 0, int16_t entry_eval = 0) {
        reset_engine_state();
        set_position(fen);
        side = white_to_move;
        ply = leaf_ply;
        white_material = black_material = 2000;
        trade_bonus = trade;
        ep_file[ply] = ep_file[1];
        generate_leaf_moves(side, ply);
        list_leaf_captures(ply);
        ASSERT_GE(move_count[ply], 1);
        ply_best[ply - 1] = side ? WORST_FOR_BLACK : WORST_FOR_WHITE;
        seed_random(SEED);
        eval_score = entry_eval;
        add_static_score(ply);
        static_score = eval_score;
        eval_score = entry_eval;
        seed_random(SEED);
    }

    int32_t nodes() const { return node_hundreds * 100 + node_units; }

    // Calls the leaf and checks that the position and eval_score come back.
    int run() {
        const Snapshot before = Snapshot::take();
        const int value = evaluate_leaf(side, ply);
        before.expect_same();
        return value;
    }

    // Index of the first capture or promotion of class `order` onto (file, rank).
    int find(int order, int file, int rank) const {
        for (int i = 1; i <= capture_count[ply]; ++i) {
            const Move& m = move_list[ply][i];
            if (m.order == order && m.to_file == file && m.to_rank == rank) return i;
        }
        return 0;
    }
};

struct ValueCase {
    const char* name;
    const char* fen;
    int16_t ply;
    int16_t trade_bonus;
    int16_t entry_eval;
    int expected;   // added to the static score, or the value itself when `absolute`
    bool absolute;
};

// q = trade_bonus / ply, truncated toward zero: -31 / 3 = -10, 30 / 3 = 10,
// 40 / 4 = 10.
const ValueCase VALUE_CASES[] = {
    // White is in check from b2 and can only take the pawn, which the rook
    // b8 takes back.
    {"queen takes a defended pawn, only move", "1r4k1/8/8/8/8/2n5/1p5Q/K7 w - - 0 1", 3, -31, 0,
     100 - 10 - 900 - 10, false},
    {"only captures: the best of two losing ones", "1r4k1/8/8/8/8/B1n5/1p5Q/K7 w - - 0 1", 3, -31,
     0, 100 - 10 - 300 - 10, false},
    {"knight takes an undefended rook", "4k3/8/8/8/3r4/8/4N3/4K3 w - - 0 1", 3, 30, 0, 500 + 10,
     false},
    {"Black knight takes an undefended rook", "4k3/4n3/8/3R4/8/8/8/4K3 b - - 0 1", 4, 40, 0,
     -500 + 10, false},
    // The king on a1 is boxed in, so the promotion is White's only move.
    {"promotion onto an attacked square", "8/Pk6/8/8/8/1rn5/8/K7 w - - 0 1", 3, 30, 0,
     800 - 900 + 10, false},
    {"promotion onto a safe square", "8/P3k3/8/8/8/1rn5/8/K7 w - - 0 1", 3, 30, 0, 800, false},
    // The target square is empty: en passant gains 100 without q.
    {"en passant", "4k3/8/8/r2pP3/8/8/8/4K3 w - d6 0 1", 3, 30, 0, 100, false},
    {"Black en passant", "4k3/8/8/8/3pP3/8/8/R3K3 b - e3 0 1", 4, 40, 0, -100, false},
    {"Black promotion onto an attacked square", "k7/8/1RN5/8/8/8/pK6/8 b - - 0 1", 4, 40, 0,
     -800 + 900 + 10, false},
    {"king takes an undefended pawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 3, 30, 0, 100 + 10, false},
    {"pinned defender does not recapture", "4k3/8/8/4p3/3r4/1N6/8/K3R3 w - - 0 1", 3, 30, 0,
     500 + 10, false},
    {"free defender recaptures", "4k3/8/8/4p3/3r4/1N6/8/K4R2 w - - 0 1", 3, 30, 0,
     500 + 10 - 300 + 10, false},
    {"White capture that mates at ply 3", "4r1k1/5ppp/8/8/8/8/1p6/B3R1K1 w - - 0 1", 3, 30, 0, 9998,
     true},
    {"Black capture that mates at ply 4", "b3r1k1/1P6/8/8/8/8/5PPP/4R1K1 b - - 0 1", 4, 40, 0,
     -9997, true},
    {"capture that stalemates", "k7/3N4/1K6/8/8/8/7R/7n w - - 0 1", 3, 30, -1000, 0, true},
    // Losing queen capture first (pass 1), winning pawn capture second.
    {"captures worse than standing pat", "4k3/1p6/2n5/3p4/Q3P3/8/8/4K3 w - - 0 1", 3, 30, 0,
     100 + 10, false},
};

TEST_F(LeafTest, CaptureValues) {
    for (const ValueCase& c : VALUE_CASES) {
        SCOPED_TRACE(c.name);
        setup(c.fen, c.ply, c.trade_bonus, c.entry_eval);
        const int expected = c.absolute ? c.expected : static_score + c.expected;
        EXPECT_EQ(run(), expected);
        EXPECT_EQ(ep_file[ply + 1], 100);
    }
}

TEST_F(LeafTest, BestOfTwoLosingCapturesWhenNoQuietMove) {
    setup("1r4k1/8/8/8/8/B1n5/1p5Q/K7 w - - 0 1", 3, -31);
    ASSERT_EQ(move_count[3], 2);
    EXPECT_EQ(run(), static_score - 220);
    EXPECT_TRUE(same_squares(best_move_3, move(1, 3, 2, 2, 2)));
}

TEST_F(LeafTest, EnPassantPawnIsMissingWhileValuedAndBackAfter) {
    setup("4k3/8/8/r2pP3/8/8/8/4K3 w - d6 0 1", 3, 30);
    run();
    // The replies to exd6 were counted with d5 empty: the rook has the whole
    // fifth rank (7) and its file (7), the king d8, f8, d7, f7; with the pawn
    // still on d5 they would be 14.
    EXPECT_EQ(move_count[4], 18);
    EXPECT_EQ(board[4][5], -PAWN);
    EXPECT_EQ(board[5][5], PAWN);
    EXPECT_EQ(board[4][6], EMPTY);
}

TEST_F(LeafTest, MatingCaptureEndsTheLeafWithoutKillers) {
    setup("4r1k1/5ppp/8/8/8/8/1p6/B3R1K1 w - - 0 1", 3);
    const Move sentinel = move(1, 1, 2, 2, 3);
    killer_1[3] = sentinel;
    killer_2[3] = sentinel;
    EXPECT_EQ(run(), 9998);
    // Bxb2 comes later (pass 2) and is never tried: the last replies are
    // those to the mate.
    EXPECT_EQ(move_count[4], -1);
    EXPECT_TRUE(same_move(best_move_3, move(5, 1, 5, 8, 1)));
    EXPECT_TRUE(same_move(killer_1[3], sentinel));
    EXPECT_TRUE(same_move(killer_2[3], sentinel));
}

TEST_F(LeafTest, EqualScoresKeepTheEarlierMove) {
    // Nxc6 bxc6 (class 1) and exd5 exd5 (class 2) both gain 2q.
    setup("4k3/1p3p2/2n1p3/3p4/3NP3/8/8/4K3 w - - 0 1", 3, 30);
    EXPECT_EQ(run(), static_score + 20);
    EXPECT_TRUE(same_move(best_move_3, move(4, 4, 3, 6, 1)));

    // Two knights can take the rook on d4: the first in the list stays.
    setup("4k3/8/8/8/3r4/1N3N2/8/4K3 w - - 0 1", 3, 30);
    const int first = find(1, 4, 4);
    ASSERT_GT(first, 0);
    EXPECT_EQ(run(), static_score + 510);
    EXPECT_TRUE(same_move(best_move_3, move_list[3][first]));
}

TEST_F(LeafTest, BestMove3OnlyOnStrictImprovementOverStandPat) {
    // The queen capture loses: the stand-pat value stays and best_move_3
    // keeps what it held, then exd5 improves and is recorded.
    setup("4k3/1p6/2n5/3p4/Q3P3/8/8/4K3 w - - 0 1", 3, 30);
    best_move_3 = move(8, 8, 8, 7, 3);
    EXPECT_EQ(run(), static_score + 110);
    EXPECT_TRUE(same_move(best_move_3, move(5, 4, 4, 5, 2)));

    // At ply 4 best_move_3 is left alone.
    setup("4k3/4n3/8/3R4/8/8/8/4K3 b - - 0 1", 4, 40);
    best_move_3 = move(8, 8, 8, 7, 3);
    run();
    EXPECT_TRUE(same_move(best_move_3, move(8, 8, 8, 7, 3)));
}

TEST_F(LeafTest, StandPatReturnsAtOnceAgainstTheParentsBound) {
    struct Case {
        const char* fen;
        int16_t leaf_ply;
        int bound_offset;  // ply_best[ply - 1] - static score
        bool stands;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3r4/8/4N3/4K3 w - - 0 1", 3, 0, true},   // White: bound <= static
        {"4k3/8/8/8/3r4/8/4N3/4K3 w - - 0 1", 3, -5, true},
        {"4k3/8/8/8/3r4/8/4N3/4K3 w - - 0 1", 3, 1, false},
        {"4k3/4n3/8/3R4/8/8/8/4K3 b - - 0 1", 4, 0, true},   // Black: bound >= static
        {"4k3/4n3/8/3R4/8/8/8/4K3 b - - 0 1", 4, 5, true},
        {"4k3/4n3/8/3R4/8/8/8/4K3 b - - 0 1", 4, -1, false},
    };
    const Move sentinel = move(1, 1, 2, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        SCOPED_TRACE(c.bound_offset);
        setup(c.fen, c.leaf_ply, 0);
        ply_best[ply - 1] = static_cast<int16_t>(static_score + c.bound_offset);
        killer_1[ply] = sentinel;
        move_count[ply + 1] = 77;
        const int32_t nodes_before = nodes();
        const int value = run();
        if (c.stands) {
            EXPECT_EQ(value, static_score);
            EXPECT_EQ(nodes(), nodes_before);
            EXPECT_EQ(move_count[ply + 1], 77);
            EXPECT_TRUE(same_move(killer_1[ply], sentinel));
        } else {
            EXPECT_EQ(value, static_score + (side ? 500 : -500));
            EXPECT_EQ(nodes(), nodes_before + 1);
        }
    }
}

TEST_F(LeafTest, KillersShiftOnlyOnACutOff) {
    const char* fen = "4k3/8/8/8/3r4/1N3N2/8/4K3 w - - 0 1";
    const Move old_1 = move(1, 1, 2, 2, 3);
    const Move old_2 = move(3, 3, 4, 4, 3);

    // No cut-off: both knight captures are tried, the killers stay.
    setup(fen, 3, 30);
    killer_1[3] = old_1;
    killer_2[3] = old_2;
    EXPECT_EQ(run(), static_score + 510);
    EXPECT_TRUE(same_move(killer_1[3], old_1));
    EXPECT_TRUE(same_move(killer_2[3], old_2));

    // The parent's best is already below the first capture's value: it
    // refutes, shifts the killers and ends the leaf before the second knight.
    setup(fen, 3, 30);
    const int first = find(1, 4, 4);
    ASSERT_GT(first, 0);
    killer_1[3] = old_1;
    killer_2[3] = old_2;
    ply_best[2] = static_cast<int16_t>(static_score + 510);
    const int32_t nodes_before = nodes();
    EXPECT_EQ(run(), static_score + 510);
    EXPECT_TRUE(same_move(killer_1[3], move_list[3][first]));
    EXPECT_TRUE(same_move(killer_2[3], old_1));
    EXPECT_EQ(nodes(), nodes_before + 1);
}

TEST_F(LeafTest, StopsAfterTheCaptureDuringWhichTimeRanOut) {
    // Qxc6 (pass 1) loses the queen; exd5 (pass 2) would win a pawn.
    setup("4k3/1p6/2n5/3p4/Q3P3/8/8/4K3 w - - 0 1", 3, 30);
    time_up = true;
    const int32_t nodes_before = nodes();
    EXPECT_EQ(run(), static_score);
    EXPECT_EQ(nodes(), nodes_before + 1);
}

}  // namespace
