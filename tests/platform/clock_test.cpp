#include "platform/clock.h"

#include "board/search_clock.h"
#include "support/engine_test.h"

namespace {

// The reading the fed clock gives next.
ClockReading fed_reading;
ClockReading fed_clock() { return fed_reading; }

class ClockTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        set_clock_source(fed_clock);
    }
    // Takes `from` as the last reading and `to` as the next one; returns the
    // centiseconds the accounting adds.
    static int32_t account(ClockReading from, ClockReading to) {
        fed_reading = from;
        mark_last_reading();
        fed_reading = to;
        elapsed_cs = 0;
        update_elapsed_time();
        return elapsed_cs;
    }
};

TEST_F(ClockTest, AccountingCountsOnlySecondsAndHundredths) {
    struct Case {
        ClockReading from, to;
        int32_t added;
    };
    const Case cases[] = {
        // Across a minute boundary: the seconds wrap from 59 to 0.
        {{10, 15, 59, 90}, {10, 16, 0, 40}, 50},
        // 70 seconds apart: the whole minute is lost.
        {{10, 15, 20, 0}, {10, 16, 30, 0}, 1000},
        // The same hundredth.
        {{10, 15, 20, 37}, {10, 15, 20, 37}, 0},
        {{10, 15, 20, 37}, {10, 15, 21, 2}, 65},
        // Across midnight.
        {{23, 59, 59, 99}, {0, 0, 0, 1}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(account(c.from, c.to), c.added) << c.from.sec << "." << c.from.hsec;
}

TEST_F(ClockTest, AccountingAddsToElapsedAndKeepsTheLastReading) {
    fed_reading = {10, 15, 59, 90};
    mark_last_reading();
    EXPECT_EQ(last_hour, 10);
    EXPECT_EQ(last_min, 15);
    EXPECT_EQ(last_sec, 59);
    EXPECT_EQ(last_hsec, 90);
    elapsed_cs = 7;
    fed_reading = {10, 16, 0, 40};
    update_elapsed_time();
    EXPECT_EQ(elapsed_cs, 57);
    EXPECT_EQ(clock_hour, 10);
    EXPECT_EQ(clock_min, 16);
    EXPECT_EQ(clock_sec, 60);  // raised past the wrap
    EXPECT_EQ(clock_hsec, 40);
    // The last reading has not moved: a second accounting counts again from it.
    EXPECT_EQ(last_sec, 59);
    update_elapsed_time();
    EXPECT_EQ(elapsed_cs, 107);
}

TEST_F(ClockTest, MonotonicReadingIsAValidTimeOfDay) {
    set_clock_source(nullptr);
    const ClockReading r = read_clock();
    EXPECT_LT(r.hour, 24);
    EXPECT_LT(r.min, 60);
    EXPECT_LT(r.sec, 60);
    EXPECT_LT(r.hsec, 100);
}

}  // namespace
