// Applying a move to the game, for the opponent's moves and the engine's own.

#include "game/game.h"

#include "board/position.h"

bool white_to_move;
bool opponent_is_white;
bool force_mode;
std::string game_line;

void record_move(const Move& move) {
    if (game_line.size() < 252) append_move_text(game_line, move);
}

namespace {

// A move from or onto a corner ends that corner's castling.
void mark_corner_moved(int file, int rank) {
    if (file == 1 && rank == 1) a1_rook_moved = true;
    if (file == 8 && rank == 1) h1_rook_moved = true;
    if (file == 1 && rank == 8) a8_rook_moved = true;
    if (file == 8 && rank == 8) h8_rook_moved = true;
}

}  // namespace

void apply_game_move(const Move& move, int8_t promotion) {
    const int from_file = move.from_file, from_rank = move.from_rank;
    const int to_file = move.to_file, to_rank = move.to_rank;
    const int8_t moving = board[from_file][from_rank];
    const int8_t captured = board[to_file][to_rank];

    if (moving == PAWN || moving == -PAWN || captured != EMPTY)
        halfmove_clock = 0;
    else
        halfmove_clock = static_cast<int16_t>(halfmove_clock + 1);

    if (moving == KING) {
        white_king_moved = true;
        white_king_file = move.to_file;
        white_king_rank = move.to_rank;
    } else if (moving == -KING) {
        black_king_moved = true;
        black_king_file = move.to_file;
        black_king_rank = move.to_rank;
    }
    mark_corner_moved(from_file, from_rank);
    mark_corner_moved(to_file, to_rank);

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
    if (moving == PAWN && to_rank == 8) board[to_file][to_rank] = promotion;
    if (moving == -PAWN && to_rank == 1) board[to_file][to_rank] = static_cast<int8_t>(-promotion);

    ep_file[1] = 100;
    if ((moving == PAWN && to_rank - from_rank == 2) || (moving == -PAWN && from_rank - to_rank == 2))
        ep_file[1] = move.from_file;

    // En passant: a pawn moving diagonally onto an empty square takes the
    // pawn beside its start square.
    if ((moving == PAWN || moving == -PAWN) && to_file != from_file && captured == EMPTY)
        board[to_file][from_rank] = EMPTY;

    white_to_move = !white_to_move;
    game_ply = static_cast<int16_t>(game_ply + 1);
    record_move(move);
}
