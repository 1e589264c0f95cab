// The interface's lines while the engine thinks. The search never waits for
// input: where the generator checks its clock (every 500th call) it asks the
// console whether a line has arrived and, if so, reads it:
//
//   stop       the search ends at once with its best move so far
//   ponderhit  in a "go ponder" search: the search goes on as an ordinary
//              one, under the budget and the movetime of its go line
//              counted from this moment; otherwise nothing
//   isready    answered with "readyok" at once
//   quit       the search ends at once and the engine after it, with no
//              bestmove
//   other      kept, in order, until the search is over (at most 16 lines;
//              beyond that a line is dropped with an "info string")
//   too long   refused with an "info string", as between searches
//
// The first iteration always completes, as it does on time, so a move always
// exists when the search stops. The time of "go movetime" (in milliseconds,
// finer than the search's own clock) is checked at the same place. The node
// limit of "go nodes" is the generator's own (node_limit): the search stops
// at exactly that many generator calls, in its first iteration too. The xboard mode installs nothing and reads nothing meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Longest line the UCI mode reads: a position line carrying a long game. A
// game of 600 moves is 1200 moves of at most 5 characters and a blank each,
// 7200 characters after the FEN; the limit leaves room for interfaces that
// separate words by more than one blank.
constexpr std::size_t UCI_LINE_LIMIT = 32768;

// Answers a line longer than UCI_LINE_LIMIT, which is refused whole.
void refuse_long_line(std::size_t length);

enum class SearchKind { timed, infinite, ponder };

// What a search may use. node_limit 0: no limit (put in the generator's
// node_limit from begin_search_input to end_search_input). move_time_ms: milliseconds
// from now (from the ponderhit when pondering), NO_TIME for none.
// hit_budget_cs: the budget that a ponderhit starts.
struct SearchInputLimits {
    int64_t node_limit = 0;
    int64_t move_time_ms = INT64_MIN;
    int32_t hit_budget_cs = 0;
};

// Sets the flags for a new search and puts the check in the generator's
// clock hook.
void begin_search_input(SearchKind kind, const SearchInputLimits& limits);
// Takes the check out of the hook again.
void end_search_input();
// For "go infinite" and "go ponder" after the search has ended by itself:
// reads lines (waiting for them) until stop, ponderhit or quit.
void wait_for_stop();
// The search was infinite or pondering and neither stop nor ponderhit has come.
bool bestmove_held();

// Set by stop, by the movetime or node limit, and by quit / end of input.
bool search_stop_requested();
bool quit_requested();

// The oldest line kept during a search; false when none is left.
bool take_kept_line(std::string& line);
// Drops the kept lines and the flags (start of the UCI mode).
void reset_search_input();
// Buffers reserved once, so that reading during a game allocates nothing.
void reserve_search_input();
