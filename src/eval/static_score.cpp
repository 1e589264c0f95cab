// The static score of a horizon position, White's point of view.
//
// Every term is worked out in int; their sum is added into eval_score, which
// keeps the running sum as 16 bits (the conversion wraps, so adding the terms
// one by one or all at once gives the same value).
//
// The knight and pawn terms work on sets of 64 squares, one bit per square at
// (rank - 1) * 8 + file - 1, taken from the board's four bit planes (the
// leaf's, which the move generator has read already).

#include "eval/static_score.h"

#include <array>
#include <bit>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "platform/random.h"

int16_t eval_score;
bool root_is_black;
int16_t root_move_bonus;
int16_t threat_bonus;

namespace {

inline void add(int term) { eval_score = static_cast<int16_t>(eval_score + term); }

inline int abs_int(int x) { return x < 0 ? -x : x; }

// Piece codes, as ints for the comparisons below.
constexpr int WQ = QUEEN, WB = BISHOP, WN = KNIGHT, WP = PAWN;
constexpr int BQ = -QUEEN, BB = -BISHOP, BN = -KNIGHT, BP = -PAWN;

inline int at(int file, int rank) { return board[file][rank]; }
inline bool white_piece(int file, int rank) { return at(file, rank) > 0; }
inline bool black_piece(int file, int rank) { return at(file, rank) < 0; }

using squareset = uint64_t;

constexpr squareset rank_set(int rank) { return squareset{0xff} << ((rank - 1) * 8); }
constexpr squareset FILE_A = 0x0101010101010101ULL;
constexpr squareset FILE_H = FILE_A << 7;
// Files b..g on ranks 2..7: the pawns that earn the neighbour bonus.
constexpr squareset INNER = ~(FILE_A | FILE_H | rank_set(1) | rank_set(8));

// The number of squares of each rank (byte) of a set, as bytes.
inline uint64_t counts_per_rank(squareset s) {
    s = s - ((s >> 1) & 0x5555555555555555ULL);
    s = (s & 0x3333333333333333ULL) + ((s >> 2) & 0x3333333333333333ULL);
    return (s + (s >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
}
// The sum of the byte counts (at most 255 in all).
inline int sum_of_bytes(uint64_t counts) {
    return static_cast<int>((counts * 0x0101010101010101ULL) >> 56);
}
// The count of rank `rank` from counts_per_rank.
inline int on_rank(uint64_t counts, int rank) {
    return static_cast<int>((counts >> ((rank - 1) * 8)) & 0xff);
}

// What a knight on each square earns (rank rows and file rows added).
constexpr std::array<int8_t, 64> make_knight_values(bool white) {
    std::array<int8_t, 64> t{};
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            int v = 0;
            if (white) {
                if (r == 1 || r == 8) v -= 30;
                if (r == 2) v -= 12;
                if (f == 1 || f == 8) v -= 30;
            } else {
                if (r == 1 || r == 8) v += 30;
                if (r == 7) v += 12;
                if (f == 1 || f == 8) v += 30;
            }
            t[(r - 1) * 8 + f - 1] = static_cast<int8_t>(v);
        }
    }
    return t;
}
constexpr std::array<int8_t, 64> WHITE_KNIGHT_VALUE = make_knight_values(true);
constexpr std::array<int8_t, 64> BLACK_KNIGHT_VALUE = make_knight_values(false);

// The pieces these terms look at.
struct PieceSets {
    squareset white_pawns = 0, black_pawns = 0, white_knights = 0, black_knights = 0;
};

// White's pawn 110 and knight 101, Black's pawn 010 and knight 011.
PieceSets read_piece_sets(const BoardPlanes& planes) {
    const squareset sign = planes.sign, b0 = planes.low0, b1 = planes.low1, b2 = planes.low2;
    const squareset white = (b0 | b1 | b2) & ~sign;
    PieceSets p;
    p.white_pawns = white & ~b0 & b1 & b2;
    p.white_knights = white & b0 & ~b1 & b2;
    p.black_pawns = sign & ~b0 & b1 & ~b2;
    p.black_knights = sign & b0 & b1 & ~b2;
    return p;
}

// Both sides keep much material: king safety, development and good squares.
int opening_terms() {
    int t = 0;
    const int wkf = white_king_file, wkr = white_king_rank;
    const int bkf = black_king_file, bkr = black_king_rank;

    if (wkr > 1) t -= 30;
    if (bkr < 8) t += 30;
    if (wkf == 5) t -= 25;
    if (bkf == 5) t += 25;
    if (wkf == 4) t -= 35;
    if (bkf == 4) t += 35;
    if (wkf == 6) t -= 35;
    if (bkf == 6) t += 35;
    // A castled king wants a piece of its own colour in front of it on the
    // h- and g-files; any piece serves.
    const bool white_short = (wkf == 7 || wkf == 8) && wkr == 1;
    const bool black_short = (bkf == 7 || bkf == 8) && bkr == 8;
    if (white_short && !white_piece(8, 2) && !white_piece(8, 3)) t -= 60;
    if (white_short && !white_piece(7, 2) && !white_piece(7, 3)) t -= 60;
    if (black_short && !black_piece(8, 7) && !black_piece(8, 6)) t += 60;
    if (black_short && !black_piece(7, 7) && !black_piece(7, 6)) t += 60;

    // A queen that leaves home early (or is lost early) is a bad sign.
    if (at(4, 1) != WQ && game_ply < 12) t -= 25;
    if (at(4, 8) != BQ && game_ply < 12) t += 25;
    if (at(5, 4) == WP) t += 20;
    if (at(5, 2) == WP && at(5, 3) == WB) t -= 40;
    if (at(4, 2) == WP && at(4, 3) == WB) t -= 40;
    if (at(5, 7) == BP && at(5, 6) == BB) t += 40;
    if (at(4, 7) == BP && at(4, 6) == BB) t += 40;
    if (at(4, 4) == WP) t += 20;
    if (at(3, 4) == WB) t += 10;
    if (at(2, 2) == WB) t += 10;
    if (at(7, 2) == WB) t += 7;
    if (at(6, 4) == WB) t += 10;
    if (at(3, 5) == BB) t -= 10;
    if (at(2, 7) == BB) t -= 10;
    if (at(7, 7) == BB) t -= 7;
    if (at(6, 5) == BB) t -= 10;
    if (at(3, 3) == WN) t += 14;
    if (at(6, 3) == WN) t += 14;
    if (at(3, 6) == BN) t -= 14;
    if (at(6, 6) == BN) t -= 14;
    if (at(5, 5) == BP) t -= 20;
    if (at(4, 5) == BP) t -= 20;
    if (at(3, 1) == WB) t -= 30;
    if (at(6, 1) == WB) t -= 30;
    if (at(3, 8) == BB) t += 30;
    if (at(6, 8) == BB) t += 30;
    return t;
}

// Both sides have little material: kings to the centre, and a lone king is
// driven towards e4 whichever its colour.
int endgame_terms(int white_total, int black_total) {
    const int wkf = white_king_file, wkr = white_king_rank;
    const int bkf = black_king_file, bkr = black_king_rank;
    const int white_distance = abs_int(wkf - 5) + abs_int(wkr - 4);
    int t = abs_int(bkf - 5) + abs_int(bkr - 5) - white_distance;
    if (white_total == 0) t -= 10 * white_distance;
    if (black_total == 0) t += 10 * (abs_int(bkf - 5) + abs_int(bkr - 4));
    return t;
}

// Knights on the edge: the first two and last two ranks, and the a- and
// h-files; a corner knight counts under its rank and under its file.
int knight_terms(const PieceSets& p) {
    int t = 0;
    for (squareset s = p.white_knights; s; s &= s - 1) t += WHITE_KNIGHT_VALUE[std::countr_zero(s)];
    for (squareset s = p.black_knights; s; s &= s - 1) t += BLACK_KNIGHT_VALUE[std::countr_zero(s)];
    return t;
}

// Advanced pawns: White's on ranks 5..7, Black's on ranks 4..2.
int pawn_advance_terms(const PieceSets& p) {
    const uint64_t w = counts_per_rank(p.white_pawns), b = counts_per_rank(p.black_pawns);
    return 10 * on_rank(w, 5) + 20 * on_rank(w, 6) + 30 * on_rank(w, 7) - 10 * on_rank(b, 4) -
           20 * on_rank(b, 3) - 30 * on_rank(b, 2);
}

// The pawns of `pawns` on files b..g and ranks 2..7, counted once for each
// neighbouring file that holds one of `pawns` on the same rank or the next
// one up or down.
int neighbour_count(squareset pawns) {
    const squareset near = pawns | (pawns << 8) | (pawns >> 8);  // the pawn's rank and both next
    const squareset inner = pawns & INNER;
    // near << 1 marks the squares whose left file has such a pawn, near >> 1
    // those whose right file has one; inner squares never receive a bit that
    // wrapped around from the other edge.
    return sum_of_bytes(counts_per_rank(inner & (near << 1)) + counts_per_rank(inner & (near >> 1)));
}

}  // namespace

