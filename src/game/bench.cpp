/*
 * Runs a fixed list of positions through a search to a fixed depth, resetting the search's carried
 * state before each one, so that the total node count depends only on how the search behaves.
 * run_bench saves the game and the carried search state, calls search_bench_position once for each
 * position, adds up the nodes and the elapsed time, and then restores both. search_bench_position
 * overwrites the position, the histories, the killers, the random seed and the search settings. It
 * leaves them as the search left them, so it must not be called on its own during a session that
 * expects them back.
 */
#include "game/bench.h"

#include <algorithm>
#include <iterator>

#include "board/fen.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "search/root.h"
#include "search/state.h"

// Entry 0 is empty so the positions sit at 1..BENCH_POSITION_COUNT, matching the loop in
// run_bench: 8 openings, 9 middlegames, 7 endgames, 5 mates and 3 promotions, 32 in all.
const char* const BENCH_POSITIONS[BENCH_POSITION_COUNT + 1] = {
    nullptr,
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 6",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/R2QR1K1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPPQ2PP/2KR3R w - - 0 13",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/4k3/8/8/8/8/R3K3 w Q - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/3k4/3p4/3K4/8/8/7R w - - 0 1",
    "8/8/8/3k4/8/8/2r5/K2Q4 w - - 0 1",
    "8/8/1p6/p1p5/P1P5/1P3k2/8/6K1 b - - 0 1",
    // Mates.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
    "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1",
    // Promotions.
    "8/P7/8/8/8/8/k7/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/p6K/8 b - - 0 1",
    "3r4/2P5/8/8/8/8/k7/4K3 w - - 0 1",
};

namespace {

// Given to seed_random before every bench search, so random draws inside the search repeat from
// run to run.
constexpr uint64_t BENCH_SEED = 20240611;

// The search state that carries over from one search to the next, and the
// settings a bench search overrides.
struct CarriedSearchState {
    // The killer tables for plies 0..MAX_PLY, copied whole in both directions.
    Move killer_1[MAX_PLY + 1], killer_2[MAX_PLY + 1];
    int16_t killer_score[MAX_PLY + 1];
    Move predicted_move, best_move_3, pv_move_2, pv_move_3;
    int16_t capture_bias;
    bool post_mode;
    // The settings each bench search overrides, kept so the session's own depth cap, line count
    // and root limit come back afterwards.
    int16_t max_depth, multi_pv, allowed_root_count;
    // Taken with save_random_state, because seed_random in every bench search replaces the
    // generator's state.
    uint64_t random_state;
};

// Must run before the first search_bench_position, which clears all of these globals.
void save_search_state(CarriedSearchState& s) {
    std::copy(std::begin(killer_1), std::end(killer_1), std::begin(s.killer_1));
    std::copy(std::begin(killer_2), std::end(killer_2), std::begin(s.killer_2));
    std::copy(std::begin(killer_score), std::end(killer_score), std::begin(s.killer_score));
    s.predicted_move = predicted_move;
    s.best_move_3 = best_move_3;
    s.pv_move_2 = pv_move_2;
    s.pv_move_3 = pv_move_3;
    s.capture_bias = capture_bias;
    s.post_mode = post_mode;
    s.max_depth = max_depth;
    s.multi_pv = multi_pv;
    s.allowed_root_count = allowed_root_count;
    s.random_state = save_random_state();
}

// The exact mirror of save_search_state. A field added to CarriedSearchState must be copied in
// both functions, or the session loses it after a bench.
void restore_search_state(const CarriedSearchState& s) {
    std::copy(std::begin(s.killer_1), std::end(s.killer_1), std::begin(killer_1));
    std::copy(std::begin(s.killer_2), std::end(s.killer_2), std::begin(killer_2));
    std::copy(std::begin(s.killer_score), std::end(s.killer_score), std::begin(killer_score));
    predicted_move = s.predicted_move;
    best_move_3 = s.best_move_3;
    pv_move_2 = s.pv_move_2;
    pv_move_3 = s.pv_move_3;
    capture_bias = s.capture_bias;
    post_mode = s.post_mode;
    max_depth = s.max_depth;
    multi_pv = s.multi_pv;
    allowed_root_count = s.allowed_root_count;
    restore_random_state(s.random_state);
}

}  // namespace

// Returns false before any reset when the FEN does not read, so such a position costs nothing and
// adds no nodes.
bool search_bench_position(const char* fen, int depth, int32_t budget, BenchSearch& result, SearchFunction search) {
    // Passed by reference to set_position_from_fen and then to the search as the side to search
    // for.
    bool side = true;
    if (!set_position_from_fen(fen, side)) return false;
    // Each search depends on nothing before it.
    const BoardImage filler = filler_image();
    // Every history slot 1..HISTORY_SIZE gets the same filler image, so no position from the game
    // or an earlier bench search is left in them.
    for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
    for (int p = 0; p <= MAX_PLY; ++p) {
        killer_1[p] = killer_2[p] = Move{};
        killer_score[p] = 0;
    }
    predicted_move = best_move_3 = pv_move_2 = pv_move_3 = Move{};
    capture_bias = 0;
    seed_random(BENCH_SEED);
    // No thinking lines, and a single ranked line; max_depth then caps the iterations at `depth`.
    post_mode = false;
    multi_pv = 1;
    allowed_root_count = 0;
    max_depth = static_cast<int16_t>(depth);

    // Cleared first, so fields the search does not write read as zero.
    result = BenchSearch{};
    search(side, result.move, result.score, budget);
    // The search leaves the root's legal-move count in move_count[1]; zero means the side to move
    // has no move.
    result.has_move = move_count[1] >= 1;
    result.depth = iter_depth;
    // The count is kept in two parts. For example, 23258 hundreds and 55 units give 2325855. The
    // widening cast comes before the multiplication.
    result.nodes = static_cast<int64_t>(node_hundreds) * 100 + node_units;
    return true;
}

BenchTotals run_bench() {
    GameSnapshot game;
    save_game(game);
    CarriedSearchState carried;
    save_search_state(carried);

    BenchTotals totals{0, 0};
    const uint64_t start = tick_count_ms();
    for (int i = 1; i <= BENCH_POSITION_COUNT; ++i) {
        BenchSearch result;
        // With BENCH_UNBOUNDED_CS only BENCH_DEPTH ends each search, so the node total does not
        // depend on machine speed.
        if (search_bench_position(BENCH_POSITIONS[i], BENCH_DEPTH, BENCH_UNBOUNDED_CS, result))
            totals.nodes += result.nodes;
    }
    // The time covers reading each FEN and the resets as well as the searches.
    totals.milliseconds = static_cast<int64_t>(tick_count_ms() - start);

    // Restored in reverse order of saving, after the last search has changed both.
    restore_search_state(carried);
    restore_game(game);
    return totals;
}
