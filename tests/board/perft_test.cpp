// Leaf counts of the engine's move tree against the counts in
// tests/data/perft.txt ("FEN ;D1 n ;D2 n ..."), computed by an independent
// rules library with promotions to a queen only (tools/oracle/perft.js). The
// default run walks every count up to LEAF_LIMIT; `perft --suite` walks all
// (build-dir/tools/perft --suite tests/data/perft.txt).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/perft_make.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

// The sanitizer build runs many times slower: there the shallower counts
// suffice to find memory faults, and the normal build checks the rest.
#if defined(__SANITIZE_ADDRESS__)
#define ROOKERY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROOKERY_SANITIZED 1
#endif
#endif
#ifdef ROOKERY_SANITIZED
constexpr uint64_t LEAF_LIMIT = 700'000;
#else
constexpr uint64_t LEAF_LIMIT = 5'000'000;
#endif

}  // namespace

class PerftTest : public EngineTest {};

TEST_F(PerftTest, CountsOfTheDataFile) {
    std::ifstream file(ROOKERY_TEST_DATA "/perft.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string fen;
        std::getline(fields, fen, ';');
        std::string field;
        while (std::getline(fields, field, ';')) {
            int depth = 0;
            unsigned long long expected = 0;
            ASSERT_EQ(std::sscanf(field.c_str(), "D%d %llu", &depth, &expected), 2) << line;
            if (expected > LEAF_LIMIT) continue;
            // The counting generator, then the list generator alone.
            for (const bool lean : {true, false}) {
                set_position(fen);
                budget_cs = 1 << 30;
                lean_generation_enabled = lean;
                EXPECT_EQ(perft(white_to_move, 1, depth), expected)
                    << fen << " depth " << depth << (lean ? "" : " (list generator)");
            }
            lean_generation_enabled = true;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
