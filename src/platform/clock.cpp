/*
 * Serves time-of-day readings built from a monotonic millisecond count, unless a test has
 * installed a replacement source.
 */
#include "platform/clock.h"

#include <chrono>

namespace {
ClockSource current_source = nullptr;
}

uint64_t tick_count_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ClockReading read_clock() {
    if (current_source != nullptr) return current_source();
    uint64_t ms = tick_count_ms();
    ClockReading r;
    // Each field wraps within its unit: 3723450 ms gives 1 h 2 min 3 s 45 hsec, and hours wrap at
    // 24.
    r.hsec = static_cast<uint16_t>((ms / 10) % 100);
    r.sec = static_cast<uint16_t>((ms / 1000) % 60);
    r.min = static_cast<uint16_t>((ms / 60000) % 60);
    r.hour = static_cast<uint16_t>((ms / 3600000) % 24);
    return r;
}

void set_clock_source(ClockSource source) { current_source = source; }
