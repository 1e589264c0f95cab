// Reading the words of a UCI "go" line, and the budget the engine's time
// rules give them (the rules themselves are listed in go_limits.h).

#include "uci/go_limits.h"

#include <algorithm>

#include "uci/words.h"

namespace {

// A whole word as a decimal number (a sign allowed, a fraction dropped),
// clamped to about 31 bits so that no sum or product below can overflow;
// false when it is no number.
bool read_number(std::string_view word, int64_t& value) {
    if (word.empty()) return false;
    size_t start = word[0] == '+' ? 1 : 0;
    bool negative = false;
    if (word[0] == '-') {
        negative = true;
        start = 1;
    }
    if (start == word.size()) return false;
    int64_t magnitude = 0;
    size_t i = start;
    for (; i < word.size() && word[i] != '.'; ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        magnitude = std::min<int64_t>(magnitude * 10 + (word[i] - '0'), int64_t{1} << 31);
    }
    // A fraction (some interfaces send times such as 10700.5) is dropped.
    if (i == start) return false;
    if (i < word.size()) {
        if (i + 1 == word.size()) return false;
        for (size_t j = i + 1; j < word.size(); ++j)
            if (word[j] < '0' || word[j] > '9') return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool is_go_keyword(std::string_view word) {
    return word == "wtime" || word == "btime" || word == "winc" || word == "binc" || word == "movestogo" ||
           word == "movetime" || word == "depth" || word == "nodes" || word == "mate" || word == "infinite" ||
           word == "ponder" || word == "searchmoves";
}

}  // namespace

GoLimits read_go_limits(std::string_view arguments) {
    GoLimits limits;
    size_t pos = 0;
    std::string_view word = next_word(arguments, pos);
    while (!word.empty()) {
        int64_t* field = nullptr;
        int64_t least = 0;  // the smallest value that makes sense
        if (word == "wtime") field = &limits.white_time_ms, least = INT64_MIN;
        else if (word == "btime") field = &limits.black_time_ms, least = INT64_MIN;
        else if (word == "winc") field = &limits.white_increment_ms;
        else if (word == "binc") field = &limits.black_increment_ms;
        else if (word == "movestogo") field = &limits.moves_to_go, least = 1;
        else if (word == "movetime") field = &limits.move_time_ms;
        else if (word == "depth") field = &limits.depth, least = 1;
        else if (word == "nodes") field = &limits.nodes, least = 1;
        else if (word == "mate") field = &limits.mate, least = 1;
        else if (word == "infinite") limits.infinite = true;
        else if (word == "ponder") limits.ponder = true;
        else if (word == "searchmoves") {
            limits.search_moves = true;
            const size_t first = pos;
            size_t last = pos;
            for (word = next_word(arguments, pos); !word.empty() && !is_go_keyword(word);
                 word = next_word(arguments, pos))
                last = pos;
            limits.search_move_words = trim_blanks(arguments.substr(first, last - first));
            continue;
        }
        const std::string_view keyword = word;
        word = next_word(arguments, pos);
        if (field == nullptr) continue;
        int64_t value = 0;
        const bool is_value = !word.empty() && !is_go_keyword(word);
        if (is_value && read_number(word, value) && value >= least) {
            *field = value;
        } else if (limits.bad_value_count < MAX_BAD_GO_VALUES) {
            limits.bad_values[limits.bad_value_count++] = {keyword, is_value ? word : std::string_view()};
        }
        // A word that is no value is still taken, unless it is a keyword.
        if (is_value) word = next_word(arguments, pos);
    }
    return limits;
}

int64_t move_time_limit_ms(const GoLimits& limits) {
    if (limits.move_time_ms == NO_TIME) return NO_TIME;
    return std::max<int64_t>(limits.move_time_ms - MOVE_TIME_MARGIN_MS, 0);
}

int32_t search_budget_cs(const GoLimits& limits, bool white_to_move) {
    if (limits.infinite || limits.ponder) return UNBOUNDED_BUDGET_CS;
    const int64_t time_ms = white_to_move ? limits.white_time_ms : limits.black_time_ms;
    const int64_t increment_ms = white_to_move ? limits.white_increment_ms : limits.black_increment_ms;
    const bool has_clock = time_ms != NO_TIME;
    const bool has_move_time = limits.move_time_ms != NO_TIME;

    int64_t budget = UNBOUNDED_BUDGET_CS;
    if (has_clock) {
        const int64_t time_cs = std::max<int64_t>(time_ms, 0) / 10;
        const int64_t increment_cs = std::max<int64_t>(increment_ms, 0) / 10;
        int64_t from_clock;
        if (limits.moves_to_go > 0) {
            const int64_t q = time_cs / limits.moves_to_go;
            from_clock = q - q / 20 + increment_cs * 5 / 6;
        } else {
            from_clock = time_cs / 36 + increment_cs * 5 / 6;
        }
        // Under 30 milliseconds left: no time to think at all. A negative
        // budget counts as spent from the start, so the search ends right
        // after its first iteration.
        if (time_cs / 3 < 1) return -1;
        budget = std::min(from_clock, time_cs / 3);
    }
    if (!has_clock && !has_move_time && limits.depth <= 0 && limits.nodes <= 0 && limits.mate <= 0) budget = 100;
    return static_cast<int32_t>(std::clamp<int64_t>(budget, 1, UNBOUNDED_BUDGET_CS));
}
