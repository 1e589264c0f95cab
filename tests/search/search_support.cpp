/*
 * Helpers for the search tests: they find moves by coordinate text, mirror FENs between the
 * colours and provide a scripted clock. find_move reads the shared move_list and move_count, so it
 * sees only what the last generation at that ply stored. ScriptedClock keeps its state in static
 * members because the engine takes a plain function as its clock source. start resets that state
 * and installs read_reading.
 */
#include "search/search_support.h"

#include <cctype>

#include "search/state.h"

namespace search_test {

// Slots run from 1 to move_count[ply], so 0 is free to mean not found. Only the squares are
// compared.
int find_move(int ply, std::string_view text) {
    const Move wanted = move_from_text(text);
    for (int i = 1; i <= move_count[ply]; ++i)
        if (same_squares(move_list[ply][i], wanted)) return i;
    return 0;
}

std::string flip_fen(std::string_view fen) {
    std::istringstream in{std::string(fen)};
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);
    std::vector<std::string> ranks;
    std::string rank;
    for (char c : placement) {
        if (c == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            rank += std::isupper(static_cast<unsigned char>(c))
                        ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    ranks.push_back(rank);
    std::string out;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    std::string flipped_castling;
    for (char c : castling)
        flipped_castling += c == '-' ? c
                            : std::isupper(static_cast<unsigned char>(c))
                                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string flipped_ep = ep;
    // Mirrors the rank digit: e3 gives '9' - 3 = '6', so the square becomes e6.
    if (ep != "-") flipped_ep[1] = static_cast<char>('9' - (ep[1] - '0'));
    // rest keeps its leading space from getline, so " 0 1" follows the en-passant field unchanged.
    return out + (side == "w" ? " b " : " w ") + flipped_castling + " " + flipped_ep + rest;
}

ClockReading ScriptedClock::read_reading() {
    // Only the first reading at which fire returns true jumps. line_index[1] records which root
    // move was being searched at that moment.
    if (!fired && fire != nullptr && fire()) {
        fired = true;
        fired_root_index = line_index[1];
        now_cs += jump_cs;
    }
    now_cs += step_cs;
    const int32_t t = now_cs;
    // Centiseconds become minutes, seconds and hundredths under a fixed hour 10: 6150 gives 1 min,
    // 1 s, 50.
    return ClockReading{10, static_cast<uint16_t>(t / 6000 % 60), static_cast<uint16_t>(t / 100 % 60),
                         static_cast<uint16_t>(t % 100)};
}

void ScriptedClock::start(bool (*condition)(), int32_t jump, int32_t step) {
    fire = condition;
    jump_cs = jump;
    step_cs = step;
    now_cs = 0;
    fired = false;
    fired_root_index = 0;
    set_clock_source(&ScriptedClock::read_reading);
}

}  // namespace search_test
