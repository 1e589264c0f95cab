// The go command's words and the budgets the engine's time rules give them.

#include "uci/go_limits.h"

#include <gtest/gtest.h>

namespace {

struct BudgetCase {
    const char* go;
    bool white;
    int32_t budget_cs;
};

// Times in the go line are milliseconds, budgets centiseconds.
const BudgetCase BUDGETS[] = {
    // A 36th of the clock plus five sixths of the increment.
    {"wtime 60000 btime 60000", true, 166},
    {"wtime 60000 btime 30000", false, 83},
    {"wtime 10000 btime 10000 winc 100 binc 100", true, 27 + 8},
    // The cap: a third of the remaining time, whatever the increment.
    {"wtime 300 winc 100", true, 8},
    {"wtime 100 winc 2000", true, 3},
    {"wtime 10000 movestogo 1", true, 333},
    // Moves to go: the time divided by them, less a twentieth.
    {"wtime 30000 btime 30000 movestogo 40", true, 75 - 3},
    {"btime 30000 movestogo 40 binc 600", false, 75 - 3 + 50},
    // Little left: the smallest budget; under 30 ms, or less than nothing:
    // a budget spent from the start.
    {"wtime 50", true, 1},
    {"wtime 30 winc 1000", true, 1},
    {"wtime 29 winc 1000", true, -1},
    {"wtime 0 btime 60000", true, -1},
    {"wtime -500", true, -1},
    // movetime is no budget of the search (the front-end stops it); a clock
    // given with it still limits the budget.
    {"movetime 1000", true, UNBOUNDED_BUDGET_CS},
    {"movetime 30", true, UNBOUNDED_BUDGET_CS},
    {"movetime 5000 wtime 3000", true, 8},
    // No time limit.
    {"depth 5", true, UNBOUNDED_BUDGET_CS},
    {"nodes 20000", true, UNBOUNDED_BUDGET_CS},
    {"mate 2", true, UNBOUNDED_BUDGET_CS},
    {"infinite wtime 1000", true, UNBOUNDED_BUDGET_CS},
    {"ponder wtime 60000 btime 60000", true, UNBOUNDED_BUDGET_CS},
    // The opponent's clock alone is no limit for the side to move.
    {"", true, 100},
    {"btime 60000", true, 100},
    // A fraction of a millisecond is dropped.
    {"wtime 10700.5 btime 10800.25", true, 29},
    // Huge numbers neither overflow nor run past the unbounded budget.
    {"wtime 99999999999999999999", true, 5965232},
};

TEST(GoLimitsTest, Budgets) {
    for (const BudgetCase& c : BUDGETS)
        EXPECT_EQ(search_budget_cs(read_go_limits(c.go), c.white), c.budget_cs) << "go " << c.go;
}

// movetime less the margin, never below 0.
TEST(GoLimitsTest, MoveTime) {
    const struct {
        const char* go;
        int64_t limit_ms;
    } cases[] = {{"movetime 1000", 1000 - MOVE_TIME_MARGIN_MS}, {"movetime 100 wtime 5000", 100 - MOVE_TIME_MARGIN_MS},
                 {"movetime 3", 0}, {"movetime 0", 0}, {"wtime 1000", NO_TIME}, {"movetime -4", NO_TIME}};
    for (const auto& c : cases) EXPECT_EQ(move_time_limit_ms(read_go_limits(c.go)), c.limit_ms) << c.go;
}

// Each bad pair is noted with its value (empty when the keyword has none)
// and left out; the rest of the line still counts.
TEST(GoLimitsTest, BadValues) {
    const struct {
        const char* go;
        const char* bad;  // "word=value;" for each pair left out
    } cases[] = {
        {"depth abc", "depth=abc;"},
        {"depth -3 nodes -1 mate 0 movestogo 0", "depth=-3;nodes=-1;mate=0;movestogo=0;"},
        {"wtime abc btime abc", "wtime=abc;btime=abc;"},
        {"depth", "depth=;"},
        {"depth infinite", "depth=;"},
        {"winc -1 binc 1e3 movetime -5", "winc=-1;binc=1e3;movetime=-5;"},
        {"wtime -500 winc 0 movetime 0 depth 1 nodes 1 mate 1 movestogo 1", ""},
    };
    for (const auto& c : cases) {
        const GoLimits limits = read_go_limits(c.go);
        std::string bad;
        for (int k = 0; k < limits.bad_value_count; ++k) {
            bad.append(limits.bad_values[k].word);
            bad += '=';
            bad.append(limits.bad_values[k].value);
            bad += ';';
        }
        EXPECT_EQ(bad, c.bad) << c.go;
    }
    const GoLimits kept = read_go_limits("depth x infinite nodes 5");
    EXPECT_EQ(kept.depth, 0);
    EXPECT_TRUE(kept.infinite);
    EXPECT_EQ(kept.nodes, 5);
    // At most MAX_BAD_GO_VALUES are kept, and no more is written.
    std::string many;
    for (int k = 0; k < MAX_BAD_GO_VALUES + 5; ++k) many += "depth x ";
    EXPECT_EQ(read_go_limits(many).bad_value_count, MAX_BAD_GO_VALUES);
}

TEST(GoLimitsTest, Words) {
    const GoLimits all = read_go_limits("wtime 1 btime 2 winc 3 binc 4 movestogo 5 movetime 6 depth 7 nodes 8 mate 9");
    EXPECT_EQ(all.white_time_ms, 1);
    EXPECT_EQ(all.black_time_ms, 2);
    EXPECT_EQ(all.white_increment_ms, 3);
    EXPECT_EQ(all.black_increment_ms, 4);
    EXPECT_EQ(all.moves_to_go, 5);
    EXPECT_EQ(all.move_time_ms, 6);
    EXPECT_EQ(all.depth, 7);
    EXPECT_EQ(all.nodes, 8);
    EXPECT_EQ(all.mate, 9);
    EXPECT_FALSE(all.infinite || all.ponder || all.search_moves);

    // searchmoves swallows its moves up to the next keyword.
    const GoLimits moves = read_go_limits("searchmoves e2e4 d2d4\tdepth 3 infinite");
    EXPECT_TRUE(moves.search_moves);
    EXPECT_EQ(moves.search_move_words, "e2e4 d2d4");
    EXPECT_EQ(read_go_limits("depth 2 searchmoves  a2a3\t").search_move_words, "a2a3");
    EXPECT_EQ(read_go_limits("searchmoves").search_move_words, "");
    EXPECT_EQ(moves.depth, 3);
    EXPECT_TRUE(moves.infinite);

    // A value that is no number leaves its field absent.
    const GoLimits bad = read_go_limits("wtime abc depth x4 nodes 12 ponder movetime 1. btime .5 winc 1.x");
    EXPECT_EQ(bad.white_time_ms, NO_TIME);
    EXPECT_EQ(bad.depth, 0);
    EXPECT_EQ(bad.nodes, 12);
    EXPECT_TRUE(bad.ponder);
    EXPECT_EQ(bad.move_time_ms, NO_TIME);
    EXPECT_EQ(bad.black_time_ms, NO_TIME);
    EXPECT_EQ(bad.white_increment_ms, 0);
}

}  // namespace
