// The opponent's move input on positions reached by random legal play.
// Input: byte 0 gives the number of plies to play (0..63), then one byte per
// ply picks a legal move (and, for a promotion, the piece letter); the rest
// of the input is the move line handed to apply_opponent_move. Checked: the line is
// applied exactly when its first four characters name a legal move; an
// applied move prints nothing, passes the turn, counts the ply, records the
// position and leaves a whole position with the piece (or the chosen
// promotion piece) on the target square; any other line prints exactly
// "Illegal move: " and the line, and changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "fuzz/fuzz_support.h"
#include "game/book.h"
#include "game/game.h"
#include "game/new_game.h"
#include "platform/console.h"
#include "support/engine_test.h"
#include "xboard/input_line.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"

namespace {

struct Snapshot {
    Board board_copy;
    int8_t kings[4];
    bool flags[6];
    int8_t ep;
    int16_t halfmove, ply;
    bool white;
    std::string line;
    BoardImage newest;

    static Snapshot take() {
        Snapshot s;
        s.board_copy = board;
        s.kings[0] = white_king_file;
        s.kings[1] = white_king_rank;
        s.kings[2] = black_king_file;
        s.kings[3] = black_king_rank;
        const bool f[6] = {white_king_moved, black_king_moved, a1_rook_moved,
                           h1_rook_moved,    a8_rook_moved,    h8_rook_moved};
        std::memcpy(s.flags, f, sizeof f);
        s.ep = ep_file[1];
        s.halfmove = halfmove_clock;
        s.ply = game_ply;
        s.white = white_to_move;
        s.line = game_line;
        s.newest = opponent_history[1];
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(board_copy.cells, o.board_copy.cells, sizeof board_copy.cells) == 0 &&
               std::memcmp(kings, o.kings, sizeof kings) == 0 && std::memcmp(flags, o.flags, sizeof flags) == 0 &&
               ep == o.ep && halfmove == o.halfmove && ply == o.ply && white == o.white && line == o.line &&
               newest == o.newest;
    }
};

std::string promotion_letter(uint8_t byte) {
    static const char letters[] = "qrbnQRBNx";
    return std::string(1, letters[(byte >> 4) % 9]);
}

bool created = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    reset_engine_state(1);
    if (!created) {
        create_book();  // start_new_game shuffles the book; kept for the whole run
        created = true;
    }
    start_new_game();
    std::string output;
    console_use_strings({}, &output);

    // Random legal play through the move input itself.
    size_t pos = 1;
    const int plies = data[0] % 64;
    for (int p = 0; p < plies && pos < size; ++p, ++pos) {
        generate_legal_moves(white_to_move, 1);
        if (move_count[1] < 1) break;
        const Move m = move_list[1][1 + data[pos] % move_count[1]];
        input_line = move_text(m);
        const int8_t moving = board[m.from_file][m.from_rank];
        if ((moving == PAWN && m.to_rank == 8) || (moving == -PAWN && m.to_rank == 1))
            input_line += promotion_letter(data[pos]);
        apply_opponent_move();
        fuzz_check(output.empty(), "a legal move printed something", output);
    }
    check_position();

    // The line under test.
    std::string_view line(reinterpret_cast<const char*>(data + pos), size - pos);
    if (line.size() > 255) line = line.substr(0, 255);
    input_line.assign(line);
    generate_legal_moves(white_to_move, 1);
    const int count = move_count[1];
    bool legal = false;
    Move chosen{};
    if (line.size() >= 4) {
        for (int i = 1; i <= count; ++i) {
            const Move& m = move_list[1][i];
            if (m.from_file == line[0] - 96 && m.from_rank == line[1] - 48 && m.to_file == line[2] - 96 &&
                m.to_rank == line[3] - 48) {
                legal = true;
                chosen = m;
            }
        }
    }
    const Snapshot before = Snapshot::take();
    const int8_t moving = legal ? board[chosen.from_file][chosen.from_rank] : 0;
    apply_opponent_move();
    if (!legal) {
        fuzz_check(output == "Illegal move: " + std::string(line).substr(0, 241) + "\n", "illegal answer", output);
        fuzz_check(Snapshot::take() == before, "an illegal line changed the game");
    } else {
        fuzz_check(output.empty(), "a legal move printed something", output);
        fuzz_check(white_to_move != before.white && game_ply == before.ply + 1, "turn not passed");
        fuzz_check(opponent_history[1] == board_image(), "position not recorded");
        fuzz_check(before.line.size() >= 252 || game_line == before.line + move_text(chosen), "move not recorded");
        int8_t expected = moving;
        if ((moving == PAWN && chosen.to_rank == 8) || (moving == -PAWN && chosen.to_rank == 1)) {
            int piece = QUEEN;
            if (line.size() == 5) {
                switch (line[4]) {
                    case 'r': case 'R': piece = ROOK; break;
                    case 'b': case 'B': piece = BISHOP; break;
                    case 'n': case 'N': piece = KNIGHT; break;
                    default: break;
                }
            }
            expected = static_cast<int8_t>(moving > 0 ? piece : -piece);
        }
        fuzz_check(board[chosen.to_file][chosen.to_rank] == expected, "wrong piece on the target square");
        fuzz_check(board[chosen.from_file][chosen.from_rank] == EMPTY, "start square not emptied");
        check_position();
    }
    console_use_stdio();
    return 0;
}
