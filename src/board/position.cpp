#include "board/position.h"

#include <cstring>

// The border is OFFBOARD from the start, before the first new game.
Board board = [] {
    Board b{};
    for (int8_t& cell : b.cells) cell = OFFBOARD;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) b[file][rank] = EMPTY;
    return b;
}();
int8_t white_king_file, white_king_rank;
int8_t black_king_file, black_king_rank;
bool white_king_moved, black_king_moved;
bool a1_rook_moved, h1_rook_moved, a8_rook_moved, h8_rook_moved;
int8_t ep_file[MAX_PLY + 1];
int16_t white_material, black_material;
int16_t halfmove_clock, game_ply;
BoardImage history[HISTORY_SIZE + 1];
BoardImage opponent_history[HISTORY_SIZE + 1];

BoardImage filler_image() {
    BoardImage filler{};
    std::memcpy(filler.data(), "jotain", 6);
    return filler;
}

void clear_board() {
    for (int8_t& cell : board.cells) cell = OFFBOARD;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) board[file][rank] = EMPTY;
}

void reset_histories_and_material() {
    white_material = 500;
    black_material = 500;
    const BoardImage filler = filler_image();
    for (int i = 1; i <= HISTORY_SIZE; ++i) history[i] = filler;
    for (int i = 1; i <= HISTORY_SIZE; ++i) opponent_history[i] = filler;
}

void set_start_board() {
    clear_board();
    static const int8_t back_rank[9] = {0, ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int file = 1; file <= 8; ++file) board[file][2] = PAWN;
    for (int file = 1; file <= 8; ++file) board[file][1] = back_rank[file];
    for (int file = 1; file <= 8; ++file) board[file][7] = -PAWN;
    for (int file = 1; file <= 8; ++file) board[file][8] = static_cast<int8_t>(-back_rank[file]);
    white_king_file = 5;
    white_king_rank = 1;
    black_king_file = 5;
    black_king_rank = 8;
    for (int ply = 1; ply <= MAX_PLY; ++ply) ep_file[ply] = 100;
    white_king_moved = false;
    black_king_moved = false;
    a1_rook_moved = false;
    h1_rook_moved = false;
    a8_rook_moved = false;
    h8_rook_moved = false;
    game_ply = 0;
    halfmove_clock = 0;
}

void count_material() {
    static const int16_t value[7] = {0, 0, 900, 500, 300, 300, 100};
    int white = 0;
    int black = 0;
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            const int8_t code = board[file][rank];
            if (code == KING) {
                white_king_file = static_cast<int8_t>(file);
                white_king_rank = static_cast<int8_t>(rank);
            } else if (code == -KING) {
                black_king_file = static_cast<int8_t>(file);
                black_king_rank = static_cast<int8_t>(rank);
            } else if (code > 0 && code <= PAWN) {
                white += value[code];
            } else if (code < 0) {
                black += value[-code];
            }
        }
    }
    white_material = static_cast<int16_t>(white);
    black_material = static_cast<int16_t>(black);
}

BoardImage board_image() {
    BoardImage image;
    int i = 0;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) image[i++] = static_cast<char>(board[file][rank] + 75);
    return image;
}

void push_history(BoardImage (&hist)[HISTORY_SIZE + 1], const BoardImage& image) {
    for (int i = HISTORY_SIZE; i >= 2; --i) hist[i] = hist[i - 1];
    hist[1] = image;
}
