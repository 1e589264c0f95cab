// Clock: the time of day as the search's time accounting reads it.
#pragma once

#include <cstdint>

struct clock_reading {
    uint16_t hour;
    uint16_t min;
    uint16_t sec;
    uint16_t hsec;  // hundredths of a second
};

// The current reading. By default taken from a monotonic clock, so that a
// change of the system time cannot disturb a search.
clock_reading READ_CLOCK();

// Test seam: every READ_CLOCK returns source() instead; null restores the
// monotonic clock.
using clock_source = clock_reading (*)();
void SET_CLOCK_SOURCE(clock_source source);

// Milliseconds of the monotonic clock, for seeding and for tools.
uint64_t TICK_COUNT_MS();
