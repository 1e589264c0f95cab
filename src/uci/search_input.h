// The interface's lines while the engine thinks. The search never waits for
// input: where the generator checks its clock (every 500th call) it asks the
// console whether a line has arrived and, if so, reads it:
//
//   stop       the search ends at once with its best move so far
//   ponderhit  in a "go ponder" search, as stop; otherwise nothing
//   isready    answered with "readyok" at once
//   quit       the search ends at once and the engine after it, with no
//              bestmove
//   other      kept, in order, until the search is over (at most 16 lines;
//              beyond that a line is dropped with an "info string")
//
// The first iteration always completes, as it does on time, so a move always
// exists when the search stops. The node limit of "go nodes" is checked at the
// same place. The xboard mode installs nothing and reads nothing meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Longest line the UCI mode reads: a position line carrying a long game.
constexpr std::size_t UCI_LINE_LIMIT = 16384;

enum class SearchKind { timed, infinite, ponder };

// Sets the flags for a new search and puts the check in the generator's
// clock hook. node_limit 0: no limit.
void begin_search_input(SearchKind kind, int64_t node_limit);
// Takes the check out of the hook again.
void end_search_input();
// For "go infinite" and "go ponder" after the search has ended by itself:
// reads lines (waiting for them) until stop, ponderhit or quit.
void wait_for_stop();

// Set by stop (or ponderhit while pondering) and by quit / end of input.
bool search_stop_requested();
bool quit_requested();

// The oldest line kept during a search; false when none is left.
bool take_kept_line(std::string& line);
// Drops the kept lines and the flags (start of the UCI mode).
void reset_search_input();
// Buffers reserved once, so that reading during a game allocates nothing.
void reserve_search_input();
