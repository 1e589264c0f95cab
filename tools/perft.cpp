// perft FEN DEPTH [--divide] [--list]: counts the leaf positions of the legal
// move tree with the engine's generator (promotions to a queen only, as it
// generates them) and prints the count and the speed. The moves are generated
// as the search generates them: the last ply counted without a list, the
// plies before it completed into whole lists from the same counting; --list
// builds every list with the list generator instead (the plain path, for
// comparison).
// perft --suite FILE [MAX_LEAVES]: checks every count of a file of lines
// "FEN ;D1 n ;D2 n ..." (tests/data/perft.txt), up to MAX_LEAVES if given;
// exit status 1 when a count differs.
//
// The moves are made on the board as the game makes them.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "board/perft_make.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run_suite(const char* path, unsigned long long max_leaves) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "perft: cannot read %s\n", path);
        return 2;
    }
    budget_cs = 1 << 30;
    iter_depth = 1;
    int failures = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string fen;
        std::getline(fields, fen, ';');
        while (!fen.empty() && fen.back() == ' ') fen.pop_back();
        std::string field;
        while (std::getline(fields, field, ';')) {
            int depth = 0;
            unsigned long long expected = 0;
            if (std::sscanf(field.c_str(), "D%d %llu", &depth, &expected) != 2) continue;
            if (max_leaves > 0 && expected > max_leaves) continue;
            bool side = true;
            if (!set_position_from_fen(fen, side)) {
                std::printf("FAIL  bad FEN %s\n", fen.c_str());
                ++failures;
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            const uint64_t count = perft(side, 1, depth);
            const double seconds = seconds_since(start);
            const bool ok = count == expected;
            failures += ok ? 0 : 1;
            std::printf("%s  D%d %llu (expected %llu) %.3f s  %s\n", ok ? "ok  " : "FAIL", depth,
                        static_cast<unsigned long long>(count), expected, seconds, fen.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("%s\n", failures == 0 ? "all counts match" : "COUNTS DIFFER");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--suite") == 0)
        return run_suite(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: perft FEN DEPTH [--divide] [--list] | perft --suite FILE [MAX_LEAVES]\n");
        return 2;
    }
    bool side = true;
    if (!set_position_from_fen(argv[1], side)) {
        std::fprintf(stderr, "perft: not a usable FEN: %s\n", argv[1]);
        return 2;
    }
    const int depth = std::atoi(argv[2]);
    if (depth < 1 || depth > MAX_PLY - 1) {
        std::fprintf(stderr, "perft: depth must be 1..%d\n", MAX_PLY - 1);
        return 2;
    }
    bool divide = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--divide") == 0) {
            divide = true;
        } else if (std::strcmp(argv[i], "--list") == 0) {
            lean_generation_enabled = false;
        } else {
            std::fprintf(stderr, "perft: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    budget_cs = 1 << 30;  // the clock check never stops a count
    iter_depth = 1;

    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    if (divide) {
        generate_legal_moves(side, 1);
        const int n = move_count[1];
        for (int i = 1; i <= n; ++i) {
            const Move m = move_list[1][i];
            PerftUndo undo;
            perft_make(m, 1, undo);
            const uint64_t count = depth == 1 ? 1 : perft(!side, 2, depth - 1);
            perft_unmake(m, undo);
            std::printf("%c%d%c%d: %llu\n", m.from_file + 96, m.from_rank, m.to_file + 96, m.to_rank,
                        static_cast<unsigned long long>(count));
            total += count;
        }
    } else {
        total = perft(side, 1, depth);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
    std::printf("time %.3f s, %.0f leaf positions per second\n", seconds,
                seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    return 0;
}
