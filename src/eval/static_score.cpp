// The static score of a horizon position, White's point of view.
//
// Every term is worked out in int and added into eval_score, which keeps the
// running sum as 16 bits (the conversion wraps).

#include "eval/static_score.h"

#include "board/moves.h"
#include "board/position.h"
#include "platform/random.h"
#include "search/state.h"

namespace {

inline void add(int term) { eval_score = static_cast<int16_t>(eval_score + term); }

inline int abs_int(int x) { return x < 0 ? -x : x; }

// Piece codes, as ints for the comparisons below.
constexpr int WQ = QUEEN, WB = BISHOP, WN = KNIGHT, WP = PAWN;
constexpr int BQ = -QUEEN, BB = -BISHOP, BN = -KNIGHT, BP = -PAWN;

inline int at(int file, int rank) { return board[file][rank]; }
inline bool white_piece(int file, int rank) { return at(file, rank) > 0; }
inline bool black_piece(int file, int rank) { return at(file, rank) < 0; }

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
int endgame_terms() {
    const int wkf = white_king_file, wkr = white_king_rank;
    const int bkf = black_king_file, bkr = black_king_rank;
    const int white_distance = abs_int(wkf - 5) + abs_int(wkr - 4);
    int t = abs_int(bkf - 5) + abs_int(bkr - 5) - white_distance;
    if (white_material == 0) t -= 10 * white_distance;
    if (black_material == 0) t += 10 * (abs_int(bkf - 5) + abs_int(bkr - 4));
    return t;
}

// Knights on the edge: the first two and last two ranks, and the a- and h-files.
int knight_terms() {
    int t = 0;
    for (int i = 1; i <= 8; ++i) {
        const int r1 = at(i, 1), r2 = at(i, 2), r7 = at(i, 7), r8 = at(i, 8);
        if (r1 == WN) t -= 30;
        if (r1 == BN) t += 30;
        if (r2 == WN) t -= 12;
        if (r7 == BN) t += 12;
        if (r8 == WN) t -= 30;
        if (r8 == BN) t += 30;
        const int fa = at(1, i), fh = at(8, i);
        if (fa == WN) t -= 30;
        if (fa == BN) t += 30;
        if (fh == WN) t -= 30;
        if (fh == BN) t += 30;
    }
    return t;
}

// Advanced pawns: White's on ranks 5..7, Black's on ranks 4..2.
int pawn_advance_terms() {
    int t = 0;
    for (int file = 1; file <= 8; ++file) {
        if (at(file, 5) == WP) t += 10;
        if (at(file, 6) == WP) t += 20;
        if (at(file, 7) == WP) t += 30;
        if (at(file, 4) == BP) t -= 10;
        if (at(file, 3) == BP) t -= 20;
        if (at(file, 2) == BP) t -= 30;
    }
    return t;
}

// True when one of the three squares of `file` around `rank` holds `pawn`.
inline bool pawn_beside(int file, int rank, int pawn) {
    return at(file, rank) == pawn || at(file, rank - 1) == pawn || at(file, rank + 1) == pawn;
}

// A pawn of files b..g and ranks 2..7 earns 14 for each neighbouring file
// holding a pawn of its colour on its rank or the next one up or down.
int pawn_neighbour_terms() {
    int t = 0;
    for (int file = 2; file <= 7; ++file) {
        for (int rank = 2; rank <= 7; ++rank) {
            const int code = at(file, rank);
            if (code == WP) {
                if (pawn_beside(file - 1, rank, WP)) t += 14;
                if (pawn_beside(file + 1, rank, WP)) t += 14;
            } else if (code == BP) {
                if (pawn_beside(file - 1, rank, BP)) t -= 14;
                if (pawn_beside(file + 1, rank, BP)) t -= 14;
            }
        }
    }
    return t;
}

}  // namespace

void STATIC_SCORE(int16_t ply) {
    // How far the pieces moved along the line: 2 per rank, towards rank 8
    // for White.
    int advance = 0;
    for (int i = 1; i < ply; ++i) {
        const movetype& m = move_list[i][line_index[i]];
        advance += 2 * (m.to_rank - m.from_rank);
    }
    add(advance);

    // A little noise, then the root move's own bonus.
    add(RANDOM(7) - 3);
    add(root_move_bonus);

    // The threat bonus counts for the side to move at the root.
    add(root_is_black ? -threat_bonus : threat_bonus);

    // Mobility over the line: odd plies belong to the root side. The count at
    // an odd leaf ply is left out so that both sides have as many plies.
    const int n = (ply % 2 == 0) ? ply : ply - 1;
    int even_sum = 0, odd_sum = 0;
    for (int i = 1; i <= n; ++i) {
        if (i % 2 == 0)
            even_sum += move_count[i];
        else
            odd_sum += move_count[i];
    }
    const int mobility = (even_sum - odd_sum) / n;
    add(root_is_black ? mobility : -mobility);

    // The phase is judged by the material at the root.
    if (white_material > 2900 && black_material > 2900) add(opening_terms());
    if (white_material < 1600 && black_material < 1600) add(endgame_terms());

    add(knight_terms());
    add(pawn_advance_terms());
    add(pawn_neighbour_terms());
}
