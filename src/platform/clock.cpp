#include "platform/clock.h"

#include <chrono>

namespace {
clock_source current_source = nullptr;
}

uint64_t TICK_COUNT_MS() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

clock_reading READ_CLOCK() {
    if (current_source != nullptr) return current_source();
    uint64_t ms = TICK_COUNT_MS();
    clock_reading r;
    r.hsec = static_cast<uint16_t>((ms / 10) % 100);
    r.sec = static_cast<uint16_t>((ms / 1000) % 60);
    r.min = static_cast<uint16_t>((ms / 60000) % 60);
    r.hour = static_cast<uint16_t>((ms / 3600000) % 24);
    return r;
}

void SET_CLOCK_SOURCE(clock_source source) { current_source = source; }
