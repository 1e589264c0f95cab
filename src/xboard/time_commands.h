// The time commands: "sd", "st" and "level", and the number reading they share.
#pragma once

#include <cstdint>
#include <string_view>

// The whole text as a number, or 0: blanks and tabs skipped, one sign,
// digits ("$" or "0x" hex, "%" binary, "&" octal); anything else after the
// number, no digit, or a value outside signed 32 bits gives 0.
int32_t convert_number(std::string_view text);

// Handlers of the lines beginning "sd ", "st " and "level"; they read and
// blank parts of input_line and set the depth limit (max_depth) and the
// time control (game/time_control.h).
void handle_sd_command();
void handle_st_command();
void handle_level_command();
