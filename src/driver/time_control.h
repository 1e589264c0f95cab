// Time control: the "sd", "st" and "level" settings and the engine's clock.
// Times are centiseconds.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/root.h"  // max_depth, set by "sd "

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

// The whole text as a number, or 0: blanks and tabs skipped, one sign,
// digits ("$" or "0x" hex, "%" binary, "&" octal); anything else after the
// number, no digit, or a value outside signed 32 bits gives 0.
int32_t convert_number(std::string_view text);

// Handlers of the lines beginning "sd ", "st " and "level"; they read and
// blank parts of input_line.
void handle_sd_command();
void handle_st_command();
void handle_level_command();

// The engine's turn around a search: the budget before it while the clock
// runs, and the debit and increment after it.
void set_budget_before_search();
void charge_clock_after_search();
