// The time commands: "sd", "st" and "level", and the number reading they share.
#pragma once

#include <cstdint>
#include <string_view>

// The whole text as a number, or 0: blanks and tabs skipped, one sign,
// digits ("$" or "0x" hex, "%" binary, "&" octal); anything else after the
// number, no digit, or a value outside signed 32 bits gives 0.
int32_t convert_number(std::string_view text);

// The two time fields of "level", in centiseconds. A field without ":"
// (BASE) or "." (INC) is a whole number of minutes or seconds read by
// convert_number, like every other number of the mode. Otherwise BASE is "M:SS" and INC "S.FF":
// blanks and tabs may lead, then decimal digits only, seconds of one or two
// digits below 60, a fraction of one or more digits of which the hundredths
// count. Anything else (a sign, a second point, letters, a side left empty)
// is malformed and gives 0, as every malformed number of the mode does.
// Results wrap in 32 bits.
int32_t convert_base_cs(std::string_view text);
int32_t convert_increment_cs(std::string_view text);

// Handlers of the lines beginning "sd ", "st " and "level"; they read and
// blank parts of input_line and set the depth limit (max_depth) and the
// time control (game/time_control.h).
void handle_sd_command();
void handle_st_command();
void handle_level_command();
