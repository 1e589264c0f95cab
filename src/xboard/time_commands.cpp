#include "xboard/time_commands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/time_control.h"
#include "search/root.h"
#include "xboard/input_line.h"

int32_t convert_number(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    } else if (pos < text.size() && text[pos] == '%') {
        base = 2;
        ++pos;
    } else if (pos < text.size() && text[pos] == '&') {
        base = 8;
        ++pos;
    }
    // The magnitude is kept in 64 bits and checked after every digit, so a
    // long run of digits can never overflow it.
    int64_t value = 0;
    bool any_digit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;  // any other character, a trailing blank included
        if (digit >= base) return 0;
        value = value * base + digit;
        if (value > int64_t{INT32_MAX} + 1) return 0;
        any_digit = true;
    }
    if (!any_digit) return 0;
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int32_t>(value);
}

namespace {

// Position of the first character after the leading blanks and tabs.
std::size_t skip_blanks(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    return pos;
}

// A run of one or more decimal digits whose value fits in signed 32 bits:
// its value; anything else: -1.
int64_t read_digits(std::string_view digits) {
    if (digits.empty()) return -1;
    int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return -1;
    }
    return value;
}

}  // namespace

int32_t convert_base_cs(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return static_cast<int32_t>(int64_t{convert_number(text)} * 6000);
    const std::size_t start = skip_blanks(text);
    if (start > colon) return 0;
    const int64_t minutes = read_digits(text.substr(start, colon - start));
    const std::string_view seconds_text = text.substr(colon + 1);
    const int64_t seconds = seconds_text.size() <= 2 ? read_digits(seconds_text) : -1;
    if (minutes < 0 || seconds < 0 || seconds >= 60) return 0;
    return static_cast<int32_t>(minutes * 6000 + seconds * 100);
}

int32_t convert_increment_cs(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return static_cast<int32_t>(int64_t{convert_number(text)} * 100);
    const std::size_t start = skip_blanks(text);
    if (start > point) return 0;
    const int64_t seconds = read_digits(text.substr(start, point - start));
    // Only the tenths and hundredths count, but every digit must be one.
    const std::string_view fraction = text.substr(point + 1);
    const int64_t hundredths = read_digits(fraction.substr(0, 2));
    if (seconds < 0 || hundredths < 0) return 0;
    for (const char c : fraction)
        if (c < '0' || c > '9') return 0;
    const int64_t scale = fraction.size() == 1 ? 10 : 1;
    return static_cast<int32_t>(seconds * 100 + hundredths * scale);
}

void handle_sd_command() {
    input_line[0] = ' ';
    input_line[1] = ' ';
    max_depth = static_cast<int16_t>(convert_number(input_line));
}

void handle_st_command() {
    input_line[0] = ' ';
    input_line[1] = ' ';
    // st 10 gives 995; a huge count wraps in 32 bits instead of overflowing.
    const int64_t budget = int64_t{convert_number(input_line)} * 100 - 5;
    move_budget_cs = static_cast<int32_t>(budget);
}

void handle_level_command() {
    // The line is "level MPS BASE INC" with single blanks; BASE is minutes or
    // minutes:seconds, INC whole or fractional seconds. Positions count from 1
    // as in the line, and every scan stops at the end of the line, so a line
    // cut short gives 0 for each missing field.
    const std::string& line = input_line;
    const std::size_t length = line.size();
    auto at = [&](std::size_t pos) { return pos <= length ? line[pos - 1] : '\0'; };
    auto blank_or_end = [&](std::size_t pos) { return pos > length || line[pos - 1] == ' '; };

    // 1-3. MPS: the character at position 7 is always taken, even a blank.
    std::size_t pos = 7;
    std::string text;
    if (pos <= length) {
        do {
            text += at(pos);
            ++pos;
        } while (!blank_or_end(pos));
    }
    level_moves = static_cast<int16_t>(convert_number(text));

    // 4-6. BASE, minutes or minutes:seconds, to the blank after it.
    text.clear();
    ++pos;
    if (pos <= length) {
        do {
            text += at(pos);
            ++pos;
        } while (!blank_or_end(pos));
    }
    level_base_cs = convert_base_cs(text);

    // 7-8. INC: everything up to the blank after BASE is blanked and the rest
    // of the line converted; the centiseconds are kept in 16 bits.
    const std::size_t blanked = pos < length ? pos : length;
    for (std::size_t i = 0; i < blanked; ++i) input_line[i] = ' ';
    increment_cs = static_cast<int16_t>(convert_increment_cs(input_line));

    // 9-11. A move count gives a budget per move and stops the clock; a count
    // of 0 runs the clock from the base.
    if (level_moves > 0) {
        const int32_t q = level_base_cs / level_moves;
        move_budget_cs = q - q / 20;
    }
    time_left_cs = level_moves == 0 ? level_base_cs : 0;
    base_time_cs = time_left_cs;
}
