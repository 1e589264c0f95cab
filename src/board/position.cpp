/*
 * Holds the global position that the board module and the search share: the board with its
 * OFFBOARD border, the king squares, the castling flags, the en-passant file per ply, the material
 * totals, the clocks, and two histories of board images. set_start_board rebuilds the game start,
 * and count_material derives the totals and king squares from whatever board is set up.
 * board_image and push_history keep the newest image at index 1 of a history. record_position
 * takes a snapshot before some work and confirm_position_unchanged compares against it afterwards,
 * aborting the program on any difference.
 */
#include "board/position.h"

#include <cstdio>
#include <cstdlib>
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

// A value-initialized image whose first six bytes are fixed text. It fills every history slot, so
// a slot that no real position has reached yet holds this marker rather than a board image.
BoardImage filler_image() {
    BoardImage filler{};
    std::memcpy(filler.data(), "jotain", 6);
    return filler;
}

// This repeats the initializer of board, so a new game also restores the border, not only the 64
// squares.
void clear_board() {
    for (int8_t& cell : board.cells) cell = OFFBOARD;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) board[file][rank] = EMPTY;
}

// Only slots 1..HISTORY_SIZE are filled, because index 0 of both histories is never used.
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
    // 100 means no en-passant file; perft_make uses the same value and replaces it with a file
    // only after a two-rank pawn step.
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
    // Indexed by the absolute piece code. King codes take the first branch below, so they never
    // add material.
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
    // Copying from the top down moves each entry before it is overwritten. The entry at
    // HISTORY_SIZE, the oldest, is dropped.
    for (int i = HISTORY_SIZE; i >= 2; --i) hist[i] = hist[i - 1];
    hist[1] = image;
}

namespace {

// Material of each side by the board, without touching the totals or the
// king squares (count_material sets both).
void recount_material(int16_t& white, int16_t& black) {
    static const int16_t value[7] = {0, 0, 900, 500, 300, 300, 100};
    int w = 0, b = 0;
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int8_t code = board[file][rank];
            // Strict bounds skip kings, empty squares and the border codes, and they do so
            // whatever values those codes have.
            if (code > KING && code <= PAWN) w += value[code];
            if (code < -KING && code >= -PAWN) b += value[-code];
        }
    }
    white = static_cast<int16_t>(w);
    black = static_cast<int16_t>(b);
}

// The king variables point at a square of the board holding that king.
bool king_on_square(int file, int rank, int8_t king) {
    // The bounds are checked before the board is read, so a king variable holding a bad value
    // cannot index outside the board.
    return file >= 1 && file <= 8 && rank >= 1 && rank <= 8 && board[file][rank] == king;
}

}  // namespace

PositionRecord record_position() {
    PositionRecord r;
    r.board = board;
    r.king_squares[0] = white_king_file;
    r.king_squares[1] = white_king_rank;
    r.king_squares[2] = black_king_file;
    r.king_squares[3] = black_king_rank;
    r.castling_flags[0] = white_king_moved;
    r.castling_flags[1] = black_king_moved;
    r.castling_flags[2] = a1_rook_moved;
    r.castling_flags[3] = h1_rook_moved;
    r.castling_flags[4] = a8_rook_moved;
    r.castling_flags[5] = h8_rook_moved;
    // Only the root entry is recorded. Deeper entries are scratch that each make overwrites at ply
    // + 1.
    r.root_ep_file = ep_file[1];
    r.kings_in_place = king_on_square(white_king_file, white_king_rank, KING) &&
                       king_on_square(black_king_file, black_king_rank, -KING);
    // Both the recount from the board and the running totals are kept. A make/unmake pair that
    // restores the squares but not the totals still shows up as a mismatch.
    recount_material(r.counted_white, r.counted_black);
    r.white_total = white_material;
    r.black_total = black_material;
    return r;
}

void confirm_position_unchanged(const PositionRecord& before, const char* where) {
    const PositionRecord now = record_position();
    bool same = true;
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            if (now.board[file][rank] == before.board[file][rank]) continue;
            std::fprintf(stderr, "board check after %s: %c%d holds %d, was %d\n", where, file + 96, rank,
                         now.board[file][rank], before.board[file][rank]);
            same = false;
        }
    }
    // The square-by-square loop sees only the 64 squares, while this compares the whole cell
    // array. The border message is printed only when no square was reported already.
    if (std::memcmp(now.board.cells, before.board.cells, sizeof now.board.cells) != 0 && same) {
        std::fprintf(stderr, "board check after %s: the border changed\n", where);
        same = false;
    }
    if (std::memcmp(now.king_squares, before.king_squares, sizeof now.king_squares) != 0) {
        std::fprintf(stderr, "board check after %s: king squares %d%d %d%d, were %d%d %d%d\n", where,
                     now.king_squares[0], now.king_squares[1], now.king_squares[2], now.king_squares[3],
                     before.king_squares[0], before.king_squares[1], before.king_squares[2],
                     before.king_squares[3]);
        same = false;
    }
    // A king already missing before (a king taken in the xboard mode's
    // hand-set games) is no fault of the search.
    if (now.kings_in_place != before.kings_in_place) {
        std::fprintf(stderr, "board check after %s: a king is not on its square\n", where);
        same = false;
    }
    if (std::memcmp(now.castling_flags, before.castling_flags, sizeof now.castling_flags) != 0 ||
        now.root_ep_file != before.root_ep_file) {
        std::fprintf(stderr, "board check after %s: castling flags or en-passant file changed\n", where);
        same = false;
    }
    // Any difference in either the recount or the totals fails the check. For example, totals
    // 3900/3900 against an earlier 3900/4000 abort the program.
    if (now.counted_white != before.counted_white || now.counted_black != before.counted_black ||
        now.white_total != before.white_total || now.black_total != before.black_total) {
        std::fprintf(stderr, "board check after %s: material %d/%d (totals %d/%d), was %d/%d (totals %d/%d)\n",
                     where, now.counted_white, now.counted_black, now.white_total, now.black_total,
                     before.counted_white, before.counted_black, before.white_total, before.black_total);
        same = false;
    }
    if (same) return;
    // abort does not flush stdio streams, so the messages above are flushed first.
    std::fflush(stderr);
    std::abort();
}
