// The legal move generator: list order and classes, castling, en passant,
// promotion, mate and stalemate, the check test, and the position being left
// exactly as it was.

#include <cstring>
#include <string>
#include <vector>

#include "board/perft_make.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "game/game.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

// "e2e4/3": the move's squares and its class.
std::string entry(const Move& m) {
    std::string text = {static_cast<char>(m.from_file + 96), static_cast<char>(m.from_rank + 48),
                        static_cast<char>(m.to_file + 96), static_cast<char>(m.to_rank + 48), '/',
                        static_cast<char>(m.order + 48)};
    return text;
}

std::vector<std::string> list_at(int ply) {
    std::vector<std::string> out;
    for (int i = 1; i <= move_count[ply]; ++i) out.push_back(entry(move_list[ply][i]));
    return out;
}

// Generates at ply 1 for the side to move of `fen`.
std::vector<std::string> generate(const std::string& fen) {
    set_position(fen);
    generate_legal_moves(white_to_move, 1);
    return list_at(1);
}

std::vector<std::string> squares_of(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const std::string& e : list) out.push_back(e.substr(0, 4));
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& squares) {
    for (const std::string& e : list)
        if (e.compare(0, 4, squares) == 0) return true;
    return false;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

class MovegenTest : public EngineTest {};

TEST_F(MovegenTest, StartPositionOrderForBothSides) {
    const std::vector<std::string> white = {
        "a2a3/3", "a2a4/3", "b2b3/3", "b2b4/3", "c2c3/3", "c2c4/3", "d2d3/3",
        "d2d4/3", "e2e3/3", "e2e4/3", "f2f3/3", "f2f4/3", "g2g3/3", "g2g4/3",
        "h2h3/3", "h2h4/3", "b1c3/3", "b1a3/3", "g1h3/3", "g1f3/3"};
    EXPECT_EQ(generate(START), white);
    const std::vector<std::string> black = {
        "a7a6/3", "a7a5/3", "b7b6/3", "b7b5/3", "c7c6/3", "c7c5/3", "d7d6/3",
        "d7d5/3", "e7e6/3", "e7e5/3", "f7f6/3", "f7f5/3", "g7g6/3", "g7g5/3",
        "h7h6/3", "h7h5/3", "b8c6/3", "b8a6/3", "g8h6/3", "g8f6/3"};
    EXPECT_EQ(generate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), black);
}

