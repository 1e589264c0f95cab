// The opponent's moves: a line that is no command is looked up among the
// legal moves of the side to move and, when found, applied to the game.

#include "driver/player_move.h"

#include "board/movegen.h"
#include "board/position.h"
#include "driver/protocol.h"
#include "platform/console.h"

std::string game_line;

std::string MOVE_TEXT(const movetype& move) {
    std::string text(4, ' ');
    text[0] = static_cast<char>(move.from_file + 96);
    text[1] = static_cast<char>(move.from_rank + 48);
    text[2] = static_cast<char>(move.to_file + 96);
    text[3] = static_cast<char>(move.to_rank + 48);
    return text;
}

void RECORD_MOVE(const movetype& move) {
    if (game_line.size() < 252) game_line += MOVE_TEXT(move);
}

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

void PLAYERS_MOVE() {
    SEARCHLEGMVS(white_to_move, 1);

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

    bool legal = false;
    if (line.size() >= 4) {
        for (int i = 1; i <= move_count[1]; ++i) {
            const movetype& m = move_list[1][i];
            if (m.from_file == from_file && m.from_rank == from_rank && m.to_file == to_file &&
                m.to_rank == to_rank) {
                legal = true;
                break;
            }
        }
    }
    if (!legal) {
        WRITELINE(("Illegal move: " + line).substr(0, 255));
        return;
    }

    const int8_t moving = board[from_file][from_rank];
    const int8_t captured = board[to_file][to_rank];

    if (moving == PAWN || moving == -PAWN || captured != EMPTY) {
        halfmove_clock = 0;
    } else {
        halfmove_clock = static_cast<int16_t>(halfmove_clock + 1);
    }

    if (moving == KING) {
        white_king_moved = true;
        white_king_file = static_cast<int8_t>(to_file);
        white_king_rank = static_cast<int8_t>(to_rank);
    } else if (moving == -KING) {
        black_king_moved = true;
        black_king_file = static_cast<int8_t>(to_file);
        black_king_rank = static_cast<int8_t>(to_rank);
    }

    // A move from or onto a corner ends that corner's castling.
    const auto corner = [](int file, int rank) {
        if (file == 1 && rank == 1) a1_rook_moved = true;
        if (file == 8 && rank == 1) h1_rook_moved = true;
        if (file == 1 && rank == 8) a8_rook_moved = true;
        if (file == 8 && rank == 8) h8_rook_moved = true;
    };
    corner(from_file, from_rank);
    corner(to_file, to_rank);

    // Castling: the king's two-file step brings the rook round.
    if (moving == KING && to_file == from_file + 2) {
        board[8][1] = EMPTY;
        board[6][1] = ROOK;
    } else if (moving == KING && to_file == from_file - 2) {
        board[1][1] = EMPTY;
        board[4][1] = ROOK;
    } else if (moving == -KING && to_file == from_file + 2) {
        board[8][8] = EMPTY;
        board[6][8] = -ROOK;
    } else if (moving == -KING && to_file == from_file - 2) {
        board[1][8] = EMPTY;
        board[4][8] = -ROOK;
    }

    board[from_file][from_rank] = EMPTY;
    board[to_file][to_rank] = moving;

    if (moving == PAWN && to_rank == 8) board[to_file][to_rank] = static_cast<int8_t>(promotion);
    if (moving == -PAWN && to_rank == 1) board[to_file][to_rank] = static_cast<int8_t>(-promotion);

    ep_file[1] = 100;
    if ((moving == PAWN && to_rank - from_rank == 2) || (moving == -PAWN && from_rank - to_rank == 2))
        ep_file[1] = static_cast<int8_t>(from_file);

    // En passant: a pawn moving diagonally onto an empty square takes the
    // pawn beside its start square.
    if ((moving == PAWN || moving == -PAWN) && to_file != from_file && captured == EMPTY)
        board[to_file][from_rank] = EMPTY;

    white_to_move = !white_to_move;
    game_ply = static_cast<int16_t>(game_ply + 1);

    PUSH_HISTORY(opponent_history, BOARD_IMAGE());

    movetype played;
    played.from_file = static_cast<int8_t>(from_file);
    played.from_rank = static_cast<int8_t>(from_rank);
    played.to_file = static_cast<int8_t>(to_file);
    played.to_rank = static_cast<int8_t>(to_rank);
    played.order = 0;
    RECORD_MOVE(played);
}
