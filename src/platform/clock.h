// Clock: the time of day as the search's time accounting reads it.
#pragma once

#include <cstdint>

struct ClockReading {
    uint16_t hour;
    uint16_t min;
    uint16_t sec;
    uint16_t hsec;  // hundredths of a second
};

// The current reading. By default taken from a monotonic clock, so that a
// change of the system time cannot disturb a search.
ClockReading read_clock();

// Test seam: every read_clock returns source() instead; null restores the
// monotonic clock.
using ClockSource = ClockReading (*)();
void set_clock_source(ClockSource source);

// Milliseconds of the monotonic clock, for seeding and for tools.
uint64_t tick_count_ms();
