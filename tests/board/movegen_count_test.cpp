// The counting generator against the list generator: at every node of many
// trees, every answer the search reads (the count or -1 / -2, max_moves, the
// node count, the captures and promotions in order, the quiet-move test, the
// recapture test) equals what the whole list gives; and a search gives the
// same thinking lines, nodes, killers and move with either.

#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "../../tools/generator_walk.h"
#include "board/perft_make.h"
#include "../../tools/search_identity.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/root.h"
#include "search/search_support.h"
#include "search/state.h"
#include "support/engine_test.h"
#include "game/game.h"

namespace {

// The sanitizer build runs many times slower: a tenth of the walk there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int WALK_STARTS = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int WALK_STARTS = 100;
#else
constexpr int WALK_STARTS = 1000;
#endif
#else
constexpr int WALK_STARTS = 1000;
#endif

std::string entry(const Move& m) {
    return move_text(m) + "/" + std::to_string(m.order);
}

int32_t nodes() { return node_hundreds * 100 + node_units; }

// Compares both generators at one position; the whole list is left in
// move_list[ply] for the walk.
void compare_at(bool side, int ply) {
    const BoardSnapshot before;
    // A ply maximum that some counts exceed and others do not.
    const int16_t start_max = static_cast<int16_t>(ply % 2 == 0 ? 2 : 30);

    // What the whole list says.
    max_moves[ply] = start_max;
    int32_t n0 = nodes();
    generate_legal_moves(side, static_cast<int16_t>(ply));
    ASSERT_EQ(nodes(), n0 + 1);
    const int16_t count = move_count[ply];
    const int16_t list_max = max_moves[ply];
    std::vector<std::string> captures;
    bool quiet = false;
    std::vector<Move> list;
    for (int i = 1; i <= count; ++i) {
        const Move& m = move_list[ply][i];
        list.push_back(m);
        if (m.order < 3) captures.push_back(entry(m));
        if (m.order == 3) quiet = true;
    }

    // The leaf's reading, and the whole list completed from it.
    max_moves[ply] = start_max;
    n0 = nodes();
    generate_leaf_moves(side, static_cast<int16_t>(ply));
    complete_leaf_moves(side, static_cast<int16_t>(ply));
    ASSERT_TRUE(BoardSnapshot() == before);
    ASSERT_EQ(nodes(), n0 + 1);
    ASSERT_EQ(move_count[ply], count);
    ASSERT_EQ(max_moves[ply], list_max);
    for (int i = 1; i <= count; ++i) ASSERT_EQ(entry(move_list[ply][i]), entry(list[i - 1])) << i;
    max_moves[ply] = start_max;
    n0 = nodes();
    generate_leaf_moves(side, static_cast<int16_t>(ply));
    ASSERT_TRUE(BoardSnapshot() == before);
    ASSERT_EQ(nodes(), n0 + 1);
    ASSERT_EQ(move_count[ply], count);
    ASSERT_EQ(max_moves[ply], list_max);
    ASSERT_EQ(has_quiet_move[ply], quiet);
    list_leaf_captures(static_cast<int16_t>(ply));
    n0 = nodes();
    list_leaf_captures(static_cast<int16_t>(ply));  // a second call changes nothing
    ASSERT_EQ(nodes(), n0);
    std::vector<std::string> lean_captures;
    for (int i = 1; i <= capture_count[ply]; ++i) lean_captures.push_back(entry(move_list[ply][i]));
    ASSERT_EQ(lean_captures, captures);

    // The replies' reading, asked for every square an enemy piece holds.
    const int8_t enemy_sign = side ? -1 : 1;
    for (int8_t f = 1; f <= 8; ++f) {
        for (int8_t r = 1; r <= 8; ++r) {
            if (board[f][r] * enemy_sign <= 0) continue;
            bool lands = false;
            for (const Move& m : list)
                if (m.order < 3 && m.to_file == f && m.to_rank == r) lands = true;
            max_moves[ply] = start_max;
            n0 = nodes();
            const bool reached = count_legal_moves(side, static_cast<int16_t>(ply), f, r);
            ASSERT_EQ(nodes(), n0 + 1);
            ASSERT_EQ(move_count[ply], count);
            ASSERT_EQ(max_moves[ply], list_max);
            ASSERT_EQ(reached, lands) << "target " << static_cast<char>(f + 96) << int(r);
        }
    }
    max_moves[ply] = start_max;
    ASSERT_FALSE(count_legal_moves(side, static_cast<int16_t>(ply)));
    ASSERT_EQ(move_count[ply], count);
    ASSERT_TRUE(BoardSnapshot() == before);

    // Completing the list: the same list, not counted, max_moves left alone.
    max_moves[ply] = start_max;
    n0 = nodes();
    complete_legal_moves(side, static_cast<int16_t>(ply));
    ASSERT_EQ(nodes(), n0);
    ASSERT_EQ(max_moves[ply], start_max);
    ASSERT_EQ(move_count[ply], count);
    for (int i = 1; i <= count; ++i) ASSERT_EQ(entry(move_list[ply][i]), entry(list[i - 1]));
}

struct Walker {
    int positions = 0;
    void walk(bool side, int ply, int depth) {
        compare_at(side, ply);
        if (testing::Test::HasFatalFailure()) return;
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

}  // namespace

class MovegenCountTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        budget_cs = 1 << 30;
        iter_depth = 1;
    }
};