void add_static_score(int16_t ply) { add_static_score(ply, read_board_planes()); }

void add_static_score(int16_t ply, const BoardPlanes& planes) {
    // How far the pieces moved along the line: 2 per rank, towards rank 8
    // for White.
    int advance = 0;
    const Move* row = move_list[1];
    for (int i = 1; i < ply; ++i, row += MAX_MOVES + 1) {
        const Move& m = row[line_index[i]];
        advance += m.to_rank - m.from_rank;
    }
    int total = 2 * advance;

    // A little noise, then the root move's own bonus.
    total += random_below(7) - 3;
    total += root_move_bonus;

    // The threat bonus counts for the side to move at the root.
    total += root_is_black ? -threat_bonus : threat_bonus;

    // Mobility over the line: odd plies belong to the root side. The count at
    // an odd leaf ply is left out so that both sides have as many plies.
    const int n = (ply % 2 == 0) ? ply : ply - 1;
    int difference = 0;  // even plies minus odd plies
    for (int i = 1; i < n; i += 2) difference += move_count[i + 1] - move_count[i];
    const int mobility = difference / n;
    total += root_is_black ? mobility : -mobility;

    // The phase is judged by the material at the root.
    if (white_material > 2900 && black_material > 2900) total += opening_terms();
    if (white_material < 1600 && black_material < 1600) total += endgame_terms(white_material, black_material);

    const PieceSets p = read_piece_sets(planes);
    total += knight_terms(p);
    total += pawn_advance_terms(p);
    total += 14 * (neighbour_count(p.white_pawns) - neighbour_count(p.black_pawns));
    add(total);
}

int position_terms(const BoardPlanes& planes, int white_total, int black_total) {
    int total = 0;
    if (white_total > 2900 && black_total > 2900) total += opening_terms();
    if (white_total < 1600 && black_total < 1600) total += endgame_terms(white_total, black_total);
    const PieceSets p = read_piece_sets(planes);
    total += knight_terms(p);
    total += pawn_advance_terms(p);
    total += 14 * (neighbour_count(p.white_pawns) - neighbour_count(p.black_pawns));
    return total;
}
