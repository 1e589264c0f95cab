// The opponent's moves: a line that is no command is looked up among the
// legal moves of the side to move and, when found, applied to the game.

#include "xboard/player_move.h"

#include "board/movegen.h"
#include "board/position.h"
#include "game/game.h"
#include "platform/console.h"
#include "xboard/input_line.h"

namespace {

// The piece a fifth character names; anything else makes a queen.
int16_t promotion_piece(char letter) {
    switch (letter) {
        case 'R': case 'r': return ROOK;
        case 'B': case 'b': return BISHOP;
        case 'N': case 'n': return KNIGHT;
        default: return QUEEN;
    }
}

}  // namespace

void apply_opponent_move() {
    generate_legal_moves(white_to_move, 1);

    // Every character decodes to some number; only a match with a generated
    // move makes it a square, so nothing is indexed before the match.
    const std::string& line = input_line;
    int16_t from_file = 0, from_rank = 0, to_file = 0, to_rank = 0;
    if (line.size() >= 4) {
        from_file = static_cast<int16_t>(static_cast<unsigned char>(line[0]) - 96);
        from_rank = static_cast<int16_t>(static_cast<unsigned char>(line[1]) - 48);
        to_file = static_cast<int16_t>(static_cast<unsigned char>(line[2]) - 96);
        to_rank = static_cast<int16_t>(static_cast<unsigned char>(line[3]) - 48);
    }
    const int16_t promotion = line.size() == 5 ? promotion_piece(line[4]) : QUEEN;

    int found = 0;
    if (line.size() >= 4) {
        for (int i = 1; i <= move_count[1]; ++i) {
            const Move& m = move_list[1][i];
            if (m.from_file == from_file && m.from_rank == from_rank && m.to_file == to_file &&
                m.to_rank == to_rank) {
                found = i;
                break;
            }
        }
    }
    // A king is never captured in a game: such a move is offered only when
    // "white" or "black" handed the move to the side whose opponent stands in
    // check, and taking it would leave a game without a king.
    if (found != 0) {
        const Move& m = move_list[1][found];
        const int8_t target = board[m.to_file][m.to_rank];
        if (target == KING || target == -KING) found = 0;
    }
    if (found == 0) {
        write_line(("Illegal move: " + line).substr(0, 255));
        return;
    }

    const Move played = move_list[1][found];
    apply_game_move(played, static_cast<int8_t>(promotion));
    push_history(opponent_history, board_image());
}
