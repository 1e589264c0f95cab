// generator_walk STARTS DEPTH [SEED]: the counting generator against the
// list generator at every node of the trees below STARTS seeded random
// positions (random games from the initial position and from tricky
// starts), DEPTH plies deep (one more where the side to move has at most 12
// moves), with the counting generator's per-ply state kept between calls as
// the search keeps it (tools/generator_walk.h). Prints the figures (starts,
// nodes compared, reply counts asked, seconds) or the first difference;
// exit status 1 when one is found.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator_walk.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: generator_walk STARTS DEPTH [SEED]\n", stderr);
        return 2;
    }
    const int starts = std::atoi(argv[1]);
    const int depth = std::atoi(argv[2]);
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (starts < 1 || depth < 0 || depth > 6) {
        std::fputs("generator_walk: STARTS >= 1, DEPTH 0..6\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    generator_walk::WalkFigures figures;
    std::string failed_start;
    const bool same = generator_walk::walk_random_starts(seed, starts, depth, figures, &failed_start);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!same) std::printf("DIFFERS: %s\n  from %s\n", figures.difference.c_str(), failed_start.c_str());
    std::printf("generator walk: %d starts, depth %d, seed %llu: %llu nodes compared, %llu reply counts asked, "
                "%.1f s%s\n",
                starts, depth, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(figures.positions),
                static_cast<unsigned long long>(figures.queries), seconds, same ? "" : ", DIFFERENCE FOUND");
    return same ? 0 : 1;
}
