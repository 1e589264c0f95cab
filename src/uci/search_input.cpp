// The lines that arrive while the engine thinks, read from the generator's
// clock hook; the table of what each one does is in search_input.h.

#include "uci/search_input.h"

#include <string_view>

#include "board/search_clock.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/root.h"
#include "uci/words.h"

namespace {

SearchKind search_kind = SearchKind::timed;
// The movetime of the go line, and the tick count at which it runs out
// (NO_DEADLINE: none, or not started yet while pondering).
constexpr uint64_t NO_DEADLINE = UINT64_MAX;
int64_t move_time_allowed_ms = INT64_MIN;
uint64_t deadline_ms = NO_DEADLINE;
int32_t budget_after_hit_cs = 0;
bool stop_flag = false;
bool quit_flag = false;

// The line read while thinking; the command being handled keeps its own.
std::string input_during_search;

// Lines kept for after the search, a ring of KEPT_LINES entries.
constexpr int KEPT_LINES = 16;
std::string kept_lines[KEPT_LINES];
int kept_first = 0;
int kept_count = 0;

void keep_line(std::string_view line) {
    if (kept_count == KEPT_LINES) {
        std::string note = "info string busy, line dropped: ";
        append_printable(note, line.substr(0, 200));
        write_line(note);
        return;
    }
    kept_lines[(kept_first + kept_count) % KEPT_LINES].assign(line);
    ++kept_count;
}

void start_deadline(int64_t move_time_ms) {
    deadline_ms = move_time_ms < 0 ? NO_DEADLINE : tick_count_ms() + static_cast<uint64_t>(move_time_ms);
}

// The opponent played the move pondered on: the search becomes an ordinary
// one, its budget counted from now. elapsed_cs is up to date here (the
// generator brings it up to date before calling the hook).
void start_budget_at_ponderhit() {
    search_kind = SearchKind::timed;
    budget_start_cs = elapsed_cs;
    budget_cs = static_cast<int32_t>(static_cast<int64_t>(elapsed_cs) + budget_after_hit_cs);
    start_deadline(move_time_allowed_ms);
}

// Reads one line; false at the end of input, which shuts down as quit does.
bool read_input_line() {
    size_t length = 0;
    if (!read_line(input_during_search, UCI_LINE_LIMIT, &length)) {
        quit_flag = stop_flag = true;
        return false;
    }
    if (length > UCI_LINE_LIMIT) {
        refuse_long_line(length);
        input_during_search.clear();  // handled as an empty line: nothing
    }
    return true;
}

void handle_line_while_searching(std::string_view line) {
    const std::string_view command = trim_blanks(line);
    if (command == "stop") {
        stop_flag = true;
    } else if (command == "ponderhit") {
        if (search_kind == SearchKind::ponder) start_budget_at_ponderhit();
    } else if (command == "isready") {
        write_line("readyok");
    } else if (command == "quit") {
        quit_flag = stop_flag = true;
    } else if (!command.empty()) {
        keep_line(line);
    }
}

// The generator's clock hook during a UCI search.
void check_search_input() {
    if (deadline_ms != NO_DEADLINE && tick_count_ms() >= deadline_ms) stop_flag = true;
    while (!stop_flag && input_waiting()) {
        if (!read_input_line()) break;
        handle_line_while_searching(input_during_search);
    }
    // Only from the second iteration on, as the clock does.
    if (stop_flag && iter_depth > 1) time_up = true;
}

}  // namespace

void refuse_long_line(std::size_t length) {
    write_line("info string line too long (" + std::to_string(length) + " characters); ignored");
}

void begin_search_input(SearchKind kind, const SearchInputLimits& limits) {
    search_kind = kind;
    set_node_limit(limits.node_limit);
    move_time_allowed_ms = limits.move_time_ms;
    budget_after_hit_cs = limits.hit_budget_cs;
    deadline_ms = NO_DEADLINE;
    if (kind == SearchKind::timed) start_deadline(move_time_allowed_ms);
    stop_flag = false;
    clock_check_hook = check_search_input;
}

void end_search_input() {
    clock_check_hook = nullptr;
    set_node_limit(0);
}

void wait_for_stop() {
    while (bestmove_held()) {
        if (!read_input_line()) break;
        handle_line_while_searching(input_during_search);
    }
}

bool bestmove_held() { return !stop_flag && search_kind != SearchKind::timed; }

bool search_stop_requested() { return stop_flag; }
bool quit_requested() { return quit_flag; }

bool take_kept_line(std::string& line) {
    if (kept_count == 0) return false;
    line.assign(kept_lines[kept_first]);
    kept_first = (kept_first + 1) % KEPT_LINES;
    --kept_count;
    return true;
}

void reset_search_input() {
    search_kind = SearchKind::timed;
    set_node_limit(0);
    move_time_allowed_ms = INT64_MIN;
    deadline_ms = NO_DEADLINE;
    budget_after_hit_cs = 0;
    stop_flag = quit_flag = false;
    kept_first = kept_count = 0;
    clock_check_hook = nullptr;
}

void reserve_search_input() {
    input_during_search.reserve(UCI_LINE_LIMIT);
    for (std::string& line : kept_lines) line.reserve(UCI_LINE_LIMIT);
}
