/*
 * Holds the search clock and node counters, with two time routines: mark_last_reading stores a
 * time-of-day reading, and update_elapsed_time adds the seconds-and-hundredths gap since that
 * stored reading to elapsed_cs.
 */
#include "board/search_clock.h"

#include "platform/clock.h"

int16_t iter_depth;
bool time_up;
int32_t budget_cs;
int32_t elapsed_cs;
uint16_t clock_hour, clock_min, clock_sec, clock_hsec;
uint16_t last_hour, last_min, last_sec, last_hsec;
int32_t node_units;
int32_t node_hundreds;
void (*clock_check_hook)() = nullptr;
int64_t node_limit = 0;
bool node_limit_reached = false;
int32_t node_check_units = 99;

void start_node_count() {
    node_units = 0;
    node_hundreds = 0;
    node_limit_reached = false;
    // A limit of 40 aims the check at node_units 39, while no limit or one of 100 and up keeps 99.
    node_check_units = node_limit > 0 && node_limit < 100 ? static_cast<int32_t>(node_limit - 1) : 99;
}

void set_node_limit(int64_t limit) {
    node_limit = limit > 0 ? limit : 0;
    node_check_units = 99;
}

void update_elapsed_time() {
    const ClockReading now = read_clock();
    clock_hour = now.hour;
    clock_min = now.min;
    clock_sec = now.sec;
    clock_hsec = now.hsec;
    // The seconds wrapped past a minute boundary.
    if (clock_sec < last_sec) clock_sec = static_cast<uint16_t>(clock_sec + 60);
    const int32_t now_cs = static_cast<int32_t>(clock_sec) * 100 + clock_hsec;
    const int32_t last_cs = static_cast<int32_t>(last_sec) * 100 + last_hsec;
    // Example: last 58.90 s and now 2.10 s, so sec becomes 62 and 6210 minus 5890 adds 320 cs; the
    // sum is widened to 64 bits first.
    elapsed_cs = static_cast<int32_t>(static_cast<int64_t>(elapsed_cs) + now_cs - last_cs);
}

void mark_last_reading() {
    const ClockReading now = read_clock();
    last_hour = now.hour;
    last_min = now.min;
    last_sec = now.sec;
    last_hsec = now.hsec;
}
