// Helpers for the search tests: a scripted clock, colour-flipped FENs, move
// texts and thinking-line capture.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/moves.h"
#include "board/position.h"
#include "platform/clock.h"

namespace search_test {

inline Move move_from_text(std::string_view text) {
    return Move{static_cast<int8_t>(text[0] - 'a' + 1), static_cast<int8_t>(text[1] - '0'),
                    static_cast<int8_t>(text[2] - 'a' + 1), static_cast<int8_t>(text[3] - '0'), 0};
}

// Index of the move with these squares in move_list[ply], or 0.
int find_move(int ply, std::string_view text);

// The same position with the colours exchanged: ranks mirrored, piece letters
// and side to move swapped, castling rights and the en-passant square mirrored.
std::string flip_fen(std::string_view fen);

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A clock that starts at 10:00:00.00 and moves `step_cs` on at every
// reading; when `fire` first says so it also jumps `jump_cs` ahead. `fire`
// sees the search state at each reading.
struct ScriptedClock {
    static inline bool (*fire)() = nullptr;
    static inline int32_t jump_cs = 0;
    static inline int32_t step_cs = 0;
    static inline int32_t now_cs = 0;
    static inline bool fired = false;
    static inline int fired_root_index = 0;
    static ClockReading read_reading();
    static void start(bool (*condition)(), int32_t jump, int32_t step = 0);
};

}  // namespace search_test
