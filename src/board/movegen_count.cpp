// The counting generator: what a leaf of the search reads of its legal moves
// (their number, whether a quiet one exists, the captures and promotions in
// generation order) and what it reads of the replies to a capture (their
// number, and whether one of them takes back on the capture's square), worked
// out on sets of 64 squares without making any move. The same counting,
// kept per ply, writes the whole list in the list generator's order when the
// position turns out to be a node of the search rather than a leaf.
//
// The answers are those of the list generator: a piece other than the king
// may move where the check mask allows (anywhere when the king is not in
// check, onto the checker or between it and the king in a single check,
// nowhere in a double check) and, when it shields its king from a slider,
// only along that line; the king may step where no enemy piece attacks once
// the king has left its square; castling and en passant follow the list
// generator's own conditions square by square. Where a position leaves the
// ground this reasoning covers (the side's king is not where the king-square
// variables say, or an en-passant file has no pawn to take) the list
// generator answers instead.
//
// The board is read into four sets per call: the sign bit and the three low
// bits of every piece code. Those bits tell every code apart within a colour
// (White's 1..6 are 001..110, Black's -1..-6 end in 111..010), so each kind of
// piece is a few set operations away.

#include <array>
#include <bit>
#include <cstring>

#include "board/movegen.h"
#include "board/movegen_internal.h"
#include "board/moves.h"
#include "board/position.h"

bool lean_generation_enabled = true;

using namespace movegen_detail;