// Targets in each generator's own order: rays nearest first with the capture
// last, knights in their fixed jump order, the king's castling right after
// its transit step, pawn captures before pushes.
TEST_F(MovegenTest, PieceTargetOrders) {
    struct Case {
        const char* fen;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        // Rook: up, down, right, left; the capture ends its ray.
        {"7k/8/8/8/3p4/8/3R4/K7 w - - 0 1",
         {"d2d3/3", "d2d4/2", "d2d1/3", "d2e2/3", "d2f2/3", "d2g2/3", "d2h2/3", "d2c2/3", "d2b2/3",
          "d2a2/3", "a1b2/3", "a1b1/3", "a1a2/3"}},
        // Bishop: (+1,+1), (+1,-1), (-1,+1), (-1,-1). (The knight keeps the
        // king from a2 and b1.)
        {"7k/8/8/8/8/2n5/1B6/K7 w - - 0 1", {"b2c3/1", "b2c1/3", "b2a3/3"}},
        // Queen: the rook's four directions, then the bishop's.
        {"7k/8/8/8/8/8/1r6/Q5K1 w - - 0 1",
         {"a1a2/3", "a1a3/3", "a1a4/3", "a1a5/3", "a1a6/3", "a1a7/3", "a1a8/3", "a1b1/3", "a1c1/3",
          "a1d1/3", "a1e1/3", "a1f1/3", "a1b2/1", "g1h1/3", "g1f1/3"}},
        // Knight: (+1,+2), (+1,-2), (-1,+2), (-1,-2), (+2,+1), (+2,-1), (-2,+1), (-2,-1).
        {"7k/8/8/8/3N4/8/8/K7 w - - 0 1",
         {"d4e6/3", "d4e2/3", "d4c6/3", "d4c2/3", "d4f5/3", "d4f3/3", "d4b5/3", "d4b3/3", "a1b2/3",
          "a1b1/3", "a1a2/3"}},
        // Black king: diagonals, f8, kingside castling, e7, d8, queenside
        // castling; the rank is scanned from file a, so the a8 rook comes first.
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1",
         {"a8a7/3", "a8a6/3", "a8a5/3", "a8a4/3", "a8a3/3", "a8a2/3", "a8a1/3", "a8b8/3", "a8c8/3",
          "a8d8/3", "e8f7/3", "e8d7/3", "e8f8/3", "e8g8/3", "e8e7/3", "e8d8/3", "e8c8/3", "h8h7/3",
          "h8h6/3", "h8h5/3", "h8h4/3", "h8h3/3", "h8h2/3", "h8h1/3", "h8g8/3", "h8f8/3"}},
        // Black scans from rank 1 up. Pawns: captures towards file+1 then
        // file-1, push, double push.
        {"4k3/3p4/2N1N3/8/8/8/8/4K3 b - - 0 1",
         {"d7e6/1", "d7c6/1", "d7d6/3", "d7d5/3", "e8f7/3"}},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1",
         {"d7d6/3", "d7d5/3", "e8f7/3", "e8f8/3", "e8e7/3", "e8d8/3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(generate(c.fen), c.moves) << c.fen;
}

TEST_F(MovegenTest, CastlingConditions) {
    struct Case {
        const char* fen;
        const char* label;
        bool transit;  // e1f1 / e1d1 generated
        bool castles;  // e1g1 / e1c1 generated
    };
    const Case kingside[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "free", true, true},
        {"4k3/8/8/1b6/8/8/8/4K2R w K - 0 1", "f1 attacked", false, false},
        {"4k3/8/8/2b5/8/8/8/4K2R w K - 0 1", "g1 attacked", true, false},
        {"k3r3/8/8/8/8/8/8/4K2R w K - 0 1", "in check", true, false},
        {"4k3/8/8/8/8/8/8/4K2N w K - 0 1", "knight on h1", true, false},
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "g1 occupied", true, false},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "h1 empty", true, false},
        {"4k3/8/8/8/8/8/8/4K2b w K - 0 1", "black bishop on h1", true, false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1 flag", true, false},
    };
    for (const Case& c : kingside) {
        const std::vector<std::string> list = generate(c.fen);
        EXPECT_EQ(has(list, "e1f1"), c.transit) << c.label;
        EXPECT_EQ(has(list, "e1g1"), c.castles) << c.label;
    }
    const Case queenside[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "free", true, true},
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "b1 attacked but empty", true, true},
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "c1 attacked", true, false},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "d1 attacked", false, false},
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "b1 occupied", true, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1 flag", true, false},
    };
    for (const Case& c : queenside) {
        const std::vector<std::string> list = generate(c.fen);
        EXPECT_EQ(has(list, "e1d1"), c.transit) << c.label;
        EXPECT_EQ(has(list, "e1c1"), c.castles) << c.label;
    }
    // The king's own flag ends both castlings; castling is a quiet move.
    set_position("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    generate_legal_moves(true, 1);
    EXPECT_TRUE(has(list_at(1), "e1g1") && has(list_at(1), "e1c1"));
    for (const std::string& e : list_at(1)) {
        if (e.compare(0, 4, "e1g1") == 0 || e.compare(0, 4, "e1c1") == 0) {
            EXPECT_EQ(e[5], '3');
        }
    }
    white_king_moved = true;
    generate_legal_moves(true, 1);
    EXPECT_FALSE(has(list_at(1), "e1g1") || has(list_at(1), "e1c1"));
    // Black: f8 attacked stops kingside only.
    const std::vector<std::string> black = generate("r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1");
    EXPECT_FALSE(has(black, "e8g8"));
    EXPECT_TRUE(has(black, "e8c8"));
}

