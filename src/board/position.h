// The position: board, kings, castling flags, en-passant files, material,
// game counters and the two histories of board images.
#pragma once

#include <array>
#include <cstdint>

#include "types.h"

// The board, indexed board[file][rank] with files a..h and ranks 1..8 as 1..8.
// Two rings of OFFBOARD squares surround it, so that a knight's or a slider's
// step off the edge reads OFFBOARD instead of leaving the array: every index
// from -1 to 10 is inside the storage.
struct Board {
    static constexpr int WIDTH = 12;
    static constexpr int PAD = 1;  // storage index = coordinate + 1: -1..10 fit in 0..11
    int8_t cells[WIDTH * WIDTH];

    struct FileView {
        int8_t* base;
        int8_t& operator[](int rank) const { return base[rank]; }
    };
    struct ConstFileView {
        const int8_t* base;
        const int8_t& operator[](int rank) const { return base[rank]; }
    };
    FileView operator[](int file) { return FileView{cells + (file + PAD) * WIDTH + PAD}; }
    ConstFileView operator[](int file) const {
        return ConstFileView{cells + (file + PAD) * WIDTH + PAD};
    }
};

// 64 characters, one per square in the order a1..a8, b1..b8, ..., h8, each the
// piece code + 75. A history entry may instead hold the filler "jotain"
// (padded with NULs), which never equals an image.
using BoardImage = std::array<char, 64>;

extern Board board;
// Square of each king; equal to where the code 1 / -1 stands whenever moves
// are generated or positions evaluated.
extern int8_t white_king_file, white_king_rank;
extern int8_t black_king_file, black_king_rank;
// Castling flags, set only by game moves (a move from or onto a corner sets
// that corner's flag).
extern bool white_king_moved, black_king_moved;
extern bool a1_rook_moved, h1_rook_moved, a8_rook_moved, h8_rook_moved;
// Per search ply: file of the pawn that just advanced two squares, 100 for none.
extern int8_t ep_file[MAX_PLY + 1];
// Piece values without the king, recounted only by count_material: during a search
// they describe the root position.
extern int16_t white_material, black_material;
// Plies since the last pawn move or capture; half-moves played in the game.
extern int16_t halfmove_clock, game_ply;
// Board images after the engine's moves (history) and after the opponent's
// (opponent_history); entry 1 the newest, entries 1..52.
extern BoardImage history[HISTORY_SIZE + 1];
extern BoardImage opponent_history[HISTORY_SIZE + 1];

// The filler that start_new_game writes into every history entry.
BoardImage filler_image();

// The board-level steps of a new game, in their order: material 500/500,
// both histories filled with the filler (steps 3, 5, 6), then board emptied
// and the start position written, kings, en-passant files, castling flags and
// counters (steps 9, 10, 12 to 15).
void reset_histories_and_material();
void set_start_board();

// Recounts both material totals from the board and re-locates both kings.
void count_material();

// The board image of the current position.
BoardImage board_image();

// Entries 51..1 move to 52..2 (the oldest is dropped); entry 1 := image.
void push_history(BoardImage (&hist)[HISTORY_SIZE + 1], const BoardImage& image);

// Clears the whole board storage: every square 0, the border OFFBOARD.
void clear_board();

// What a search must leave as it found it: the board, the king squares, the
// castling flags, the en-passant file of ply 1 and the material (recounted
// from the board and as the two totals hold it).
struct PositionRecord {
    Board board;
    int8_t king_squares[4];
    bool castling_flags[6];
    int8_t root_ep_file;
    bool kings_in_place;
    int16_t counted_white, counted_black;
    int16_t white_total, black_total;
};
PositionRecord record_position();

// Compares the position with `before`; when anything differs, or a king
// variable points at a square without its king, writes what differs to
// standard error, naming `where`, and aborts the process. The debug-and-test
// build (ROOKERY_BOARD_CHECK) calls it after every root search.
void confirm_position_unchanged(const PositionRecord& before, const char* where);

// A search's guard in the debug-and-test build: records the position when
// made and confirms it unchanged when it goes out of scope.
class PositionGuard {
public:
    explicit PositionGuard(const char* where) : before_(record_position()), where_(where) {}
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;
    ~PositionGuard() { confirm_position_unchanged(before_, where_); }

private:
    PositionRecord before_;
    const char* where_;
};
