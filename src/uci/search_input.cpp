// The lines that arrive while the engine thinks, read from the generator's
// clock hook; the table of what each one does is in search_input.h.

#include "uci/search_input.h"

#include <string_view>

#include "board/search_clock.h"
#include "platform/console.h"

namespace {

SearchKind search_kind = SearchKind::timed;
int64_t nodes_allowed = 0;
bool stop_flag = false;
bool quit_flag = false;

// The line read while thinking; the command being handled keeps its own.
std::string input_during_search;

// Lines kept for after the search, a ring of KEPT_LINES entries.
constexpr int KEPT_LINES = 16;
std::string kept_lines[KEPT_LINES];
int kept_first = 0;
int kept_count = 0;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The line without leading and trailing blanks.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

void keep_line(std::string_view line) {
    if (kept_count == KEPT_LINES) {
        std::string note = "info string busy, line dropped: ";
        note.append(line.substr(0, 200));
        write_line(note);
        return;
    }
    kept_lines[(kept_first + kept_count) % KEPT_LINES].assign(line);
    ++kept_count;
}

void handle_line_while_searching(std::string_view line) {
    const std::string_view command = trimmed(line);
    if (command == "stop") {
        stop_flag = true;
    } else if (command == "ponderhit") {
        if (search_kind == SearchKind::ponder) stop_flag = true;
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
    if (nodes_allowed > 0 && static_cast<int64_t>(node_hundreds) * 100 + node_units >= nodes_allowed)
        stop_flag = true;
    while (!stop_flag && input_waiting()) {
        if (!read_line(input_during_search, UCI_LINE_LIMIT)) {
            quit_flag = stop_flag = true;  // end of input: shut down as on quit
            break;
        }
        handle_line_while_searching(input_during_search);
    }
    // Only from the second iteration on, as the clock does.
    if (stop_flag && iter_depth > 1) time_up = true;
}

}  // namespace

void begin_search_input(SearchKind kind, int64_t node_limit) {
    search_kind = kind;
    nodes_allowed = node_limit;
    stop_flag = false;
    clock_check_hook = check_search_input;
}

void end_search_input() { clock_check_hook = nullptr; }

void wait_for_stop() {
    while (!stop_flag) {
        if (!read_line(input_during_search, UCI_LINE_LIMIT)) {
            quit_flag = stop_flag = true;
            break;
        }
        handle_line_while_searching(input_during_search);
    }
}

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
    nodes_allowed = 0;
    stop_flag = quit_flag = false;
    kept_first = kept_count = 0;
    clock_check_hook = nullptr;
}

void reserve_search_input() {
    input_during_search.reserve(UCI_LINE_LIMIT);
    for (std::string& line : kept_lines) line.reserve(256);
}