namespace {

constexpr bitset64 ONE = 1;
constexpr bitset64 LOW_BITS = 0x0101010101010101ULL;  // bit 0 of each byte; also file a
constexpr bitset64 FILE_A = LOW_BITS;
constexpr bitset64 FILE_H = FILE_A << 7;
constexpr bitset64 RANK_3 = 0xffULL << 16;
constexpr bitset64 RANK_6 = 0xffULL << 40;

inline bitset64 bit(int b) { return ONE << b; }
inline bool has(bitset64 s, int b) { return ((s >> b) & 1) != 0; }
// The number of squares of a set, added up bitwise (the library's count is a
// call without a popcount instruction).
inline int count_of(bitset64 s) {
    s = s - ((s >> 1) & 0x5555555555555555ULL);
    s = (s & 0x3333333333333333ULL) + ((s >> 2) & 0x3333333333333333ULL);
    s = (s + (s >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((s * 0x0101010101010101ULL) >> 56);
}
// The set with its ranks in reverse order (the bytes of the word swapped).
inline bitset64 mirror_ranks(bitset64 s) {
    s = ((s >> 8) & 0x00ff00ff00ff00ffULL) | ((s & 0x00ff00ff00ff00ffULL) << 8);
    s = ((s >> 16) & 0x0000ffff0000ffffULL) | ((s & 0x0000ffff0000ffffULL) << 16);
    return (s >> 32) | (s << 32);
}

// Slider attacks by lines (rank, file, diagonal, anti-diagonal). The
// occupied squares of a line, one per file, are gathered by one
// multiplication into an index of the six inner files b..g (the edge squares
// never block anything beyond them); a table of 8 x 64 entries gives the
// files a slider on each file reaches, repeated on every rank, and the
// line's mask keeps its own squares. A file is first shifted onto the a-file
// and gathered the same way by ranks.
constexpr bitset64 GATHER_FILES = 0x0202020202020202ULL;
constexpr bitset64 GATHER_RANKS = 0x0004081020408000ULL;  // the c7-h2 diagonal

// Bits of the squares a slider on `from` (0..7) reaches along a line of
// eight whose inner squares 1..6 are occupied as the bits 0..5 of `inner`.
constexpr unsigned reach_on_line(int from, int inner) {
    const unsigned occupied = static_cast<unsigned>(inner) << 1;
    unsigned reach = 0;
    for (int i = from + 1; i < 8; ++i) {
        reach |= 1u << i;
        if ((occupied >> i) & 1) break;
    }
    for (int i = from - 1; i >= 0; --i) {
        reach |= 1u << i;
        if ((occupied >> i) & 1) break;
    }
    return reach;
}
constexpr std::array<std::array<bitset64, 64>, 8> make_file_reach() {
    std::array<std::array<bitset64, 64>, 8> t{};
    for (int f = 0; f < 8; ++f)
        for (int i = 0; i < 64; ++i) t[f][i] = reach_on_line(f, i) * LOW_BITS;
    return t;
}
constexpr std::array<std::array<bitset64, 64>, 8> make_a_file_reach() {
    std::array<std::array<bitset64, 64>, 8> t{};
    for (int r = 0; r < 8; ++r) {
        for (int i = 0; i < 64; ++i) {
            const unsigned reach = reach_on_line(r, i);
            bitset64 squares = 0;
            for (int j = 0; j < 8; ++j)
                if ((reach >> j) & 1) squares |= ONE << (8 * j);
            t[r][i] = squares;
        }
    }
    return t;
}
// Files reached along a rank or diagonal, repeated on every rank, by the
// slider's file and the index; a-file squares reached, by rank and index.
constexpr std::array<std::array<bitset64, 64>, 8> FILE_REACH = make_file_reach();
constexpr std::array<std::array<bitset64, 64>, 8> A_FILE_REACH = make_a_file_reach();

constexpr std::array<bitset64, 64> make_line_masks(int d1, int d2) {
    std::array<bitset64, 64> t{};
    for (int b = 0; b < 64; ++b) t[b] = RAY[d1][b] | RAY[d2][b];
    return t;
}
constexpr std::array<bitset64, 64> RANK_LINE = make_line_masks(2, 3);
constexpr std::array<bitset64, 64> DIAGONAL_LINE = make_line_masks(4, 7);
constexpr std::array<bitset64, 64> ANTI_DIAGONAL_LINE = make_line_masks(5, 6);

// Squares reached from b along a line whose squares (b left out) are `line`.
inline bitset64 reach_along(const bitset64 line, int b, bitset64 occupied) {
    return line & FILE_REACH[b & 7][((line & occupied) * GATHER_FILES) >> 58];
}
inline bitset64 reach_along_file(int b, bitset64 occupied) {
    const bitset64 file = (occupied >> (b & 7)) & FILE_A;
    return A_FILE_REACH[b >> 3][(file * GATHER_RANKS) >> 58] << (b & 7);
}
inline bitset64 straight_attacks(int b, bitset64 occupied) {
    return reach_along(RANK_LINE[b], b, occupied) | reach_along_file(b, occupied);
}
inline bitset64 diagonal_attacks(int b, bitset64 occupied) {
    return reach_along(DIAGONAL_LINE[b], b, occupied) | reach_along(ANTI_DIAGONAL_LINE[b], b, occupied);
}

// The first occupied square along ray d from b, or -1 (directions 0, 2, 4, 6
// raise the bit index, 1, 3, 5, 7 lower it).
inline int first_on_ray(int d, int b, bitset64 occupied) {
    const bitset64 blockers = RAY[d][b] & occupied;
    if (!blockers) return -1;
    return (d & 1) == 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
}

// The position as the side to move sees it, and what the counting learns.
// Kept per ply between calls, so analyse writes every answer afresh before
// anything can return early: nothing learnt about one position survives into
// the next one analysed at the same ply. pin_square and pin_line hold
// entries 0..pins - 1 only.
struct Analysis {
    BoardPlanes planes;
    bitset64 occupied, own, enemy;
    bitset64 own_pawns, own_knights, own_diagonal, own_straight;  // queens in both
    bitset64 enemy_pawns, enemy_knights, enemy_diagonal, enemy_straight, enemy_kings;
    int king;              // the side's king
    int checkers;          // pieces giving check
    bitset64 check_mask;   // where a piece other than the king may move
    bitset64 pinned;       // pieces that shield the king from a slider
    int pins;
    int pin_square[8];
    bitset64 pin_line[8];  // the ray from the king through pin_square[i]
    bitset64 king_targets; // the king's legal steps (castling not included)
    bitset64 ep_from;      // pawns whose en-passant capture is legal
    bool castles_short, castles_long;
    int ep_target;
    int count;
    bool quiet;            // a quiet move is among them
    bool king_in_place;    // the side has one king, where the variables say
};

// The king of the side stands alone where the king variables say. Their
// range is checked before anything is shifted by them (the bit index is
// kept in 0..63 whatever they hold).
inline bool king_alone_at(bitset64 kings, int file, int rank, int& king) {
    king = bit_index(file, rank) & 63;
    return on_board(file, rank) && kings == bit(king);
}

template <bool White>
void read_position(Analysis& a) {
    a.planes = read_board_planes();
    const bitset64 sign = a.planes.sign, b0 = a.planes.low0, b1 = a.planes.low1, b2 = a.planes.low2;
    const bitset64 occupied = b0 | b1 | b2;
    const bitset64 white = occupied & ~sign;
    const bitset64 black = sign;
    // White: K 001, Q 010, R 011, B 100, N 101, P 110.
    const bitset64 white_pawns = white & ~b0 & b1 & b2;
    const bitset64 white_knights = white & b0 & ~b1 & b2;
    const bitset64 white_diagonal = white & ~b0 & (b1 ^ b2);
    const bitset64 white_straight = white & b1 & ~b2;
    const bitset64 white_kings = white & b0 & ~b1 & ~b2;
    // Black: K 111, Q 110, R 101, B 100, N 011, P 010.
    const bitset64 black_pawns = black & ~b0 & b1 & ~b2;
    const bitset64 black_knights = black & b0 & b1 & ~b2;
    const bitset64 black_diagonal = black & b2 & ~b0;
    const bitset64 black_straight = black & b2 & (b0 ^ b1);
    const bitset64 black_kings = black & b0 & b1 & b2;
    a.occupied = occupied;
    if constexpr (White) {
        a.own = white, a.enemy = black;
        a.own_pawns = white_pawns, a.own_knights = white_knights;
        a.own_diagonal = white_diagonal, a.own_straight = white_straight;
        a.enemy_pawns = black_pawns, a.enemy_knights = black_knights;
        a.enemy_diagonal = black_diagonal, a.enemy_straight = black_straight;
        a.enemy_kings = black_kings;
        a.king_in_place = king_alone_at(white_kings, white_king_file, white_king_rank, a.king);
    } else {
        a.own = black, a.enemy = white;
        a.own_pawns = black_pawns, a.own_knights = black_knights;
        a.own_diagonal = black_diagonal, a.own_straight = black_straight;
        a.enemy_pawns = white_pawns, a.enemy_knights = white_knights;
        a.enemy_diagonal = white_diagonal, a.enemy_straight = white_straight;
        a.enemy_kings = white_kings;
        a.king_in_place = king_alone_at(black_kings, black_king_file, black_king_rank, a.king);
    }
}

inline bool attacked_by_sliders(const Analysis& a, int t, bitset64 occupied);

// Square t is attacked by the enemy when the board holds `occupied` and the
// enemy pawns stand on `enemy_pawns`; a piece standing on t itself does not
// count (it is the one being taken).
template <bool White>
inline bool attacked(const Analysis& a, int t, bitset64 occupied, bitset64 enemy_pawns) {
    if (KNIGHT_NEAR[t] & a.enemy_knights) return true;
    if (KING_NEAR[t] & a.enemy_kings) return true;
    if ((White ? BLACK_PAWN_NEAR[t] : WHITE_PAWN_NEAR[t]) & enemy_pawns) return true;
    return attacked_by_sliders(a, t, occupied);
}

// Checkers, the check mask and the pinned pieces, from the king's square.
template <bool White>
inline void find_checks_and_pins(Analysis& a) {
    const int k = a.king;
    const bitset64 near = (KNIGHT_NEAR[k] & a.enemy_knights) | (KING_NEAR[k] & a.enemy_kings) |
                          ((White ? BLACK_PAWN_NEAR[k] : WHITE_PAWN_NEAR[k]) & a.enemy_pawns);
    a.checkers = count_of(near);
    bitset64 mask = near;
    a.pinned = 0;
    a.pins = 0;
    const bool straight = (STRAIGHT_LINES[k] & a.enemy_straight) != 0;
    const bool diagonal = (DIAGONAL_LINES[k] & a.enemy_diagonal) != 0;
    if (straight || diagonal) {
        for (int d = straight ? 0 : 4; d < (diagonal ? 8 : 4); ++d) {
            const bitset64 sliders = d < 4 ? a.enemy_straight : a.enemy_diagonal;
            if (!(RAY[d][k] & sliders)) continue;
            const int first = first_on_ray(d, k, a.occupied);
            if (has(sliders, first)) {
                ++a.checkers;
                mask |= RAY[d][k] ^ RAY[d][first];
                continue;
            }
            if (!has(a.own, first)) continue;
            const int second = first_on_ray(d, first, a.occupied);
            if (second >= 0 && has(sliders, second)) {
                a.pinned |= bit(first);
                a.pin_square[a.pins] = first;
                a.pin_line[a.pins] = RAY[d][k];
                ++a.pins;
            }
        }
    }
    a.check_mask = a.checkers == 0 ? ~bitset64{0} : mask;
}

// Where the piece on b may move as far as checks and pins go.
inline bitset64 allowed(const Analysis& a, int b) {
    bitset64 m = a.check_mask;
    if (has(a.pinned, b))
        for (int i = 0; i < a.pins; ++i)
            if (a.pin_square[i] == b) m &= a.pin_line[i];
    return m;
}

// The targets of the pawn on b (captures, push, double push) before checks
// and pins.
template <bool White>
inline bitset64 pawn_targets(const Analysis& a, int b) {
    const bitset64 from = bit(b);
    const bitset64 empty = ~a.occupied;
    bitset64 t;
    if constexpr (White) {
        const bitset64 push = (from << 8) & empty;
        t = push | ((push & RANK_3) << 8 & empty) | (((from & ~FILE_H) << 9 | (from & ~FILE_A) << 7) & a.enemy);
    } else {
        const bitset64 push = (from >> 8) & empty;
        t = push | ((push & RANK_6) >> 8 & empty) | (((from & ~FILE_H) >> 7 | (from & ~FILE_A) >> 9) & a.enemy);
    }
    return t;
}

// The squares next to the king that the enemy's pawns, knights and king
// attack (the sliders are looked at square by square).
template <bool White>
inline bitset64 attacked_by_leapers(const Analysis& a) {
    const bitset64 p = a.enemy_pawns;
    bitset64 danger = White ? ((p & ~FILE_H) >> 7) | ((p & ~FILE_A) >> 9)
                            : ((p & ~FILE_H) << 9) | ((p & ~FILE_A) << 7);
    for (bitset64 s = a.enemy_kings; s; s &= s - 1) danger |= KING_NEAR[std::countr_zero(s)];
    const bitset64 zone = KING_NEAR[a.king];
    for (bitset64 s = a.enemy_knights; s; s &= s - 1) {
        const bitset64 jumps = KNIGHT_NEAR[std::countr_zero(s)];
        if (jumps & zone) danger |= jumps;
    }
    return danger;
}

// An enemy slider reaches square t when the board holds `occupied`.
inline bool attacked_by_sliders(const Analysis& a, int t, bitset64 occupied) {
    if ((STRAIGHT_LINES[t] & a.enemy_straight) && (straight_attacks(t, occupied) & a.enemy_straight))
        return true;
    if ((DIAGONAL_LINES[t] & a.enemy_diagonal) && (diagonal_attacks(t, occupied) & a.enemy_diagonal))
        return true;
    return false;
}

// Counts the legal moves into a.count and tells whether a quiet one is
// among them. Returns false when the position is one the counting does not
// cover; the analysis is then no answer and nothing reads it.
//
// Every field that is read is written on every path that returns true,
// before the first return: the position by read_position, checks and pins
// by find_checks_and_pins, the king's steps, the en-passant takers and both
// castles (a double check returns before the castles are looked at, and a
// castle of the last position analysed at this ply once survived into its
// list), ep_target wherever ep_from gains a pawn, count and quiet at each
// return.
template <bool White>
bool analyse(Analysis& a, int ply) {
    read_position<White>(a);
    if (!a.king_in_place) return false;
    find_checks_and_pins<White>(a);
    const int k = a.king;
    const bitset64 not_own = ~a.own;
    const bitset64 empty = ~a.occupied;
    int n = 0;
    bitset64 quiet = 0;  // targets of moves, the empty ones quiet

    // King steps: onto squares no enemy piece attacks once the king has left.
    const bitset64 without_king = a.occupied ^ bit(k);
    a.king_targets = 0;
    for (bitset64 s = KING_NEAR[k] & not_own & ~attacked_by_leapers<White>(a); s; s &= s - 1) {
        const int t = std::countr_zero(s);
        if (!attacked_by_sliders(a, t, without_king)) a.king_targets |= bit(t);
    }
    n += count_of(a.king_targets);
    quiet |= a.king_targets & empty;

    // En passant: the pawn beside the file's pawn takes it; tested by
    // removing both pawns and putting the taker on the target.
    a.ep_from = 0;
    a.castles_short = a.castles_long = false;
    const int file = ep_file[ply];
    if (file != 100) {
        if (file < 1 || file > 8) return false;
        constexpr int from_rank = White ? 5 : 4;
        constexpr int to_rank = White ? 6 : 3;
        const int taken = bit_index(file, from_rank);
        const int target = bit_index(file, to_rank);
        bitset64 takers = 0;
        if (file > 1) takers |= bit(taken - 1);
        if (file < 8) takers |= bit(taken + 1);
        takers &= a.own_pawns;
        if (takers) {
            if (has(a.occupied, target) || !has(a.enemy_pawns, taken)) return false;
            a.ep_target = target;
            for (bitset64 s = takers; s; s &= s - 1) {
                const int from = std::countr_zero(s);
                const bitset64 after = a.occupied ^ bit(from) ^ bit(taken) ^ bit(target);
                if (!attacked<White>(a, k, after, a.enemy_pawns ^ bit(taken))) a.ep_from |= bit(from);
            }
            n += count_of(a.ep_from);
        }
    }
    if (a.checkers > 1) {
        a.count = n;
        a.quiet = quiet != 0;
        return true;
    }

    // Castling, on the list generator's conditions: the king on its square
    // and not in check, the game's flags, the squares between empty, the rook
    // in its corner, the transit square safe and the target safe with king and
    // rook moved.
    if (a.checkers == 0) {
        constexpr int home = White ? 4 : 60;
        constexpr int8_t rook = White ? ROOK : -ROOK;
        constexpr int r = White ? 1 : 8;
        const bool king_moved = White ? white_king_moved : black_king_moved;
        if (k == home && !king_moved) {
            const bool short_rook_moved = White ? h1_rook_moved : h8_rook_moved;
            if (!short_rook_moved && board[6][r] == EMPTY && board[8][r] == rook && board[7][r] == EMPTY &&
                has(a.king_targets, home + 1)) {
                const bitset64 after = a.occupied ^ bit(home) ^ bit(home + 3) ^ bit(home + 1) ^ bit(home + 2);
                a.castles_short = !attacked<White>(a, home + 2, after, a.enemy_pawns);
            }
            const bool long_rook_moved = White ? a1_rook_moved : a8_rook_moved;
            if (!long_rook_moved && board[4][r] == EMPTY && board[1][r] == rook && board[3][r] == EMPTY &&
                board[2][r] == EMPTY && has(a.king_targets, home - 1)) {
                const bitset64 after = a.occupied ^ bit(home) ^ bit(home - 4) ^ bit(home - 1) ^ bit(home - 2);
                a.castles_long = !attacked<White>(a, home - 2, after, a.enemy_pawns);
            }
        }
    }
    const int castlings = a.castles_short + a.castles_long;
    n += castlings;

    const bitset64 mask = a.check_mask & not_own;
    // Knights: a pinned knight has no move along its line.
    for (bitset64 s = a.own_knights & ~a.pinned; s; s &= s - 1) {
        const bitset64 t = KNIGHT_NEAR[std::countr_zero(s)] & mask;
        n += count_of(t);
        quiet |= t;
    }
    // Sliders: a queen's straight and diagonal targets are counted together.
    const bitset64 queens = a.own_straight & a.own_diagonal;
    for (bitset64 s = a.own_straight; s; s &= s - 1) {
        const int b = std::countr_zero(s);
        bitset64 t = straight_attacks(b, a.occupied);
        if (has(queens, b)) t |= diagonal_attacks(b, a.occupied);
        t &= mask & allowed(a, b);
        n += count_of(t);
        quiet |= t;
    }
    for (bitset64 s = a.own_diagonal & ~queens; s; s &= s - 1) {
        const int b = std::countr_zero(s);
        const bitset64 t = diagonal_attacks(b, a.occupied) & mask & allowed(a, b);
        n += count_of(t);
        quiet |= t;
    }
    // Pawns, all unpinned ones at once; a promotion is one move (to a queen)
    // and not a quiet one. A single and a double push never share a target.
    const bitset64 free_pawns = a.own_pawns & ~a.pinned;
    constexpr bitset64 last_rank = White ? 0xffULL << 56 : 0xffULL;
    bitset64 pushes, captures_right, captures_left;
    if constexpr (White) {
        const bitset64 push = (free_pawns << 8) & empty;
        pushes = (push | (((push & RANK_3) << 8) & empty)) & a.check_mask;
        captures_right = ((free_pawns & ~FILE_H) << 9) & a.enemy & a.check_mask;
        captures_left = ((free_pawns & ~FILE_A) << 7) & a.enemy & a.check_mask;
    } else {
        const bitset64 push = (free_pawns >> 8) & empty;
        pushes = (push | (((push & RANK_6) >> 8) & empty)) & a.check_mask;
        captures_right = ((free_pawns & ~FILE_H) >> 7) & a.enemy & a.check_mask;
        captures_left = ((free_pawns & ~FILE_A) >> 9) & a.enemy & a.check_mask;
    }
    n += count_of(pushes) + count_of(captures_right) + count_of(captures_left);
    quiet |= pushes & ~last_rank;
    for (bitset64 s = a.own_pawns & a.pinned; s; s &= s - 1) {
        const int b = std::countr_zero(s);
        const bitset64 t = pawn_targets<White>(a, b) & allowed(a, b);
        n += count_of(t);
        quiet |= t & empty & ~last_rank;
    }
    a.count = n;
    a.quiet = (quiet & empty) != 0 || castlings > 0;
    return true;
}

// Search-order class of a capture on square t: a pawn taken 2, any other
// piece 1.
inline int8_t capture_class(const Analysis& a, int t) { return has(a.enemy_pawns, t) ? 2 : 1; }

// Search-order class of a move onto t: quiet 3, a pawn taken 2, any other
// piece 1.
inline int8_t move_class(const Analysis& a, int t) {
    return has(a.enemy, t) ? capture_class(a, t) : 3;
}

// Appends the move from b to t.
inline void append(Move*& last, int b, int t, int8_t order) {
    ++last;
    last->from_file = static_cast<int8_t>((b & 7) + 1);
    last->from_rank = static_cast<int8_t>((b >> 3) + 1);
    last->to_file = static_cast<int8_t>((t & 7) + 1);
    last->to_rank = static_cast<int8_t>((t >> 3) + 1);
    last->order = order;
}

// The piece's step to (file + df, rank + dr), when it lands on a square of
// `targets`.
inline void append_step(Move*& last, const Analysis& a, int b, int df, int dr, bitset64 targets) {
    const int f = (b & 7) + 1 + df, r = (b >> 3) + 1 + dr;
    if (!on_board(f, r)) return;
    const int t = bit_index(f, r);
    if (has(targets, t)) append(last, b, t, move_class(a, t));
}

// The slider's capture at the end of ray D, when allowed.
template <int D>
inline void append_ray_capture(Move*& last, const Analysis& a, int b, bitset64 targets) {
    const int t = first_on_ray(D, b, a.occupied);
    if (t >= 0 && has(targets, t)) append(last, b, t, capture_class(a, t));
}

// Writes the captures and promotions of the side, in the list generator's
// order, after move_list[ply][0]; returns their number.
template <bool White>
int write_captures(const Analysis& a, Move* list) {
    Move* last = list;
    const int k = a.king;
    const bitset64 enemy_mask = a.check_mask & a.enemy;
    // The pieces that have a capture or a promotion at all.
    bitset64 pieces = (a.king_targets & a.enemy) ? bit(k) : 0;
    if (a.checkers < 2) {
        for (bitset64 s = a.own_knights & ~a.pinned; s; s &= s - 1) {
            const int b = std::countr_zero(s);
            if (KNIGHT_NEAR[b] & enemy_mask) pieces |= bit(b);
        }
        for (bitset64 s = a.own_straight; s; s &= s - 1) {
            const int b = std::countr_zero(s);
            if (STRAIGHT_LINES[b] & enemy_mask) pieces |= bit(b);
        }
        for (bitset64 s = a.own_diagonal; s; s &= s - 1) {
            const int b = std::countr_zero(s);
            if (DIAGONAL_LINES[b] & enemy_mask) pieces |= bit(b);
        }
        const bitset64 p = a.own_pawns;
        const bitset64 e = a.enemy;
        if constexpr (White)
            pieces |= ((e >> 9) & p & ~FILE_H) | ((e >> 7) & p & ~FILE_A) | (p & (0xffULL << 48)) | a.ep_from;
        else
            pieces |= ((e << 7) & p & ~FILE_H) | ((e << 9) & p & ~FILE_A) | (p & (0xffULL << 8)) | a.ep_from;
    }
    // White scans ranks 8 down to 1, Black ranks 1 up to 8; files a to h.
    if constexpr (White) pieces = mirror_ranks(pieces);
    for (; pieces; pieces &= pieces - 1) {
        const int b = White ? std::countr_zero(pieces) ^ 56 : std::countr_zero(pieces);
        if (b == k) {
            const bitset64 targets = a.king_targets & a.enemy;
            append_step(last, a, b, 1, 1, targets);
            append_step(last, a, b, 1, -1, targets);
            append_step(last, a, b, -1, 1, targets);
            append_step(last, a, b, -1, -1, targets);
            append_step(last, a, b, 1, 0, targets);
            append_step(last, a, b, 0, -1, targets);
            append_step(last, a, b, 0, 1, targets);
            append_step(last, a, b, -1, 0, targets);
            continue;
        }
        const bitset64 targets = allowed(a, b) & a.enemy;
        if (has(a.own_pawns, b)) {
            constexpr int up = White ? 1 : -1;
            const bool promotion = (b >> 3) + 1 == (White ? 7 : 2);
            const int f = (b & 7) + 1;
            const int right = b + 8 * up + 1, left = b + 8 * up - 1;
            if (f < 8 && has(targets, right)) append(last, b, right, promotion ? 1 : capture_class(a, right));
            if (f > 1 && has(targets, left)) append(last, b, left, promotion ? 1 : capture_class(a, left));
            const int ahead = b + 8 * up;
            if (promotion && !has(a.occupied, ahead) && has(allowed(a, b), ahead)) append(last, b, ahead, 1);
            if (has(a.ep_from, b)) append(last, b, a.ep_target, 2);
        } else if (has(a.own_knights, b)) {
            for (int i = 0; i < 8; ++i) append_step(last, a, b, KNIGHT_DF[i], KNIGHT_DR[i], targets);
        } else {
            if (has(a.own_straight, b)) {
                append_ray_capture<0>(last, a, b, targets);
                append_ray_capture<1>(last, a, b, targets);
                append_ray_capture<2>(last, a, b, targets);
                append_ray_capture<3>(last, a, b, targets);
            }
            if (has(a.own_diagonal, b)) {
                append_ray_capture<4>(last, a, b, targets);
                append_ray_capture<5>(last, a, b, targets);
                append_ray_capture<6>(last, a, b, targets);
                append_ray_capture<7>(last, a, b, targets);
            }
        }
    }
    return static_cast<int>(last - list);
}

// The squares of ray D from b, nearest first, while they are legal targets;
// the first occupied square ends the ray.
template <int D>
inline void append_ray(Move*& last, const Analysis& a, int b, bitset64 targets) {
    bitset64 ray = RAY[D][b];
    const int stop = first_on_ray(D, b, a.occupied);
    if (stop >= 0) ray ^= RAY[D][stop];
    ray &= targets;
    while (ray) {
        const int t = (D & 1) == 0 ? std::countr_zero(ray) : 63 - std::countl_zero(ray);
        ray ^= bit(t);
        append(last, b, t, move_class(a, t));
    }
}

// Writes every legal move of the side in the list generator's order after
// list[0]; returns their number.
template <bool White>
int write_all_moves(const Analysis& a, Move* list) {
    Move* last = list;
    const int k = a.king;
    const bool king_only = a.checkers > 1;
    bitset64 pieces = a.own;
    if constexpr (White) pieces = mirror_ranks(pieces);
    for (; pieces; pieces &= pieces - 1) {
        const int b = White ? std::countr_zero(pieces) ^ 56 : std::countr_zero(pieces);
        if (b == k) {
            const bitset64 targets = a.king_targets;
            constexpr int8_t castle_rank = White ? 1 : 8;
            // A castle is written only with the king on its home square and
            // the rook in its corner, whatever the analysis says: the
            // line-move code would otherwise carry a rook that is not there.
            constexpr int home = bit_index(5, castle_rank);
            append_step(last, a, b, 1, 1, targets);
            append_step(last, a, b, 1, -1, targets);
            append_step(last, a, b, -1, 1, targets);
            append_step(last, a, b, -1, -1, targets);
            append_step(last, a, b, 1, 0, targets);
            if (a.castles_short && b == home && has(a.own_straight & ~a.own_diagonal, bit_index(8, castle_rank)))
                append(last, b, bit_index(7, castle_rank), 3);
            append_step(last, a, b, 0, -1, targets);
            append_step(last, a, b, 0, 1, targets);
            append_step(last, a, b, -1, 0, targets);
            if (a.castles_long && b == home && has(a.own_straight & ~a.own_diagonal, bit_index(1, castle_rank)))
                append(last, b, bit_index(3, castle_rank), 3);
            continue;
        }
        const bitset64 targets = king_only ? 0 : allowed(a, b) & ~a.own;
        if (has(a.own_pawns, b)) {
            constexpr int up = White ? 8 : -8;
            const int r = (b >> 3) + 1;
            const int f = (b & 7) + 1;
            if (r == (White ? 8 : 1)) continue;  // a pawn on its last rank has no move
            const bool promotion = r == (White ? 7 : 2);
            const bitset64 captures = targets & a.enemy;
            if (f < 8 && has(captures, b + up + 1)) append(last, b, b + up + 1, promotion ? 1 : capture_class(a, b + up + 1));
            if (f > 1 && has(captures, b + up - 1)) append(last, b, b + up - 1, promotion ? 1 : capture_class(a, b + up - 1));
            if (!has(a.occupied, b + up)) {
                if (has(targets, b + up)) append(last, b, b + up, promotion ? 1 : 3);
                if (r == (White ? 2 : 7) && !has(a.occupied, b + 2 * up) && has(targets, b + 2 * up))
                    append(last, b, b + 2 * up, 3);
            }
            if (has(a.ep_from, b)) append(last, b, a.ep_target, 2);
        } else if (has(a.own_knights, b)) {
            for (int i = 0; i < 8; ++i) append_step(last, a, b, KNIGHT_DF[i], KNIGHT_DR[i], targets);
        } else {
            if (has(a.own_straight, b)) {
                append_ray<0>(last, a, b, targets);
                append_ray<1>(last, a, b, targets);
                append_ray<2>(last, a, b, targets);
                append_ray<3>(last, a, b, targets);
            }
            if (has(a.own_diagonal, b)) {
                append_ray<4>(last, a, b, targets);
                append_ray<5>(last, a, b, targets);
                append_ray<6>(last, a, b, targets);
                append_ray<7>(last, a, b, targets);
            }
        }
    }
    return static_cast<int>(last - list);
}

// Some legal move of the side lands on t, a square holding an enemy piece.
template <bool White>
bool reaches(const Analysis& a, int t) {
    if (has(a.king_targets, t)) return true;
    if (a.checkers > 1 || !has(a.check_mask, t)) return false;
    bitset64 from = (KNIGHT_NEAR[t] & a.own_knights) |
                    ((White ? WHITE_PAWN_NEAR[t] : BLACK_PAWN_NEAR[t]) & a.own_pawns);
    if (STRAIGHT_LINES[t] & a.own_straight) from |= straight_attacks(t, a.occupied) & a.own_straight;
    if (DIAGONAL_LINES[t] & a.own_diagonal) from |= diagonal_attacks(t, a.occupied) & a.own_diagonal;
    for (; from; from &= from - 1) {
        const int b = std::countr_zero(from);
        if (!has(a.pinned, b) || has(allowed(a, b), t)) return true;
    }
    return false;
}

inline void record_count(int16_t ply, int n, bool in_check) {
    const int16_t count = static_cast<int16_t>(n == 0 ? (in_check ? -1 : -2) : n);
    move_count[ply] = count;
    if (count > max_moves[ply]) max_moves[ply] = count;
}

// Per ply, the analysis of the position generate_leaf_moves last answered
// there, kept until its captures are listed; false once they are (or when
// the list generator answered and listed them at once).
Analysis leaf_analysis[MAX_PLY + 1];
bool captures_pending[MAX_PLY + 1];
// Per ply, the side the analysis was made for (true = White).
bool pending_side_white[MAX_PLY + 1];
// Per ply, leaf_analysis holds the counting of the position generate_leaf_moves
// last answered there (false when the list generator answered).
bool analysis_valid[MAX_PLY + 1];

// The list generator's answer for generate_leaf_moves: the whole list, then
// its captures and promotions moved to the front in their order.
void generate_leaf_moves_from_list(bool side, int16_t ply) {
    leaf_analysis[ply].planes = read_board_planes();
    generate_legal_moves(side, ply);
    Move* list = move_list[ply];
    int captures = 0;
    bool quiet = false;
    for (int i = 1; i <= move_count[ply]; ++i) {
        if (list[i].order < 3)
            list[++captures] = list[i];
        else
            quiet = true;
    }
    capture_count[ply] = static_cast<int16_t>(captures);
    has_quiet_move[ply] = quiet;
    captures_pending[ply] = false;
    analysis_valid[ply] = false;
}

// The list generator's answer for count_legal_moves.
bool count_legal_moves_from_list(bool side, int16_t ply, int8_t file, int8_t rank) {
    generate_legal_moves(side, ply);
    const Move* list = move_list[ply];
    for (int i = 1; i <= move_count[ply]; ++i)
        if (list[i].order < 3 && list[i].to_file == file && list[i].to_rank == rank) return true;
    return false;
}

template <bool White>
void generate_leaf_moves_for(int16_t ply) {
    Analysis& a = leaf_analysis[ply];
    if (!analyse<White>(a, ply) || a.count > MAX_MOVES) {
        generate_leaf_moves_from_list(White, ply);
        return;
    }
    record_count(ply, a.count, a.checkers > 0);
    has_quiet_move[ply] = a.quiet;
    capture_count[ply] = 0;
    captures_pending[ply] = a.count > 0;
    pending_side_white[ply] = White;
    analysis_valid[ply] = true;
    count_node_and_check_clock(ply);
}

template <bool White>
bool count_legal_moves_for(int16_t ply, int8_t file, int8_t rank) {
    Analysis a;
    if (!analyse<White>(a, ply) || a.count > MAX_MOVES) return count_legal_moves_from_list(White, ply, file, rank);
    record_count(ply, a.count, a.checkers > 0);
    const bool reached = file != 0 && a.count > 0 && reaches<White>(a, bit_index(file, rank));
    count_node_and_check_clock(ply);
    return reached;
}

}  // namespace

void generate_leaf_moves(bool side, int16_t ply) {
    if (!lean_generation_enabled) {
        generate_leaf_moves_from_list(side, ply);
    } else if (side) {
        generate_leaf_moves_for<true>(ply);
    } else {
        generate_leaf_moves_for<false>(ply);
    }
}

BoardPlanes read_board_planes() {
    BoardPlanes p{0, 0, 0, 0};
    for (int f = 0; f < 8; ++f) {
        uint64_t word;
        std::memcpy(&word, &board[f + 1][1], 8);  // ranks 1..8 of the file, rank 1 lowest
        p.sign |= ((word >> 7) & LOW_BITS) << f;
        p.low0 |= (word & LOW_BITS) << f;
        p.low1 |= ((word >> 1) & LOW_BITS) << f;
        p.low2 |= ((word >> 2) & LOW_BITS) << f;
    }
    return p;
}

const BoardPlanes& recall_leaf_planes(int16_t ply) { return leaf_analysis[ply].planes; }

void list_leaf_captures(int16_t ply) {
    if (!captures_pending[ply]) return;
    captures_pending[ply] = false;
    const Analysis& a = leaf_analysis[ply];
    const int n = pending_side_white[ply] ? write_captures<true>(a, move_list[ply])
                                          : write_captures<false>(a, move_list[ply]);
    capture_count[ply] = static_cast<int16_t>(n);
}

void complete_leaf_moves(bool side, int16_t ply) {
    captures_pending[ply] = false;
    if (!analysis_valid[ply] || pending_side_white[ply] != side) {
        complete_legal_moves(side, ply);
        return;
    }
    analysis_valid[ply] = false;
    const Analysis& a = leaf_analysis[ply];
    const int n = side ? write_all_moves<true>(a, move_list[ply]) : write_all_moves<false>(a, move_list[ply]);
    move_count[ply] = static_cast<int16_t>(n == 0 ? (a.checkers > 0 ? -1 : -2) : n);
}

bool count_legal_moves(bool side, int16_t ply, int8_t file, int8_t rank) {
    if (!lean_generation_enabled) return count_legal_moves_from_list(side, ply, file, rank);
    return side ? count_legal_moves_for<true>(ply, file, rank) : count_legal_moves_for<false>(ply, file, rank);
}
