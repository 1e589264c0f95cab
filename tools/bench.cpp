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
// signature is its own. The positions and the way each is searched are the
// library's (game/bench.h), which the engine's own "bench" command runs too.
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
#include <string>
#include <vector>

#include "board/moves.h"
#include "board/search_clock.h"
#include "full_search/full_search.h"
#include "full_search/transposition.h"
#include "game/bench.h"
#include "platform/console.h"
#include "search/root.h"

namespace {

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
    int depth = full ? 10 : BENCH_DEPTH;
    const int deepest = full ? FULL_SEARCH_MAX_DEPTH : 24;
    int32_t time_cs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--time") == 0) {
        timed = true;
        time_cs = std::atoi(argv[2]);
    } else if (argc > 1) {
        depth = std::atoi(argv[1]);
    }
    // A FEN after the depth or the time replaces the fixed set.
    std::vector<const char*> positions(BENCH_POSITIONS + 1, BENCH_POSITIONS + 1 + BENCH_POSITION_COUNT);
    const int fen_arg = timed ? 3 : 2;
    if (argc > fen_arg) positions.assign(1, argv[fen_arg]);
    if ((!timed && (depth < 1 || depth > deepest)) || (timed && time_cs < 1)) {
        std::fprintf(stderr,
                     "usage: bench [--poll] [--full] [DEPTH 1..24 (1..100 with --full) [FEN]] | "
                     "bench [--poll] [--full] --time CS [FEN]\n");
        return 2;
    }

    long long total_nodes = 0;
    double total_seconds = 0;
    std::vector<int> depths;
    int index = 0;
    for (const char* fen : positions) {
        ++index;
        BenchSearch result;
        if (full) clear_full_search();
        const auto start = std::chrono::steady_clock::now();
        if (!search_bench_position(fen, timed ? deepest + 2 : depth, timed ? time_cs : BENCH_UNBOUNDED_CS, result,
                                   full ? full_search_root : search_root)) {
            std::fprintf(stderr, "bench: bad FEN %s\n", fen);
            return 2;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long nodes = result.nodes;
        total_nodes += nodes;
        total_seconds += seconds;
        depths.push_back(result.depth);
        const std::string text = result.has_move ? move_text(result.move) : "none";
        std::printf("%2d %-4s score %6d depth %2d nodes %10lld nps %9.0f  %s\n", index,
                    text.c_str(), result.score, result.depth, nodes, seconds > 0 ? nodes / seconds : 0.0,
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
