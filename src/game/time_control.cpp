/*
 * Budgets each search from the running clock and charges the clock after it.
 */
#include "game/time_control.h"

#include <cstdint>

#include "board/search_clock.h"

int32_t move_budget_cs;
int32_t time_left_cs;
int32_t base_time_cs;
int16_t increment_cs;
int16_t level_moves;
int32_t level_base_cs;

void set_budget_before_search() {
    // With 3600 cs left and a 120 cs increment, the budget is 100 + 100 = 200 cs.
    if (time_left_cs > 0) move_budget_cs = time_left_cs / 36 + (increment_cs * 5) / 6;
}

void charge_clock_after_search() {
    if (time_left_cs > 0)
        time_left_cs = static_cast<int32_t>(int64_t{time_left_cs} - elapsed_cs + increment_cs);
}
