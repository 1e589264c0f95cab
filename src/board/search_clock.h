// The search clock and position counters. The search owns their meaning; they
// live here because the move generator counts positions and checks the clock
// on every call.
#pragma once

#include <cstdint>

// Depth of the current iteration, 1..25 (0 until the first search).
extern int16_t iter_depth;
// The budget is spent; set by the generator only while iter_depth > 1,
// cleared by the root search when a search starts.
extern bool time_up;
// Centiseconds this search may use, and used so far.
extern int32_t budget_cs;
extern int32_t elapsed_cs;
// Latest reading and the reading up to which elapsed_cs has been brought.
extern uint16_t clock_hour, clock_min, clock_sec, clock_hsec;
extern uint16_t last_hour, last_min, last_sec, last_hsec;
// Generator calls in this search: node_hundreds * 100 + node_units.
extern int32_t node_units;
extern int32_t node_hundreds;

// Generator calls a search may make ("go nodes"), 0 for no limit. Set by a
// front-end before a search and set back to 0 after it (the search itself
// never clears it). The call that makes the count reach the limit raises
// time_up and node_limit_reached and reports the position it generated as
// one without moves (move_count 0), except the search's first call, the
// root's list: the search then takes the running score there and returns
// without another generator call, so a search makes exactly node_limit
// calls, ending in its first iteration too. Without a limit the count runs
// as it always has.
extern int64_t node_limit;
extern bool node_limit_reached;
// node_units at which the generator's count leaves its fast path: 99 (the
// hundreds, the clock every 500th call), or less when node_limit falls
// within the current hundred.
extern int32_t node_check_units;

// Zeroes the node count and node_limit_reached and aims the count's check at
// node_limit. Called by the root search as it starts.
void start_node_count();
// Sets node_limit (0: none) and puts the count's check back to the hundreds.
void set_node_limit(int64_t limit);

// Called where the generator checks the clock (every 500th call), after
// the check: a front-end that reads its input or limits the nodes while the
// engine thinks puts its check here, and may raise time_up. Null in the
// xboard mode, which reads nothing during a search.
extern void (*clock_check_hook)();

// Reads the time of day and adds the centiseconds since the last reading to
// elapsed_cs. Only seconds and hundredths count, so a gap of a minute or more
// is counted short by whole minutes. Does not move the last reading forward.
void update_elapsed_time();

// Reads the time of day into last_hour .. last_hsec.
void mark_last_reading();
