// The move record and the per-ply move lists.
#pragma once

#include <cstdint>
#include <string>

#include "types.h"

// One move: the two squares and the search-order class. Class 1 a capture of
// a piece other than a pawn, or a promotion; 2 a capture of a pawn (en passant
// included); 3 a quiet move (castling included).
struct Move {
    int8_t from_file;
    int8_t from_rank;
    int8_t to_file;
    int8_t to_rank;
    int8_t order;
};

// move_list[p][1..move_count[p]]: the legal moves at ply p in generation order.
extern Move move_list[MAX_PLY + 1][MAX_MOVES + 1];
// Result of the last generation at ply p: n >= 1 moves, -1 mated, -2 stalemated.
extern int16_t move_count[MAX_PLY + 1];
// After generate_leaf_moves at ply p: whether a quiet move (class 3) is
// among the legal moves; and, once list_leaf_captures has run, the number of
// captures and promotions, which are move_list[p][1..capture_count[p]].
extern bool has_quiet_move[MAX_PLY + 1];
extern int16_t capture_count[MAX_PLY + 1];
// Per ply, the largest positive move_count seen in the current search.
extern int16_t max_moves[MAX_PLY + 1];
// Per ply, the index of the move the search is making there: the current
// line is move_list[p][line_index[p]] for p = 1, 2, ... Written by the search,
// read by the static score.
extern int16_t line_index[MAX_PLY + 1];

// Appends the coordinate text of the move's squares, such as "e2e4": each
// square as its file letter (code file + 96) and rank digit (code rank + 48).
inline void append_move_text(std::string& text, const Move& move) {
    text += static_cast<char>(move.from_file + 96);
    text += static_cast<char>(move.from_rank + 48);
    text += static_cast<char>(move.to_file + 96);
    text += static_cast<char>(move.to_rank + 48);
}

inline std::string move_text(const Move& move) {
    std::string text;
    append_move_text(text, move);
    return text;
}

// The four square fields are equal; `order` is not compared.
inline bool same_squares(const Move& a, const Move& b) {
    return a.from_file == b.from_file && a.from_rank == b.from_rank && a.to_file == b.to_file &&
           a.to_rank == b.to_rank;
}
