// Applying a move to the game, for the opponent's moves and the engine's own,
// and saving and restoring the whole game around a set-up from outside input.

#include "game/game.h"

#include <algorithm>
#include <iterator>

#include "board/position.h"

bool white_to_move;
bool opponent_is_white;
bool force_mode;
// The book compares its lines against this text to find the next move.
std::string game_line;

void record_move(const Move& move) {
    // At four characters a move, the text grows 0, 4, ..., 252 and then stops, holding at most 63
    // moves.
    if (game_line.size() < 252) append_move_text(game_line, move);
}

namespace {

// A move from or onto a corner ends that corner's castling.
void mark_corner_moved(int file, int rank) {
    // Set whatever piece moves from or onto the corner. For example, a capture landing on h8 also
    // ends Black's king-side castling.
    if (file == 1 && rank == 1) a1_rook_moved = true;
    if (file == 8 && rank == 1) h1_rook_moved = true;
    if (file == 1 && rank == 8) a8_rook_moved = true;
    if (file == 8 && rank == 8) h8_rook_moved = true;
}

}  // namespace

void apply_game_move(const Move& move, int8_t promotion) {
    const int from_file = move.from_file, from_rank = move.from_rank;
    const int to_file = move.to_file, to_rank = move.to_rank;
    // Both squares are read before the board changes. The castling, promotion and en-passant steps
    // below depend on these values.
    const int8_t moving = board[from_file][from_rank];
    const int8_t captured = board[to_file][to_rank];

    // A pawn move or any capture resets the clock, and every other move adds one.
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
    // Both squares are checked, so a rook that moves away and a rook that is captured at home each
    // end that corner's castling.
    mark_corner_moved(from_file, from_rank);
    mark_corner_moved(to_file, to_rank);

    // Castling: the king's two-file step from its home square brings the
    // rook round (from anywhere else such a step moves no rook).
    const bool white_home = moving == KING && from_file == 5 && from_rank == 1;
    const bool black_home = moving == -KING && from_file == 5 && from_rank == 8;
    // For example, e1 to g1 (file 5 to 7) empties h1 and puts the rook on f1. The king itself is
    // placed with the other pieces below.
    if (white_home && to_file == from_file + 2) {
        board[8][1] = EMPTY;
        board[6][1] = ROOK;
    } else if (white_home && to_file == from_file - 2) {
        board[1][1] = EMPTY;
        board[4][1] = ROOK;
    } else if (black_home && to_file == from_file + 2) {
        board[8][8] = EMPTY;
        board[6][8] = -ROOK;
    } else if (black_home && to_file == from_file - 2) {
        board[1][8] = EMPTY;
        board[4][8] = -ROOK;
    }

    // The king or piece moves after the castling rook, so the rook's squares and the king's target
    // do not overlap.
    board[from_file][from_rank] = EMPTY;
    board[to_file][to_rank] = moving;
    // The pawn placed just before is replaced by `promotion`, negated for Black. A pawn reaching
    // the last rank keeps its own code only if `promotion` is a pawn's.
    if (moving == PAWN && to_rank == 8) board[to_file][to_rank] = promotion;
    if (moving == -PAWN && to_rank == 1) board[to_file][to_rank] = static_cast<int8_t>(-promotion);

    // Reset every move and set to the pawn's starting file only after a two-rank step; for
    // example, e2 to e4 stores 5.
    ep_file[1] = 100;
    if ((moving == PAWN && to_rank - from_rank == 2) || (moving == -PAWN && from_rank - to_rank == 2))
        ep_file[1] = move.from_file;

    // En passant: a pawn moving diagonally onto an empty square takes the
    // pawn beside its start square.
    if ((moving == PAWN || moving == -PAWN) && to_file != from_file && captured == EMPTY)
        board[to_file][from_rank] = EMPTY;

    // Done last, so game_line records this move at the ply it was played.
    white_to_move = !white_to_move;
    game_ply = static_cast<int16_t>(game_ply + 1);
    record_move(move);
}

// Copies each field GameSnapshot declares. A global added to the game must be added here, in
// restore_game and in the struct, or a failed set-up will not undo it.
void save_game(GameSnapshot& snapshot) {
    snapshot.board = board;
    snapshot.white_king_file = white_king_file;
    snapshot.white_king_rank = white_king_rank;
    snapshot.black_king_file = black_king_file;
    snapshot.black_king_rank = black_king_rank;
    snapshot.white_king_moved = white_king_moved;
    snapshot.black_king_moved = black_king_moved;
    snapshot.a1_rook_moved = a1_rook_moved;
    snapshot.h1_rook_moved = h1_rook_moved;
    snapshot.a8_rook_moved = a8_rook_moved;
    snapshot.h8_rook_moved = h8_rook_moved;
    std::copy(std::begin(ep_file), std::end(ep_file), std::begin(snapshot.ep_file));
    snapshot.white_material = white_material;
    snapshot.black_material = black_material;
    snapshot.halfmove_clock = halfmove_clock;
    snapshot.game_ply = game_ply;
    std::copy(std::begin(history), std::end(history), std::begin(snapshot.history));
    std::copy(std::begin(opponent_history), std::end(opponent_history), std::begin(snapshot.opponent_history));
    snapshot.white_to_move = white_to_move;
    snapshot.opponent_is_white = opponent_is_white;
    snapshot.game_line.assign(game_line);
}

// The exact mirror of save_game, copying each field back from the snapshot.
void restore_game(const GameSnapshot& snapshot) {
    board = snapshot.board;
    white_king_file = snapshot.white_king_file;
    white_king_rank = snapshot.white_king_rank;
    black_king_file = snapshot.black_king_file;
    black_king_rank = snapshot.black_king_rank;
    white_king_moved = snapshot.white_king_moved;
    black_king_moved = snapshot.black_king_moved;
    a1_rook_moved = snapshot.a1_rook_moved;
    h1_rook_moved = snapshot.h1_rook_moved;
    a8_rook_moved = snapshot.a8_rook_moved;
    h8_rook_moved = snapshot.h8_rook_moved;
    std::copy(std::begin(snapshot.ep_file), std::end(snapshot.ep_file), std::begin(ep_file));
    white_material = snapshot.white_material;
    black_material = snapshot.black_material;
    halfmove_clock = snapshot.halfmove_clock;
    game_ply = snapshot.game_ply;
    std::copy(std::begin(snapshot.history), std::end(snapshot.history), std::begin(history));
    std::copy(std::begin(snapshot.opponent_history), std::end(snapshot.opponent_history),
              std::begin(opponent_history));
    white_to_move = snapshot.white_to_move;
    opponent_is_white = snapshot.opponent_is_white;
    game_line.assign(snapshot.game_line);
}