// Trees from positions with checks, pins, en passant, castling, promotions,
// mates and stalemates; the last ones leave the ground of the counting (a
// king that can be taken, an en-passant file without its pawn, pawns on
// their last ranks) and prove the fallback.
TEST_F(MovegenCountTest, EveryAnswerEqualsTheListsAtEveryNode) {
    const struct {
        const char* fen;
        int depth;
    } trees[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
        // En passant: pinned along the rank, pinned diagonally, giving check.
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", 3},
        {"4k3/8/8/2pP4/8/8/8/K5B1 w - c6 0 1", 3},
        {"8/8/3k4/2pP4/8/8/8/4K3 w - c6 0 1", 3},
        {"4k3/8/8/8/3pP3/8/8/4K2b b - e3 0 1", 3},
        // Castling through and into attacks, both sides.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/8/8/2b5/2B5/8/8/R3K2R b KQkq - 0 1", 2},
        {"1r2k2r/8/8/8/8/8/8/R3K1R1 w Qk - 0 1", 2},
        // Promotions with and without capture, in and out of check.
        {"3r1k2/4P3/8/8/8/8/4p3/3RK3 w - - 0 1", 3},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3},
        // Double check, mates and stalemates.
        {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", 2},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3},
        {"k7/8/1QK5/8/8/8/8/8 w - - 0 1", 3},
        // Outside the counting's ground.
        {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", 3},
        {"4k3/8/2n5/2pP4/8/8/8/4K3 w - c6 0 1", 2},
        {"P3k3/8/8/8/8/8/8/4K2p w - - 0 1", 3},
    };
    for (const auto& t : trees) {
        SCOPED_TRACE(t.fen);
        set_position(t.fen);
        Walker walker;
        walker.walk(white_to_move, 1, t.depth);
        if (HasFatalFailure()) return;
        EXPECT_GT(walker.positions, 0);
    }
}

// Whole searches with the counting generator and with the list generator:
// the same thinking lines (nodes included), move, score and killers.
TEST_F(MovegenCountTest, SearchesAreTheSameWithTheListGenerator) {
    const char* const fens[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "3r4/2P5/8/8/8/8/k7/4K3 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    struct Result {
        std::string output;
        std::string move;
        int16_t score;
        std::vector<std::string> killers;
    };
    auto search = [](const char* fen, bool lean) {
        reset_engine_state(99);
        lean_generation_enabled = lean;
        set_position(fen);
        const BoardImage filler = filler_image();
        for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
        Result r;
        console_use_strings("", &r.output);
        search_test::ScriptedClock::start(nullptr, 0, 1);
        post_mode = true;
        max_depth = 5;
        Move move{};
        search_root(white_to_move, move, r.score, 100000000);
        r.move = move_text(move);
        for (int p = 1; p <= MAX_PLY; ++p) {
            r.killers.push_back(entry(killer_1[p]));
            r.killers.push_back(entry(killer_2[p]));
        }
        return r;
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const Result lean = search(fen, true);
        const Result full = search(fen, false);
        EXPECT_FALSE(lean.output.empty());
        EXPECT_EQ(lean.output, full.output);
        EXPECT_EQ(lean.move, full.move);
        EXPECT_EQ(lean.score, full.score);
        EXPECT_EQ(lean.killers, full.killers);
    }
}

// A position in double check at a ply whose last analysis could castle: no
// castle of that analysis may reach the double check's list (once e1g1 did,
// and the line-move code then carried a rook that was not there).
TEST_F(MovegenCountTest, NoCastleSurvivesIntoADoubleCheckAtTheSamePly) {
    auto list_at_ply_2 = [](bool lean) {
        lean_generation_enabled = lean;
        std::string text;
        generate_leaf_moves(white_to_move, 2);
        complete_leaf_moves(white_to_move, 2);
        for (int i = 1; i <= move_count[2]; ++i) text += move_text(move_list[2][i]) + " ";
        lean_generation_enabled = true;
        return text;
    };
    set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_NE(list_at_ply_2(true).find("e1g1 "), std::string::npos);
    // Rook a1 and knight d3 both give check; the king may not castle.
    set_position("k7/8/8/8/8/3n4/8/r3K2R w K - 0 1");
    EXPECT_EQ(list_at_ply_2(true), "e1d2 e1e2 ");
    EXPECT_EQ(list_at_ply_2(false), "e1d2 e1e2 ");
}

// The walk of tools/generator_walk.h over seeded random starts: at every
// node every answer of the counting generator, with its per-ply state kept
// as the search keeps it, equals the list generator's (over a million nodes
// here; the test labelled slow and the tool walk more).
TEST_F(MovegenCountTest, RandomTreesAnswerAsTheListAtEveryNode) {
    generator_walk::WalkFigures figures;
    std::string start;
    ASSERT_TRUE(generator_walk::walk_random_starts(7, WALK_STARTS, 2, figures, &start))
        << figures.difference << "\n  from " << start;
    EXPECT_GE(figures.positions, static_cast<uint64_t>(WALK_STARTS) * 1000);
}

// Whole UCI sessions (a search, then another on the same board) in a fresh
// engine state with either generator: the same lines, times masked. The
// first starts are the positions where the two once differed.
TEST_F(MovegenCountTest, UciSessionsAreTheSameWithEitherGenerator) {
    std::vector<std::pair<generator_walk::GameStart, int>> sessions = {
        {{"r3k2r/8/8/8/4N3/8/8/4R1K1 w kq - 0 1", {}}, 4},
        {{"1nq1kbnr/2r4p/b3P3/2pP4/p5KP/2P5/4N1B1/RNBQ3R b k - 0 22", {}}, 4},
        {{"k7/8/8/8/8/8/8/r1n1K2R b K - 0 1", {}}, 4},
        {{"r1b1kb2/5p1r/2n5/p1pPpnPp/Pp2PPP1/1P6/3QN2R/RNB1K3 b Qq - 0 18", {}}, 3},
    };
    generator_walk::WalkRandom random{3};
    for (int i = 0; i < 8; ++i) sessions.push_back({generator_walk::random_start(random), 3});
    for (const auto& [start, depth] : sessions) {
        const std::string script = search_identity::identity_script(start, depth, 2);
        SCOPED_TRACE(script);
        reset_engine_state(1);
        const std::string lean = search_identity::mask_times(search_identity::run_uci_session(script, 1, true));
        reset_engine_state(1);
        const std::string list = search_identity::mask_times(search_identity::run_uci_session(script, 1, false));
        EXPECT_EQ(lean, list);
        // Both searches ended with their move.
        const size_t first = lean.find("bestmove ");
        EXPECT_TRUE(first != std::string::npos && lean.find("bestmove ", first + 1) != std::string::npos) << lean;
    }
}

// The search of the double-check fault: as `rookery --uci --seed 1` answers
// it, with the list generator's node count (the counting generator once
// counted 313865).
TEST_F(MovegenCountTest, SearchThroughADoubleCheckCountsTheListGeneratorsNodes) {
    const std::string script =
        "setoption name OwnBook value false\nposition fen r3k2r/8/8/8/4N3/8/8/4R1K1 w kq - 0 1\ngo depth 4\n";
    for (const bool lean : {true, false}) {
        reset_engine_state(1);
        const std::vector<std::string> lines =
            search_test::split_lines(search_identity::mask_times(search_identity::run_uci_session(script, 1, lean)));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "info depth 4 score cp -199 time * nodes 312804 nps * pv e4g5 e8d7 e1b1 d7c6 g1f2");
        EXPECT_EQ(lines.back(), "bestmove e4g5 ponder e8d7");
    }
}

// The board the fault corrupted: a stale e8g8 made by the line-move code put
// the rook over the bishop on f8, and unmaking it emptied f8. After the
// search the board is as set up, and the next search scores it as it should.
TEST_F(MovegenCountTest, SearchLeavesTheBoardAsItFoundIt) {
    const char* const fen = "1nq1kbnr/2r4p/b3P3/2pP4/p5KP/2P5/4N1B1/RNBQ3R b k - 0 22";
    set_position(fen);
    const BoardSnapshot set_up;
    reset_engine_state(1);
    const std::string output = search_identity::mask_times(search_identity::run_uci_session(
        std::string("setoption name OwnBook value false\nposition fen ") + fen + "\ngo depth 4\ngo depth 1\n", 1,
        true));
    EXPECT_TRUE(BoardSnapshot() == set_up);
    EXPECT_NE(output.find("bestmove g8f6 ponder g4f5\n"
                          "info depth 1 score cp -114 time * nodes 9 nps * pv a6e2\n"
                          "info depth 1 score cp -100 time * nodes 461 nps * pv c7g7\n"),
              std::string::npos)
        << output;
}
