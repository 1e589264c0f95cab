// bench [--poll] [--full] [DEPTH [FEN]] | bench [--poll] [--full] --time CS [FEN]
//
// Searches a fixed set of positions with search_root (with --full, the full
// search, its table and orderings emptied before each position) and prints, per position and
// in total, the generator calls (the node count) and the speed.
//
// bench [DEPTH]: every position is searched to DEPTH iterations (default 4)
// with an unbounded budget and the random generator seeded to a fixed value,
// so the total node count is the search's signature: identical on every run,
// changed only by a change of the search's behaviour. The last line is
// "bench: N nodes". The full search's depths go to 100 (default 10); its
// signature is its own.
//
// bench --time CS: every position is searched with a budget of CS
// centiseconds and no depth bound; prints the depth each search reached.
//
// --poll: the same searches while the console is asked at every clock check
// whether input is waiting, as the UCI mode does while it thinks (run it with
// standard input an open, silent pipe, such as `sleep 60 | bench --poll`). The
// node count stays the same; the speed shows what the polling costs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "full_search/full_search.h"
#include "full_search/transposition.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/root.h"
#include "search/state.h"

namespace {

constexpr uint64_t BENCH_SEED = 20240611;
constexpr int32_t UNBOUNDED_CS = 100000000;  // more than 11 days

const char* const POSITIONS[] = {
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

// The state a search inherits from earlier searches, set to fixed values so
// that each position's search depends on nothing before it.
void prepare(const char* fen, bool& side) {
    if (!set_position_from_fen(fen, side)) {
        std::fprintf(stderr, "bench: bad FEN %s\n", fen);
        std::exit(2);
    }
    const BoardImage filler = filler_image();
    for (int j = 1; j <= HISTORY_SIZE; ++j) history[j] = opponent_history[j] = filler;
    for (int p = 0; p <= MAX_PLY; ++p) {
        killer_1[p] = killer_2[p] = Move{};
        killer_score[p] = 0;
    }
    predicted_move = best_move_3 = pv_move_2 = pv_move_3 = Move{};
    capture_bias = 0;
    seed_random(BENCH_SEED);
}

// The console poll of the UCI mode's clock check, without reading anything.
void poll_console() { (void)input_waiting(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--poll") == 0) {
        clock_check_hook = poll_console;
        --argc;
        ++argv;
    }
    bool full = false;
    if (argc > 1 && std::strcmp(argv[1], "--full") == 0) {
        full = true;
        full_search::allocate_table(full_search::table_megabytes);
        --argc;
        ++argv;
    }
    bool timed = false;
    int depth = full ? 10 : 4;
    const int deepest = full ? FULL_SEARCH_MAX_DEPTH : 24;
    int32_t time_cs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--time") == 0) {
        timed = true;
        time_cs = std::atoi(argv[2]);
    } else if (argc > 1) {
        depth = std::atoi(argv[1]);
    }
    // A FEN after the depth or the time replaces the fixed set.
    std::vector<const char*> positions(std::begin(POSITIONS), std::end(POSITIONS));
    const int fen_arg = timed ? 3 : 2;
    if (argc > fen_arg) positions.assign(1, argv[fen_arg]);
    if ((!timed && (depth < 1 || depth > deepest)) || (timed && time_cs < 1)) {
        std::fprintf(stderr,
                     "usage: bench [--poll] [--full] [DEPTH 1..24 (1..100 with --full) [FEN]] | "
                     "bench [--poll] [--full] --time CS [FEN]\n");
        return 2;
    }
    post_mode = false;

    long long total_nodes = 0;
    double total_seconds = 0;
    std::vector<int> depths;
    int index = 0;
    for (const char* fen : positions) {
        ++index;
        bool side = true;
        prepare(fen, side);
        max_depth = static_cast<int16_t>(timed ? deepest + 2 : depth);
        Move move{};
        int16_t score = 0;
        if (full) clear_full_search();
        const auto start = std::chrono::steady_clock::now();
        (full ? full_search_root : search_root)(side, move, score, timed ? time_cs : UNBOUNDED_CS);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long nodes = static_cast<long long>(node_hundreds) * 100 + node_units;
        total_nodes += nodes;
        total_seconds += seconds;
        depths.push_back(iter_depth);
        const std::string text = move_count[1] < 1 ? "none" : move_text(move);
        std::printf("%2d %-4s score %6d depth %2d nodes %10lld nps %9.0f  %s\n", index,
                    text.c_str(), score, iter_depth, nodes, seconds > 0 ? nodes / seconds : 0.0,
                    fen);
    }
    std::printf("total: %lld nodes in %.3f s, %.0f nodes per second\n", total_nodes, total_seconds,
                total_seconds > 0 ? total_nodes / total_seconds : 0.0);
    if (timed) {
        std::vector<int> sorted = depths;
        std::sort(sorted.begin(), sorted.end());
        std::printf("depth in %d cs: min %d, median %d, max %d\n", time_cs, sorted.front(),
                    sorted[sorted.size() / 2], sorted.back());
    } else {
        std::printf("bench: %lld nodes\n", total_nodes);
    }
    return 0;
}
