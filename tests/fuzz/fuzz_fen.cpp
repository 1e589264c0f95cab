// The FEN reader on any text. fen_error must answer every input, reading no
// engine state; a FEN it accepts must set up (set_position_from_fen succeeds
// with the same side to move), give a whole position whose side not to move
// is not in check, with counters in range, and whose move generation (which
// makes and unmakes every candidate) leaves the position as it was, with
// every move list within its bound. The lenient setter must survive every
// input as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "fuzz/fuzz_support.h"
#include "support/engine_test.h"

namespace {

// The side to move as the FEN's second field gives it.
bool second_field_is_white(std::string_view fen) {
    size_t pos = 0;
    for (int field = 0; field < 2; ++field) {
        while (pos < fen.size() && (fen[pos] == ' ' || fen[pos] == '\t')) ++pos;
        const size_t start = pos;
        while (pos < fen.size() && fen[pos] != ' ' && fen[pos] != '\t') ++pos;
        if (field == 1) return fen.substr(start, pos - start) == "w";
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view fen(reinterpret_cast<const char*>(data), size);
    reset_engine_state(1);
    const BoardImage empty = board_image();
    const std::string error = fen_error(fen);
    fuzz_check(board_image() == empty, "fen_error changed the board");

    bool white_to_move_read = false;
    const bool set = set_position_from_fen(fen, white_to_move_read);
    if (!error.empty()) return 0;

    fuzz_check(set, "an accepted FEN does not set up", fen);
    fuzz_check(white_to_move_read == second_field_is_white(fen), "side to move", fen);
    check_position();
    fuzz_check(!king_attacked(!white_to_move_read), "the side not to move is in check", fen);
    fuzz_check(halfmove_clock >= 0 && halfmove_clock <= 150 && game_ply >= 0 && game_ply < 20000,
               "counters out of range", fen);

    const BoardImage start = board_image();
    generate_legal_moves(white_to_move_read, 1);
    generate_legal_moves(!white_to_move_read, 2);
    fuzz_check(move_count[1] < MAX_MOVES && move_count[2] < MAX_MOVES, "a move list reached its bound", fen);
    fuzz_check(board_image() == start, "the walk changed the position", fen);
    check_position();
    return 0;
}
