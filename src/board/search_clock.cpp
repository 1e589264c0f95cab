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
    elapsed_cs = static_cast<int32_t>(static_cast<int64_t>(elapsed_cs) + now_cs - last_cs);
}

void mark_last_reading() {
    const ClockReading now = read_clock();
    last_hour = now.hour;
    last_min = now.min;
    last_sec = now.sec;
    last_hsec = now.hsec;
}
