// The number conversion and the "sd ", "st " and "level" handlers on any
// text. The first byte chooses the handler, the rest is the line (cut to 255
// characters as the console would). Checked: no crash or undefined
// behaviour; a conversion of a plain decimal number gives that number, and a
// time field without ":" or "." the whole minutes or seconds it gives; "sd "
// and "st " give the values their formulas give; "level" leaves a line no
// longer than it found it and a clock that runs only without a move count.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/time_control.h"
#include "search/root.h"
#include "support/engine_test.h"
#include "xboard/input_line.h"
#include "xboard/protocol.h"
#include "xboard/time_commands.h"

namespace {

// The text is an optional run of blanks and tabs, an optional sign and
// decimal digits only: its value, when it fits in 32 bits.
bool plain_decimal(std::string_view text, int64_t& value) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size() || text.size() - pos > 12) return false;
    for (size_t i = pos; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    value = 0;
    for (size_t i = pos; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int which = data[0] % 4;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (text.size() > 255) text = text.substr(0, 255);
    reset_engine_state(1);

    if (which == 0) {
        const int32_t result = convert_number(text);
        int64_t expected = 0;
        if (plain_decimal(text, expected)) {
            if (expected < INT32_MIN || expected > INT32_MAX) expected = 0;
            fuzz_check(result == expected, "conversion of a decimal number", text);
        }
        // A time field without ":" or "." reads as the whole number it always was.
        if (text.find(':') == std::string_view::npos)
            fuzz_check(convert_base_cs(text) == static_cast<int32_t>(int64_t{result} * 6000), "whole minutes",
                       text);
        if (text.find('.') == std::string_view::npos)
            fuzz_check(convert_increment_cs(text) == static_cast<int32_t>(int64_t{result} * 100), "whole seconds",
                       text);
        return 0;
    }
    if (which == 1) {
        input_line = "sd ";
        input_line.append(text.substr(0, 252));
        const std::string line = input_line;
        handle_sd_command();
        fuzz_check(input_line.size() == line.size(), "sd changed the line's length");
        fuzz_check(max_depth == static_cast<int16_t>(convert_number("  " + line.substr(2))), "sd value");
        return 0;
    }
    if (which == 2) {
        input_line = "st ";
        input_line.append(text.substr(0, 252));
        const std::string line = input_line;
        handle_st_command();
        const int64_t expected = int64_t{convert_number("  " + line.substr(2))} * 100 - 5;
        fuzz_check(move_budget_cs == static_cast<int32_t>(expected), "st value");
        return 0;
    }
    input_line = "level";
    input_line.append(text.substr(0, 250));
    const size_t length = input_line.size();
    move_budget_cs = 100;
    handle_level_command();
    fuzz_check(input_line.size() == length, "level changed the line's length");
    fuzz_check(input_line.substr(0, 5) == "     ", "level left its keyword");
    if (level_moves > 0) {
        fuzz_check(time_left_cs == 0 && base_time_cs == 0, "clock runs with a move count");
        const int32_t q = level_base_cs / level_moves;
        fuzz_check(move_budget_cs == q - q / 20, "level budget");
    } else {
        fuzz_check(move_budget_cs == 100, "level changed the budget without a move count");
        const int32_t clock = level_moves == 0 ? level_base_cs : 0;
        fuzz_check(time_left_cs == clock && base_time_cs == clock, "level clock");
    }
    return 0;
}
