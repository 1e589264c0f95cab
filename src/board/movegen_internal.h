// What the two parts of the legal move generator share: the sets of 64
// squares (bit (rank - 1) * 8 + file - 1) that the steps and rays of the
// pieces reach from each square, and the count of generator calls with its
// clock check. The list generator (movegen.cpp) and the counting generator
// (movegen_count.cpp) include it; nothing outside the board module does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/search_clock.h"

namespace movegen_detail {

using bitset64 = uint64_t;

inline constexpr int bit_index(int file, int rank) { return (rank - 1) * 8 + file - 1; }
inline constexpr bool on_board(int file, int rank) {
    return file >= 1 && file <= 8 && rank >= 1 && rank <= 8;
}

// The eight directions as (file step, rank step), in QUEEN_STEPS order.
inline constexpr int DIR_FILE[8] = {0, 0, 1, -1, 1, 1, -1, -1};
inline constexpr int DIR_RANK[8] = {1, -1, 0, 0, 1, -1, 1, -1};

// Squares a given set of steps reaches from each square.
template <size_t N>
inline constexpr std::array<bitset64, 64> make_leaps(const int (&df)[N], const int (&dr)[N]) {
    std::array<bitset64, 64> t{};
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r)
            for (size_t i = 0; i < N; ++i)
                if (on_board(f + df[i], r + dr[i]))
                    t[bit_index(f, r)] |= bitset64{1} << bit_index(f + df[i], r + dr[i]);
    return t;
}
inline constexpr int KING_DF[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
inline constexpr int KING_DR[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
inline constexpr int KNIGHT_DF[8] = {1, 1, -1, -1, 2, 2, -2, -2};
inline constexpr int KNIGHT_DR[8] = {2, -2, 2, -2, 1, -1, 1, -1};
inline constexpr int PAWN_DF[2] = {-1, 1};
inline constexpr int UP_DR[2] = {1, 1};
inline constexpr int DOWN_DR[2] = {-1, -1};
inline constexpr std::array<bitset64, 64> KING_NEAR = make_leaps(KING_DF, KING_DR);
inline constexpr std::array<bitset64, 64> KNIGHT_NEAR = make_leaps(KNIGHT_DF, KNIGHT_DR);
// Where an enemy pawn attacking a White king on the square stands (one rank
// up), and where one attacking a Black king stands (one rank down).
inline constexpr std::array<bitset64, 64> BLACK_PAWN_NEAR = make_leaps(PAWN_DF, UP_DR);
inline constexpr std::array<bitset64, 64> WHITE_PAWN_NEAR = make_leaps(PAWN_DF, DOWN_DR);

// The squares of each ray from each square, to the board edge.
inline constexpr std::array<std::array<bitset64, 64>, 8> make_rays() {
    std::array<std::array<bitset64, 64>, 8> t{};
    for (int d = 0; d < 8; ++d)
        for (int f = 1; f <= 8; ++f)
            for (int r = 1; r <= 8; ++r)
                for (int nf = f + DIR_FILE[d], nr = r + DIR_RANK[d]; on_board(nf, nr);
                     nf += DIR_FILE[d], nr += DIR_RANK[d])
                    t[d][bit_index(f, r)] |= bitset64{1} << bit_index(nf, nr);
    return t;
}
inline constexpr std::array<std::array<bitset64, 64>, 8> RAY = make_rays();
// The rank and file through each square, and its two diagonals (the square
// itself left out).
inline constexpr std::array<bitset64, 64> make_lines(int first_direction) {
    std::array<bitset64, 64> t{};
    for (int b = 0; b < 64; ++b)
        for (int d = first_direction; d < first_direction + 4; ++d) t[b] |= RAY[d][b];
    return t;
}
inline constexpr std::array<bitset64, 64> STRAIGHT_LINES = make_lines(0);
inline constexpr std::array<bitset64, 64> DIAGONAL_LINES = make_lines(4);

// The rest of count_node_and_check_clock: the hundreds, the clock and the
// node limit.
void check_clock_and_node_limit(int16_t ply);

// Counts the call, the generation at `ply`; every 500th call brings the
// elapsed time up to date, raises time_up once the budget is spent (from
// iteration 2 on) and then calls clock_check_hook. With a node limit the
// call that reaches it ends the search (see node_limit).
inline void count_node_and_check_clock(int16_t ply) {
    if (++node_units <= node_check_units) return;
    check_clock_and_node_limit(ply);
}

}  // namespace movegen_detail
