// Time control: the budget per move and the engine's clock, as the time
// commands set them. Times are centiseconds.
#pragma once

#include <cstdint>

// Budget for the next search.
extern int32_t move_budget_cs;
// The engine's remaining clock; 0 or less: the clock does not run.
extern int32_t time_left_cs;
// What time_left_cs takes at each new game.
extern int32_t base_time_cs;
// Added to the engine's clock after each search.
extern int16_t increment_cs;
// Move count and base time of the last "level" line.
extern int16_t level_moves;
extern int32_t level_base_cs;

// The engine's turn around a search: the budget before it while the clock
// runs, and the debit and increment after it.
void set_budget_before_search();
void charge_clock_after_search();
