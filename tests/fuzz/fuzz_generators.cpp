// The counting generator against the list generator from any playable
// position. The input is a FEN on its first line, then bytes: the first
// chooses the depth of the walk (1 or 2 plies, one more where the side to
// move has at most 12 moves), the next its random choices, and every further
// byte a game move from the position reached (the byte modulo the number of
// legal moves; a promotion becomes a queen, rook, bishop or knight by the
// byte). At every node of the tree below the last position every answer of
// the counting generator must equal the list generator's
// (tools/generator_walk.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../../tools/generator_walk.h"
#include "board/fen.h"
#include "fuzz/fuzz_support.h"
#include "support/engine_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return 0;
    const std::string_view fen = text.substr(0, end);
    if (!fen_error(fen).empty()) return 0;
    reset_engine_state(1);
    bool side = true;
    fuzz_check(set_position_from_fen(fen, side), "an accepted FEN does not set up", fen);
    white_to_move = side;

    const std::string_view bytes = text.substr(end + 1);
    const int depth = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 2;
    generator_walk::WalkRandom random{bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0u};
    std::string line;
    for (size_t i = 2; i < bytes.size() && i < 2 + 60; ++i) {
        generate_legal_moves(side, 1);
        if (move_count[1] < 1) break;
        const int choice = static_cast<unsigned char>(bytes[i]);
        const Move m = move_list[1][1 + choice % move_count[1]];
        static constexpr int8_t PROMOTIONS[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
        apply_game_move(m, PROMOTIONS[choice / move_count[1] % 4]);
        line += " " + move_text(m);
        side = !side;
    }
    generate_legal_moves(side, 1);
    const int d = move_count[1] <= 12 ? depth + 1 : depth;
    generator_walk::WalkFigures figures;
    generator_walk::Walker walker(figures, random);
    const bool same = walker.walk(side, d);
    fuzz_check(same, figures.difference, std::string(fen) + " moves" + line);
    return 0;
}
