// perft FEN DEPTH [--divide]: counts the leaf positions of the legal move tree
// with the engine's generator (promotions to a queen only, as it generates
// them) and prints the count and the speed.
//
// The moves are made on the board as the game makes them; the count at the
// last ply is read from the generated list.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "perft_make.h"

namespace {

uint64_t PERFT(bool side, int ply, int depth) {
    SEARCHLEGMVS(side, static_cast<int16_t>(ply));
    const int n = move_count[ply];
    if (n < 1) return 0;
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        perft_undo undo;
        PERFT_MAKE(move_list[ply][i], ply, undo);
        total += PERFT(!side, ply + 1, depth - 1);
        PERFT_UNMAKE(move_list[ply][i], undo);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: perft FEN DEPTH [--divide]\n");
        return 2;
    }
    bool side = true;
    if (!SET_FEN(argv[1], side)) {
        std::fprintf(stderr, "perft: not a usable FEN: %s\n", argv[1]);
        return 2;
    }
    const int depth = std::atoi(argv[2]);
    if (depth < 1 || depth > MAX_PLY - 1) {
        std::fprintf(stderr, "perft: depth must be 1..%d\n", MAX_PLY - 1);
        return 2;
    }
    const bool divide = argc > 3 && std::strcmp(argv[3], "--divide") == 0;
    budget_cs = 1 << 30;  // the clock check never stops a count
    iter_depth = 1;

    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    if (divide) {
        SEARCHLEGMVS(side, 1);
        const int n = move_count[1];
        for (int i = 1; i <= n; ++i) {
            const movetype m = move_list[1][i];
            perft_undo undo;
            PERFT_MAKE(m, 1, undo);
            const uint64_t count = depth == 1 ? 1 : PERFT(!side, 2, depth - 1);
            PERFT_UNMAKE(m, undo);
            std::printf("%c%d%c%d: %llu\n", m.from_file + 96, m.from_rank, m.to_file + 96, m.to_rank,
                        static_cast<unsigned long long>(count));
            total += count;
        }
    } else {
        total = PERFT(side, 1, depth);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
    std::printf("time %.3f s, %.0f leaf positions per second\n", seconds,
                seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    return 0;
}