TEST_F(MovegenTest, EnPassant) {
    // Keyed by ep_file of the ply; class 2 though the target is empty.
    std::vector<std::string> list = generate("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(squares_of(list), (std::vector<std::string>{"e5e6", "e5d6", "e1f2", "e1d2", "e1f1",
                                                          "e1e2", "e1d1"}));
    EXPECT_EQ(list[1], "e5d6/2");
    ep_file[1] = 100;
    generate_legal_moves(true, 1);
    EXPECT_FALSE(has(list_at(1), "e5d6"));
    // Towards the higher file, and for Black towards both files in order.
    EXPECT_TRUE(has(generate("4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1"), "e5f6"));
    list = generate("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
    EXPECT_EQ(squares_of(list), (std::vector<std::string>{"d4d3", "d4e3", "f4f3", "f4e3", "e8f7",
                                                          "e8d7", "e8f8", "e8e7", "e8d8"}));
    EXPECT_EQ(list[1], "d4e3/2");
    // The generation at another ply reads that ply's file.
    set_position("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
    ep_file[3] = 4;
    generate_legal_moves(true, 3);
    EXPECT_TRUE(has(list_at(3), "e5d6"));
    generate_legal_moves(true, 1);
    EXPECT_FALSE(has(list_at(1), "e5d6"));
    // Taking en passant must not bare the own king along the rank.
    list = generate("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
    EXPECT_FALSE(has(list, "b5c6"));
    EXPECT_TRUE(has(list, "b5b6"));
}

TEST_F(MovegenTest, PromotionsAreGeneratedOnceAsClassOne) {
    EXPECT_EQ(generate("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1"),
              (std::vector<std::string>{"b7a8/1", "b7b8/1", "e1f2/3", "e1d2/3", "e1f1/3", "e1e2/3",
                                        "e1d1/3"}));
    EXPECT_EQ(generate("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1"),
              (std::vector<std::string>{"b2a1/1", "b2b1/1", "e8f7/3", "e8d7/3", "e8f8/3", "e8e7/3",
                                        "e8d8/3"}));
}

TEST_F(MovegenTest, MateAndStalemateLeaveMaxMovesAlone) {
    const struct {
        const char* fen;
        int count;
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", -1},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", -2},
        {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", -2},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -1},
    };
    for (const auto& c : cases) {
        set_position(c.fen);
        max_moves[1] = 2;
        max_moves[4] = 2;
        generate_legal_moves(white_to_move, 1);
        EXPECT_EQ(move_count[1], c.count) << c.fen;
        EXPECT_EQ(max_moves[1], 2) << c.fen;
        generate_legal_moves(white_to_move, 4);
        EXPECT_EQ(move_count[4], c.count) << c.fen;
        EXPECT_EQ(max_moves[4], 2) << c.fen;
    }
    // A larger list raises the ply's maximum, a smaller one leaves it.
    set_position(START);
    max_moves[1] = 2;
    generate_legal_moves(true, 1);
    EXPECT_EQ(max_moves[1], 20);
    set_position("4k3/8/8/8/8/8/8/K7 w - - 0 1");
    generate_legal_moves(true, 1);
    EXPECT_EQ(move_count[1], 3);
    EXPECT_EQ(max_moves[1], 20);
}

TEST_F(MovegenTest, PinnedPiecesAndKingSteps) {
    // The rook on d1 shields its king from the rook on h1: it may move along
    // rank 1, capture included, but not up the d-file.
    EXPECT_EQ(generate("7k/8/8/8/8/8/8/K2R3r w - - 0 1"),
              (std::vector<std::string>{"a1b2/3", "a1b1/3", "a1a2/3", "d1e1/3", "d1f1/3", "d1g1/3",
                                        "d1h1/1", "d1c1/3", "d1b1/3"}));
    // A pin lined up behind other pieces: the knight may not move.
    EXPECT_FALSE(has(generate("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1"), "e2c3"));
    // No slider at all: the king is still tested, and steps next to the
    // enemy king are refused.
    EXPECT_EQ(generate("8/8/8/8/8/3k4/8/4K3 w - - 0 1"),
              (std::vector<std::string>{"e1f2/3", "e1f1/3", "e1d1/3"}));
    // In check from a knight: only king steps, and no castling.
    EXPECT_EQ(squares_of(generate("4k3/8/8/8/8/3n4/8/R3K3 w Q - 0 1")),
              (std::vector<std::string>{"e1d2", "e1f1", "e1e2", "e1d1"}));
}

TEST_F(MovegenTest, CheckTest) {
    const struct {
        const char* fen;
        bool white_attacked;
        bool black_attacked;
    } cases[] = {
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", true, false},
        {"4k3/8/8/8/8/8/5p2/4K3 w - - 0 1", true, false},
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", false, false},
        {"4k3/8/8/8/8/4K3/3p4/8 w - - 0 1", false, false},  // a pawn behind does not attack
        {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", true, true},
        {"4q2k/8/8/8/8/8/4R3/4K3 w - - 0 1", false, false},
        {"4q2k/8/8/8/8/8/8/4K3 w - - 0 1", true, false},
        {"7k/8/8/8/8/8/8/r3K3 w - - 0 1", true, false},
        {"7k/8/8/b7/8/8/8/4K3 w - - 0 1", true, false},
        {"7k/8/8/8/8/8/8/4K2b w - - 0 1", false, false},  // a bishop does not move straight
        {"7k/8/8/8/8/8/8/3rK3 w - - 0 1", true, false},
        {"7k/8/8/8/8/8/2n5/4K3 w - - 0 1", true, false},
        {"7k/8/8/8/8/3n4/8/4K3 w - - 0 1", true, false},
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", false, true},
        {"4k3/4P3/8/8/8/8/8/4K3 b - - 0 1", false, false},
        {"4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", false, false},
        {"4k3/8/5N2/8/8/8/8/R3K3 b - - 0 1", false, true},
        {"4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", false, false},  // the long diagonal misses e8
        {"4k3/8/8/8/Q7/8/8/4K3 b - - 0 1", false, true},
    };
    for (const auto& c : cases) {
        set_position(c.fen);
        EXPECT_EQ(king_attacked(true), c.white_attacked) << c.fen;
        EXPECT_EQ(king_attacked(false), c.black_attacked) << c.fen;
    }
}

// Walks a tree of the engine's own moves. At every position the list with
// the pin_free shortcut equals the list with every move tested, and both
// generations leave board and king squares exactly as they were.
TEST_F(MovegenTest, ShortcutNeverChangesAListAndThePositionIsRestored) {
    struct Walker {
        int positions = 0;
        void walk(bool side, int ply, int depth) {
            const BoardSnapshot before;
            pin_shortcut_enabled = true;
            generate_legal_moves(side, static_cast<int16_t>(ply));
            ASSERT_TRUE(BoardSnapshot() == before) << "ply " << ply;
            const int16_t fast_count = move_count[ply];
            Move fast[MAX_MOVES + 1];
            std::memcpy(fast, move_list[ply], sizeof fast);
            pin_shortcut_enabled = false;
            generate_legal_moves(side, static_cast<int16_t>(ply));
            ASSERT_TRUE(BoardSnapshot() == before) << "ply " << ply;
            ASSERT_EQ(move_count[ply], fast_count);
            const size_t used = sizeof(Move) * static_cast<size_t>(fast_count > 0 ? fast_count : 0);
            if (std::memcmp(&fast[1], &move_list[ply][1], used) != 0) {
                std::vector<std::string> with_shortcut;
                for (int i = 1; i <= fast_count; ++i) with_shortcut.push_back(entry(fast[i]));
                ASSERT_EQ(list_at(ply), with_shortcut);
            }
            ++positions;
            if (depth == 0) return;
            for (int i = 1; i <= move_count[ply]; ++i) {
                const Move m = move_list[ply][i];
                PerftUndo undo;
                perft_make(m, ply, undo);
                walk(!side, ply + 1, depth - 1);
                perft_unmake(m, undo);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    };
    const struct {
        const char* fen;
        int depth;
    } trees[] = {
        {START, 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", 3},
    };
    for (const auto& t : trees) {
        set_position(t.fen);
        Walker walker;
        walker.walk(white_to_move, 1, t.depth);
        if (HasFatalFailure()) FAIL() << t.fen;
        EXPECT_GT(walker.positions, 0);
    }
}

// Castling, en passant and promotion with capture are tried under the check
// test and taken back: the board comes back cell for cell.
TEST_F(MovegenTest, SpecialMovesAreTakenBack) {
    const char* const fens[] = {
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
        "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/4p3/3RK3 b - - 0 1",
    };
    for (const char* fen : fens) {
        set_position(fen);
        const BoardSnapshot before;
        pin_shortcut_enabled = false;
        generate_legal_moves(white_to_move, 1);
        EXPECT_TRUE(BoardSnapshot() == before) << fen;
        EXPECT_GT(move_count[1], 0) << fen;
    }
}
