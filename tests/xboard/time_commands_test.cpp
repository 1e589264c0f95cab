/*
 * Tests how time and depth commands turn their text into the engine's clock, per-move budget and
 * depth, and how the clock is charged across searches. Each case stores a command line in the
 * shared input line and calls its handler. It then reads the globals that the handler and the
 * search-side calls set_budget_before_search and charge_clock_after_search leave behind. The
 * budget must be set before the search and the clock charged after it, and the tests call them in
 * that order.
 */
#include "game/time_control.h"
#include "search/root.h"
#include "xboard/input_line.h"
#include "xboard/time_commands.h"

#include <climits>
#include <cstdint>
#include <string>

#include "board/search_clock.h"
#include "game/book.h"
#include "game/new_game.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

class TimeControlTest : public EngineTest {
protected:
    // Every test starts from the same globals, so a value left by an earlier test cannot decide a
    // later one.
    void SetUp() override {
        EngineTest::SetUp();
        // The settings as start-up leaves them.
        move_budget_cs = 100;
        max_depth = 26;
        base_time_cs = 0;
    }

    // Handlers take no argument and read the global input line, so the line has to be stored
    // before the call.
    static void run(void (*handler)(), const std::string& line) {
        input_line = line;
        handler();
    }
};

TEST_F(TimeControlTest, ConvertsTheWholeTextOrGivesZero) {
    struct Conversion {
        const char* text;
        int32_t value;
    };
    const Conversion cases[] = {
        {"5", 5},
        {" 5", 5},
        {"\t+5", 5},
        {"-7", -7},
        {"  \t 007", 7},
        {"5 ", 0},  // a trailing blank spoils the number
        {"5x", 0},
        {"1 2", 0},
        {"x", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"-", 0},
        {"+-5", 0},
        {"$1F", 31},
        {"0x1f", 31},
        {"-$10", -16},
        {"$", 0},
        {"0x", 0},
        {"$1G", 0},
        {"%101", 5},
        {"%102", 0},
        {"&17", 15},
        {"&8", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", 0},
    };
    // The text is printed in quotes, so a case that differs only by blanks still shows which one
    // failed.
    for (const Conversion& c : cases) EXPECT_EQ(convert_number(c.text), c.value) << '"' << c.text << '"';

    // A 16-bit variable keeps the low 16 bits.
    int16_t narrow = static_cast<int16_t>(convert_number("70000"));
    // 70000 is 65536 + 4464, so the cast keeps 4464; 65535 is all ones in 16 bits and so reads -1.
    EXPECT_EQ(narrow, 4464);
    narrow = static_cast<int16_t>(convert_number("65535"));
    EXPECT_EQ(narrow, -1);
}

TEST_F(TimeControlTest, SdAndStTakeTheRestOfTheLine) {
    // The budget is the seconds in centiseconds less 5: "st 10" gives 1000 - 5 = 995, and
    // unreadable text ("x", or a trailing blank) converts to 0 and gives -5.
    run(handle_st_command, "st 10");
    EXPECT_EQ(move_budget_cs, 995);
    run(handle_st_command, "st 1");
    EXPECT_EQ(move_budget_cs, 95);
    run(handle_st_command, "st x");
    EXPECT_EQ(move_budget_cs, -5);
    run(handle_st_command, "st 10 ");
    EXPECT_EQ(move_budget_cs, -5);
    // A huge count wraps in 32 bits.
    run(handle_st_command, "st 2147483647");
    // The product is formed in 64 bits here only to state the expected wrapped 32-bit value.
    EXPECT_EQ(move_budget_cs, static_cast<int32_t>(int64_t{2147483647} * 100 - 5));
    EXPECT_EQ(time_left_cs, 0);

    run(handle_sd_command, "sd 4");
    EXPECT_EQ(max_depth, 4);
    run(handle_sd_command, "sd x");
    EXPECT_EQ(max_depth, 0);
    run(handle_sd_command, "sd 70000");
    // The depth is narrowed to 16 bits, so 70000 keeps 4464, as in the conversion test.
    EXPECT_EQ(max_depth, 4464);
}

TEST_F(TimeControlTest, LevelLines) {
    struct LevelCase {
        const char* line;
        int16_t moves;
        int32_t base;
        int16_t increment;
        int32_t budget;  // from 100 before the line
        int32_t clock;   // time_left_cs and base_time_cs after it
    };
    const LevelCase cases[] = {
        {"level 40 5 0", 40, 30000, 0, 713, 0},
        {"level 0 2 12", 0, 12000, 1200, 100, 12000},
        {"level 0 5:30 0", 0, 33000, 0, 100, 33000},
        {"level 0 0:30 2", 0, 3000, 200, 100, 3000},
        {"level 40 0:30 0", 40, 3000, 0, 72, 0},
        {"level 1 1 0", 1, 6000, 0, 5700, 0},
        {"level -3 2 0", -3, 12000, 0, 100, 0},
        // The increment is kept in 16 bits: 400 s is 40000 cs.
        {"level 0 1 400", 0, 6000, static_cast<int16_t>(40000), 100, 6000},
        // Lines cut short: a missing field counts 0.
        {"level", 0, 0, 0, 100, 0},
        {"level ", 0, 0, 0, 100, 0},
        {"level 40", 40, 0, 0, 0, 0},
        {"level 40 ", 40, 0, 0, 0, 0},
        {"level 40 5", 40, 30000, 0, 713, 0},
        {"level 0 5:30", 0, 33000, 0, 100, 33000},
        {"level 0 5:", 0, 0, 0, 100, 0},  // a malformed base reads 0
        // Bases under a minute and with seconds, fractional increments.
        {"level 0 0:10 0.1", 0, 1000, 10, 100, 1000},
        {"level 0 1:30 0", 0, 9000, 0, 100, 9000},
        {"level 0 2 0.5", 0, 12000, 50, 100, 12000},
        {"level 40 1:05 0", 40, 6500, 0, 154, 0},
        {"level 0 0:10 0.1.2", 0, 1000, 0, 100, 1000},
        {"level 0 1:75 0.5", 0, 0, 50, 100, 0},
    };
    for (const LevelCase& c : cases) {
        move_budget_cs = 100;
        // Seeding both clocks with 777 makes a case that failed to set them show up as a mismatch.
        time_left_cs = base_time_cs = 777;
        run(handle_level_command, c.line);
        EXPECT_EQ(level_moves, c.moves) << c.line;
        EXPECT_EQ(level_base_cs, c.base) << c.line;
        EXPECT_EQ(increment_cs, c.increment) << c.line;
        EXPECT_EQ(move_budget_cs, c.budget) << c.line;
        EXPECT_EQ(time_left_cs, c.clock) << c.line;
        EXPECT_EQ(base_time_cs, c.clock) << c.line;
    }
}

TEST_F(TimeControlTest, RunningClockSetsTheBudgetAndIsDebitedAfterTheSearch) {
    run(handle_level_command, "level 0 2 12");
    set_budget_before_search();
    // The budget is a 36th of the time left plus five sixths of the increment: 12000 / 36 = 333
    // and 1200 * 5 / 6 = 1000, giving 1333.
    EXPECT_EQ(move_budget_cs, 12000 / 36 + 6000 / 6);  // 1333
    elapsed_cs = 1000;
    charge_clock_after_search();
    // Charging subtracts the elapsed time and adds the increment: 12000 - 1000 + 1200 = 12200.
    EXPECT_EQ(time_left_cs, 12200);

    // "st" while the clock runs is overwritten before the next search.
    run(handle_st_command, "st 5");
    EXPECT_EQ(move_budget_cs, 495);
    set_budget_before_search();
    // The running clock replaces the budget that "st 5" set: 12200 / 36 + 1000 = 1338.
    EXPECT_EQ(move_budget_cs, 12200 / 36 + 1000);

    // Debits that take the clock to 0 or below stop it; the last budget stays.
    elapsed_cs = 13500;
    charge_clock_after_search();
    // 12200 - 13500 + 1200 = -100, so the clock has run out.
    EXPECT_EQ(time_left_cs, 12200 - 13500 + 1200);
    set_budget_before_search();
    EXPECT_EQ(move_budget_cs, 12200 / 36 + 1000);
    charge_clock_after_search();
    // With the clock at or below 0, neither the budget nor a further charge changes anything.
    EXPECT_EQ(time_left_cs, -100);
}

TEST_F(TimeControlTest, ClockOfSecondsRunsWithFractionalIncrement) {
    run(handle_level_command, "level 0 0:10 0.1");
    set_budget_before_search();
    // 1000 / 36 = 27 and 10 * 5 / 6 = 8, giving 35.
    EXPECT_EQ(move_budget_cs, 1000 / 36 + 10 * 5 / 6);  // 35
    elapsed_cs = 30;
    charge_clock_after_search();
    EXPECT_EQ(time_left_cs, 1000 - 30 + 10);
}

// Seconds and fractions are read only in their exact forms; every other text
// with ":" or "." is malformed and reads 0, and a field without them is read
// as a whole number exactly as before (a sign, blanks and "$" included).
TEST_F(TimeControlTest, TimeFieldsInCentiseconds) {
    struct Field {
        const char* text;
        int32_t cs;
    };
    const Field bases[] = {
        {"0:10", 1000},  {"1:30", 9000},     {"1:5", 6500},       {"0:00", 0},
        {"\t2:59", 17900}, {"5", 30000},     {"-1", -6000},       {"$A", 60000},
        {"1:", 0},       {":30", 0},         {"1:75", 0},         {"1:60", 0},
        {"1:030", 0},    {"-1:30", 0},       {"+1:30", 0},        {"1:-3", 0},
        {"1:3a", 0},     {"x:30", 0},        {"1:30:00", 0},      {"0x1:30", 0},
        {"1:30 ", 0},    {"99999999999:00", 0}, {"1.5", 0},       {"", 0},
    };
    // "1:5" reads as 1 minute 5 seconds (6500), and "$A" reads as 10 minutes (60000) by the
    // whole-number rule.
    for (const Field& f : bases) EXPECT_EQ(convert_base_cs(f.text), f.cs) << '"' << f.text << '"';
    // Increments truncate past hundredths: "0.125" gives 12 and "1.999" gives 199.
    const Field increments[] = {
        {"0.1", 10},     {"0.05", 5},        {"2.50", 250},       {"0.125", 12},
        {"1.999", 199},  {" 0.5", 50},       {"12", 1200},        {"-2", -200},
        {"400.5", 40050}, {"0.1.2", 0},      {"-0.5", 0},         {"+0.5", 0},
        {".5", 0},       {"1.", 0},          {"0.5s", 0},         {"0.5 ", 0},
        {"1.5 3", 0},    {"0.1234x", 0},     {"1:30", 0},         {"0x1.5", 0},
    };
    for (const Field& f : increments)
        EXPECT_EQ(convert_increment_cs(f.text), f.cs) << '"' << f.text << '"';
}

TEST_F(TimeControlTest, ClockOffLeavesBudgetAndClockAlone) {
    run(handle_level_command, "level 40 5 0");
    set_budget_before_search();
    // With a move count of 40 the clock stays off, and the budget is 713 for a 5-minute base.
    EXPECT_EQ(move_budget_cs, 713);
    elapsed_cs = 700;
    charge_clock_after_search();
    EXPECT_EQ(time_left_cs, 0);

    // A malformed base reads 0: the clock stays off, the increment is stored.
    run(handle_level_command, "level 0 :30 2");
    set_budget_before_search();
    charge_clock_after_search();
    EXPECT_EQ(move_budget_cs, 713);
    EXPECT_EQ(time_left_cs, 0);
    EXPECT_EQ(increment_cs, 200);
}

TEST_F(TimeControlTest, NewGameRestartsTheClockAndKeepsTheSettings) {
    // The book must exist before start_new_game and is released at the end of the test.
    create_book();  // a new game reshuffles the book
    run(handle_level_command, "level 0 2 12");
    run(handle_sd_command, "sd 7");
    set_budget_before_search();
    elapsed_cs = 1000;
    charge_clock_after_search();
    ASSERT_EQ(time_left_cs, 12200);

    start_new_game();
    // A new game resets the time left to the base, rebuilds the budget from it (1333 again), and
    // leaves the increment and depth as they were.
    EXPECT_EQ(time_left_cs, 12000);
    EXPECT_EQ(base_time_cs, 12000);
    EXPECT_EQ(move_budget_cs, 1333);
    EXPECT_EQ(increment_cs, 1200);
    EXPECT_EQ(max_depth, 7);
    release_book();
}

TEST_F(TimeControlTest, EngineTakesEveryFormOfTimeLineSilently) {
    // The engine should print nothing for any of these lines and should exit with status 0 on
    // quit.
    int status = -1;
    EXPECT_EQ(run_engine("level\nlevel 40\nlevel 40 5\nlevel 0 5:\nlevel 0 2 12\nlevel 0 0:10 0.1\nlevel 0 1: 0.1.2\nst x\nsd x\nst 5 \nquit\n",
                         &status),
              "");
    EXPECT_EQ(status, 0);
}

}  // namespace
