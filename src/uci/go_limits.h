// The limits of one UCI "go" command and the budget in centiseconds that the
// engine's time rules give for them.
#pragma once

#include <cstdint>
#include <string_view>

// A time the go line does not give.
constexpr int64_t NO_TIME = INT64_MIN;

// A keyword of the go line with a value that does not read as a number in
// its range, or with no value at all (`value` empty): the pair is ignored.
struct BadGoValue {
    std::string_view word, value;
};
constexpr int MAX_BAD_GO_VALUES = 16;

// As the interface sent them; times in milliseconds (a clock may be negative
// when the interface lets a side overstep).
struct GoLimits {
    int64_t white_time_ms = NO_TIME, black_time_ms = NO_TIME;
    int64_t white_increment_ms = 0, black_increment_ms = 0;
    int64_t moves_to_go = 0;
    int64_t move_time_ms = NO_TIME;
    int64_t depth = 0;  // 0: no depth limit
    int64_t nodes = 0;  // 0: no node limit
    int64_t mate = 0;   // "mate N": searched as a depth limit of 2N - 1 plies
    bool infinite = false;
    bool ponder = false;
    bool search_moves = false;  // "searchmoves" was given
    // The words after "searchmoves", up to the next keyword of go.
    std::string_view search_move_words;
    // The pairs ignored, in order (at most MAX_BAD_GO_VALUES are kept).
    BadGoValue bad_values[MAX_BAD_GO_VALUES];
    int bad_value_count = 0;
};

// Reads the words after "go". Unknown words are skipped. A value must be a
// decimal number (a fraction is dropped): any for wtime and btime, 0 or more
// for winc, binc and movetime, 1 or more for movestogo, depth, nodes and mate;
// otherwise the pair is noted in bad_values and left out. The words after
// "searchmoves" run to the next keyword.
GoLimits read_go_limits(std::string_view arguments);

// Budgets beyond any game: more than eleven days.
constexpr int32_t UNBOUNDED_BUDGET_CS = 100000000;

// The centiseconds the search may use for the side to move:
//   clock (wtime / btime): a 36th of the remaining time plus five sixths of
//     the increment; with movestogo, the time divided by the moves to go less
//     a twentieth, plus five sixths of the increment;
//   movetime: no budget here; the front-end stops the search itself at
//     move_time_limit_ms (the clock's budget, if any, applies as well).
// Every budget from a clock is capped at a third of the remaining time, since
// the search overruns its budget a little (the clock is read every 500
// generator calls, the first iteration always completes, and the interface
// sees the move late by the pipe's delay). infinite and ponder, or depth,
// nodes or mate alone: unbounded. Nothing at all: the engine's default of one
// second. The result is at least 1, except with less than 30 milliseconds on
// the clock: then -1, a budget spent from the start (the search completes its
// first iteration and stops within the next 500 generator calls).
int32_t search_budget_cs(const GoLimits& limits, bool white_to_move);

// What movetime leaves for the search: the time given less this margin, for
// the pipe and the moment between the clock check that stops the search and
// the bestmove line (measured in the tens of microseconds on an idle machine;
// the margin covers a loaded one).
constexpr int64_t MOVE_TIME_MARGIN_MS = 5;
// Milliseconds the search may use under movetime, at least 0; NO_TIME when
// the go line has no movetime.
int64_t move_time_limit_ms(const GoLimits& limits);
