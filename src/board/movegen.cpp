// The legal move generator.
//
// Per-piece generators propose target squares in a fixed order and keep_if_legal
// keeps the legal ones: generation order is list order, and list order is the
// search's tie-break, so every order below is part of the engine's play.
//
// Internally a square is an index into board.cells: (file + 1) * 12 + rank + 1,
// so one step along a file is +-12 and along a rank +-1, and the two rings of
// OFFBOARD squares stop every step off the edge.
//
// Each call first reads the board once into bit sets of 64 squares (bit
// (rank - 1) * 8 + file - 1): the side's own pieces, which give the scan order,
// and the enemy's kings, pawns, knights and sliders. While the moves are tried
// the enemy only ever loses pieces (captures), never gains one, so a part of
// the check test whose attackers are absent from those sets cannot hit and is
// skipped; the parts that may hit are tested on the board as before.

#include "board/movegen.h"

#include <array>
#include <bit>
#include <cstring>

#include "board/moves.h"
#include "board/position.h"
#include "board/movegen_internal.h"
#include "board/search_clock.h"

bool pin_shortcut_enabled = true;

using namespace movegen_detail;

namespace {

constexpr int W = Board::WIDTH;

constexpr int square(int file, int rank) { return (file + 1) * W + rank + 1; }
constexpr int step(int file_step, int rank_step) { return file_step * W + rank_step; }

// File and rank of every storage index (border squares included).
constexpr std::array<int8_t, W * W> make_coordinate(bool file) {
    std::array<int8_t, W * W> t{};
    for (int i = 0; i < W * W; ++i) t[i] = static_cast<int8_t>(file ? i / W - 1 : i % W - 1);
    return t;
}
constexpr std::array<int8_t, W * W> FILE_OF = make_coordinate(true);
constexpr std::array<int8_t, W * W> RANK_OF = make_coordinate(false);

// A White / Black piece, OFFBOARD excluded.
inline bool is_white(int8_t code) { return code > 0 && code < OFFBOARD; }
inline bool is_black(int8_t code) { return code < 0; }

constexpr int ROOK_STEPS[4] = {step(0, 1), step(0, -1), step(1, 0), step(-1, 0)};
constexpr int BISHOP_STEPS[4] = {step(1, 1), step(1, -1), step(-1, 1), step(-1, -1)};
constexpr int QUEEN_STEPS[8] = {step(0, 1),  step(0, -1), step(1, 0),  step(-1, 0),
                                step(1, 1),  step(1, -1), step(-1, 1), step(-1, -1)};
constexpr int KNIGHT_STEPS[8] = {step(1, 2),  step(1, -2), step(-1, 2), step(-1, -2),
                                 step(2, 1),  step(2, -1), step(-2, 1), step(-2, -1)};
// The attack test's orders: neighbours, knights, straight rays, diagonal rays.
constexpr int NEIGHBOUR_STEPS[8] = {step(-1, -1), step(-1, 0), step(1, 0),  step(0, -1),
                                    step(0, 1),   step(1, 1),  step(1, -1), step(-1, 1)};
constexpr int ATTACK_KNIGHT_STEPS[8] = {step(-2, 1), step(-2, -1), step(2, 1),  step(2, -1),
                                        step(1, -2), step(-1, -2), step(1, 2),  step(-1, 2)};
constexpr int ATTACK_DIAGONAL_STEPS[4] = {step(-1, -1), step(-1, 1), step(1, -1), step(1, 1)};


// Search-order class of a move by the code it captures (index code + 6):
// quiet 3, a pawn 2, anything else 1.
constexpr int8_t ORDER_BY_CAPTURE[13] = {2, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 2};

// The generation context of one generate_legal_moves call.
bool side;
int ply;
int8_t scan_file, scan_rank;
int scan_square;
int8_t moved_piece, captured_piece;
bool ep_capture;
bool pin_free;
bool in_check;
// Every move is tested with the plain attack test (shortcut off).
bool plain_test;

// The enemy's pieces when the call began, by kind.
bitset64 enemy_kings, enemy_pawns, enemy_knights, enemy_straight, enemy_diagonal;

int8_t& at(int sq) { return board.cells[sq]; }

// The plain attack test: true when the king of the generation's side is
// attacked, looking at every square the test can involve.
bool plain_king_in_check() {
    const int8_t sign = side ? 1 : -1;  // enemy codes are -sign * piece
    const int king = side ? square(white_king_file, white_king_rank)
                          : square(black_king_file, black_king_rank);
    const int8_t enemy_king = static_cast<int8_t>(-sign * KING);
    for (int d : NEIGHBOUR_STEPS)
        if (at(king + d) == enemy_king) return true;
    const int8_t enemy_pawn = static_cast<int8_t>(-sign * PAWN);
    if (side) {
        if (at(king + step(1, 1)) == enemy_pawn || at(king + step(-1, 1)) == enemy_pawn) return true;
    } else {
        if (at(king + step(-1, -1)) == enemy_pawn || at(king + step(1, -1)) == enemy_pawn) return true;
    }
    const int8_t enemy_knight = static_cast<int8_t>(-sign * KNIGHT);
    for (int d : ATTACK_KNIGHT_STEPS)
        if (at(king + d) == enemy_knight) return true;
    const int8_t enemy_queen = static_cast<int8_t>(-sign * QUEEN);
    const int8_t enemy_rook = static_cast<int8_t>(-sign * ROOK);
    const int8_t enemy_bishop = static_cast<int8_t>(-sign * BISHOP);
    for (int d : ROOK_STEPS) {
        int sq = king + d;
        while (at(sq) == EMPTY) sq += d;
        if (at(sq) == enemy_queen || at(sq) == enemy_rook) return true;
    }
    for (int d : ATTACK_DIAGONAL_STEPS) {
        int sq = king + d;
        while (at(sq) == EMPTY) sq += d;
        if (at(sq) == enemy_queen || at(sq) == enemy_bishop) return true;
    }
    return false;
}

// True when the king of the generation's side is attacked. The same answer
// as the plain test; the enemy sets of this call skip what cannot hit.
bool king_in_check() {
    if (plain_test) return plain_king_in_check();
    const int kf = side ? white_king_file : black_king_file;
    const int kr = side ? white_king_rank : black_king_rank;
    const int king = square(kf, kr);
    const int b = bit_index(kf, kr);
    const int sign = side ? 1 : -1;
    if (KING_NEAR[b] & enemy_kings) {
        const int8_t enemy_king = static_cast<int8_t>(-sign * KING);
        for (int d : NEIGHBOUR_STEPS)
            if (at(king + d) == enemy_king) return true;
    }
    if ((side ? BLACK_PAWN_NEAR[b] : WHITE_PAWN_NEAR[b]) & enemy_pawns) {
        const int8_t enemy_pawn = static_cast<int8_t>(-sign * PAWN);
        const int up = side ? 1 : -1;
        if (at(king + step(1, up)) == enemy_pawn || at(king + step(-1, up)) == enemy_pawn)
            return true;
    }
    if (KNIGHT_NEAR[b] & enemy_knights) {
        const int8_t enemy_knight = static_cast<int8_t>(-sign * KNIGHT);
        for (int d : ATTACK_KNIGHT_STEPS)
            if (at(king + d) == enemy_knight) return true;
    }
    const int8_t enemy_queen = static_cast<int8_t>(-sign * QUEEN);
    if (STRAIGHT_LINES[b] & enemy_straight) {
        const int8_t enemy_rook = static_cast<int8_t>(-sign * ROOK);
        for (int i = 0; i < 4; ++i) {
            if (!(RAY[i][b] & enemy_straight)) continue;
            const int d = QUEEN_STEPS[i];
            int sq = king + d;
            while (at(sq) == EMPTY) sq += d;
            if (at(sq) == enemy_queen || at(sq) == enemy_rook) return true;
        }
    }
    if (DIAGONAL_LINES[b] & enemy_diagonal) {
        const int8_t enemy_bishop = static_cast<int8_t>(-sign * BISHOP);
        for (int i = 4; i < 8; ++i) {
            if (!(RAY[i][b] & enemy_diagonal)) continue;
            const int d = QUEEN_STEPS[i];
            int sq = king + d;
            while (at(sq) == EMPTY) sq += d;
            if (at(sq) == enemy_queen || at(sq) == enemy_bishop) return true;
        }
    }
    return false;
}

void make_move(int to) {
    const int from = scan_square;
    moved_piece = at(from);
    captured_piece = at(to);
    at(from) = EMPTY;
    at(to) = moved_piece;
    const int to_file = FILE_OF[to];
    const int to_rank = RANK_OF[to];
    if (ep_capture) board[to_file][scan_rank] = EMPTY;
    if (moved_piece > 0) {
        if (moved_piece == KING) {
            white_king_file = static_cast<int8_t>(to_file);
            white_king_rank = static_cast<int8_t>(to_rank);
            if (to_file == scan_file + 2) {
                board[8][1] = EMPTY;
                board[6][1] = ROOK;
            } else if (to_file == scan_file - 2) {
                board[1][1] = EMPTY;
                board[4][1] = ROOK;
            }
        } else if (moved_piece == PAWN && to_rank == 8) {
            at(to) = QUEEN;
        }
    } else {
        if (moved_piece == -KING) {
            black_king_file = static_cast<int8_t>(to_file);
            black_king_rank = static_cast<int8_t>(to_rank);
            if (to_file == scan_file + 2) {
                board[8][8] = EMPTY;
                board[6][8] = -ROOK;
            } else if (to_file == scan_file - 2) {
                board[1][8] = EMPTY;
                board[4][8] = -ROOK;
            }
        } else if (moved_piece == -PAWN && to_rank == 1) {
            at(to) = -QUEEN;
        }
    }
}

void unmake_move(int to) {
    at(scan_square) = moved_piece;
    at(to) = captured_piece;
    const int to_file = FILE_OF[to];
    if (moved_piece > 0) {
        if (ep_capture) {
            board[to_file][scan_rank] = -PAWN;
        } else if (moved_piece == KING) {
            white_king_file = scan_file;
            white_king_rank = scan_rank;
            if (to_file == scan_file + 2) {
                board[8][1] = ROOK;
                board[6][1] = EMPTY;
            } else if (to_file == scan_file - 2) {
                board[1][1] = ROOK;
                board[4][1] = EMPTY;
            }
        }
    } else {
        if (ep_capture) {
            board[to_file][scan_rank] = PAWN;
        } else if (moved_piece == -KING) {
            black_king_file = scan_file;
            black_king_rank = scan_rank;
            if (to_file == scan_file + 2) {
                board[8][8] = -ROOK;
                board[6][8] = EMPTY;
            } else if (to_file == scan_file - 2) {
                board[1][8] = -ROOK;
                board[4][8] = EMPTY;
            }
        }
    }
}

// The part of a move record that the target square gives: to_file, to_rank.
constexpr std::array<uint16_t, W * W> make_target_bytes() {
    std::array<uint16_t, W * W> t{};
    for (int i = 0; i < W * W; ++i)
        t[i] = static_cast<uint16_t>(static_cast<uint8_t>(i / W - 1) |
                                     (static_cast<uint8_t>(i % W - 1) << 8));
    return t;
}
constexpr std::array<uint16_t, W * W> TARGET_BYTES = make_target_bytes();

// Makes the move from the scan square, tests the king, and takes the move
// back: true when the king was safe.
[[gnu::noinline]] bool legal_by_test(int to) {
    make_move(to);
    const bool legal = !king_in_check();
    unmake_move(to);
    return legal;
}

#define GEN_INLINE [[gnu::always_inline]] inline

// The list being filled and the piece whose moves are proposed. Kept in one
// local object so that the list writes do not force the rest back to memory.
struct Generation {
    Move* last;        // the last entry written (entry 0 before the first)
    Move* full;        // the last entry the list may hold
    int ply;
    int from;              // the scan square
    uint32_t from_bytes;   // from_file, from_rank as the first two bytes of a record
    bool test;             // the piece's moves go through the check test

    GEN_INLINE void append(int to, int8_t order) {
        if (last == full) return;
        Move& m = *++last;
        const uint32_t squares = from_bytes | (uint32_t{TARGET_BYTES[to]} << 16);
        std::memcpy(&m, &squares, 4);
        m.order = order;
    }

    // keep_if_legal: appends the move from the scan square to `to` with its class
    // when it is legal. Pieces that cannot expose their king skip the test.
    GEN_INLINE void keep_if_legal(int to, int8_t order) {
        if (!test || legal_by_test(to)) append(to, order);
    }
    GEN_INLINE void keep_if_legal(int to) { keep_if_legal(to, ORDER_BY_CAPTURE[at(to) + 6]); }

    // An en-passant capture removes a second piece from the line: always tested.
    GEN_INLINE void add_en_passant(int to) {
        ep_capture = true;
        if (legal_by_test(to)) append(to, 2);
        ep_capture = false;
    }

    // A slider's rays: the empty squares nearest first, then a capture.
    template <bool White, int N>
    GEN_INLINE void slide(const int (&steps)[N]) {
        for (int d : steps) {
            int sq = from + d;
            while (at(sq) == EMPTY) {
                keep_if_legal(sq, 3);
                sq += d;
            }
            const int8_t code = at(sq);
            if (White ? is_black(code) : is_white(code)) keep_if_legal(sq, ORDER_BY_CAPTURE[code + 6]);
        }
    }

    GEN_INLINE void add_white_rook_moves() { slide<true>(ROOK_STEPS); }
    GEN_INLINE void add_black_rook_moves() { slide<false>(ROOK_STEPS); }
    GEN_INLINE void add_white_bishop_moves() { slide<true>(BISHOP_STEPS); }
    GEN_INLINE void add_black_bishop_moves() { slide<false>(BISHOP_STEPS); }
    GEN_INLINE void add_white_queen_moves() { slide<true>(QUEEN_STEPS); }
    GEN_INLINE void add_black_queen_moves() { slide<false>(QUEEN_STEPS); }

    GEN_INLINE void add_white_knight_moves() {
        for (int d : KNIGHT_STEPS)
            if (at(from + d) < 1) keep_if_legal(from + d);  // empty or Black
    }

    GEN_INLINE void add_black_knight_moves() {
        for (int d : KNIGHT_STEPS) {
            const int8_t code = at(from + d);
            if (code > -1 && code != OFFBOARD) keep_if_legal(from + d);  // empty or White
        }
    }

    // A one-step king target: on the board and empty or an enemy piece.
    template <bool White>
    GEN_INLINE void king_step(int d) {
        const int8_t code = at(from + d);
        if (White ? code < 1 : (code > -1 && code != OFFBOARD)) keep_if_legal(from + d);
    }

    GEN_INLINE void add_white_king_moves() {
        king_step<true>(step(1, 1));
        king_step<true>(step(1, -1));
        king_step<true>(step(-1, 1));
        king_step<true>(step(-1, -1));
        const Move* before = last;
        king_step<true>(step(1, 0));
        // The step to f1 was accepted, so f1 is not attacked.
        if (from == square(5, 1) && last > before && !white_king_moved && !h1_rook_moved &&
            board[6][1] == EMPTY && board[8][1] == ROOK && board[7][1] == EMPTY && !in_check)
            keep_if_legal(square(7, 1), 3);
        king_step<true>(step(0, -1));
        king_step<true>(step(0, 1));
        before = last;
        king_step<true>(step(-1, 0));
        if (from == square(5, 1) && last > before && !white_king_moved && !a1_rook_moved &&
            board[4][1] == EMPTY && board[1][1] == ROOK && board[3][1] == EMPTY &&
            board[2][1] == EMPTY && !in_check)
            keep_if_legal(square(3, 1), 3);
    }

    GEN_INLINE void add_black_king_moves() {
        king_step<false>(step(1, 1));
        king_step<false>(step(1, -1));
        king_step<false>(step(-1, 1));
        king_step<false>(step(-1, -1));
        const Move* before = last;
        king_step<false>(step(1, 0));
        if (from == square(5, 8) && last > before && !black_king_moved && !h8_rook_moved &&
            board[6][8] == EMPTY && board[8][8] == -ROOK && board[7][8] == EMPTY && !in_check)
            keep_if_legal(square(7, 8), 3);
        king_step<false>(step(0, -1));
        king_step<false>(step(0, 1));
        before = last;
        king_step<false>(step(-1, 0));
        if (from == square(5, 8) && last > before && !black_king_moved && !a8_rook_moved &&
            board[4][8] == EMPTY && board[1][8] == -ROOK && board[3][8] == EMPTY &&
            board[2][8] == EMPTY && !in_check)
            keep_if_legal(square(3, 8), 3);
    }

    // A pawn arriving on its last rank becomes a queen: class 1.
    GEN_INLINE void add_white_pawn_moves(int f, int r) {
        const bool promotion = r == 7;
        int8_t code = at(from + step(1, 1));
        if (is_black(code)) keep_if_legal(from + step(1, 1), promotion ? 1 : ORDER_BY_CAPTURE[code + 6]);
        code = at(from + step(-1, 1));
        if (is_black(code)) keep_if_legal(from + step(-1, 1), promotion ? 1 : ORDER_BY_CAPTURE[code + 6]);
        if (r < 8 && at(from + step(0, 1)) == EMPTY) keep_if_legal(from + step(0, 1), promotion ? 1 : 3);
        if (r == 2 && at(from + step(0, 1)) == EMPTY && at(from + step(0, 2)) == EMPTY)
            keep_if_legal(from + step(0, 2), 3);
        if (r == 5) {
            if (ep_file[ply] == f + 1) add_en_passant(square(f + 1, 6));
            if (ep_file[ply] == f - 1) add_en_passant(square(f - 1, 6));
        }
    }

    GEN_INLINE void add_black_pawn_moves(int f, int r) {
        const bool promotion = r == 2;
        int8_t code = at(from + step(1, -1));
        if (is_white(code)) keep_if_legal(from + step(1, -1), promotion ? 1 : ORDER_BY_CAPTURE[code + 6]);
        code = at(from + step(-1, -1));
        if (is_white(code)) keep_if_legal(from + step(-1, -1), promotion ? 1 : ORDER_BY_CAPTURE[code + 6]);
        if (r > 1 && at(from + step(0, -1)) == EMPTY) keep_if_legal(from + step(0, -1), promotion ? 1 : 3);
        if (r == 7 && at(from + step(0, -1)) == EMPTY && at(from + step(0, -2)) == EMPTY)
            keep_if_legal(from + step(0, -2), 3);
        if (r == 4) {
            if (ep_file[ply] == f + 1) add_en_passant(square(f + 1, 3));
            if (ep_file[ply] == f - 1) add_en_passant(square(f - 1, 3));
        }
    }

    // Generates the moves of the piece on bit b of the own set.
    template <bool White>
    GEN_INLINE void visit(int b, bitset64 tested) {
        const int f = (b & 7) + 1;
        const int r = (b >> 3) + 1;
        from = square(f, r);
        from_bytes = static_cast<uint32_t>(f | (r << 8));
        test = (tested >> b) & 1;
        scan_file = static_cast<int8_t>(f);
        scan_rank = static_cast<int8_t>(r);
        scan_square = from;
        if constexpr (White) {
            switch (at(from)) {
                case PAWN: add_white_pawn_moves(f, r); break;
                case KNIGHT: add_white_knight_moves(); break;
                case BISHOP: add_white_bishop_moves(); break;
                case ROOK: add_white_rook_moves(); break;
                case QUEEN: add_white_queen_moves(); break;
                case KING: add_white_king_moves(); break;
                default: break;
            }
        } else {
            switch (at(from)) {
                case -PAWN: add_black_pawn_moves(f, r); break;
                case -KNIGHT: add_black_knight_moves(); break;
                case -BISHOP: add_black_bishop_moves(); break;
                case -ROOK: add_black_rook_moves(); break;
                case -QUEEN: add_black_queen_moves(); break;
                case -KING: add_black_king_moves(); break;
                default: break;
            }
        }
    }
};

// The side's pieces that shield its king from an enemy slider, looked for on
// the lines where an enemy slider stands at all.
bitset64 find_pinned_pieces(int king, int b) {
    bitset64 pinned = 0;
    const int8_t sign = side ? 1 : -1;
    for (int i = 0; i < 8; ++i) {
        const bool straight = i < 4;
        if (!(RAY[i][b] & (straight ? enemy_straight : enemy_diagonal))) continue;
        const int d = QUEEN_STEPS[i];
        int sq = king + d;
        while (at(sq) == EMPTY) sq += d;
        const int8_t first = at(sq);
        if (first == OFFBOARD || first * sign <= 0) continue;  // no own piece on the line
        const int shield = sq;
        sq += d;
        while (at(sq) == EMPTY) sq += d;
        const int enemy = -at(sq) * sign;  // the piece beyond as a White code, if it is an enemy
        if (enemy == QUEEN || (straight ? enemy == ROOK : enemy == BISHOP))
            pinned |= bitset64{1} << bit_index(FILE_OF[shield], RANK_OF[shield]);
    }
    return pinned;
}


// Reads the board: the set of the side's own pieces, and the enemy pieces as
// sets per piece code (index code + 6; the own codes stay empty).
bitset64 read_board_sets(bool white, bitset64 (&by_code)[13]) {
    for (bitset64& s : by_code) s = 0;
    constexpr uint64_t LOW7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr uint64_t HIGH = 0x8080808080808080ULL;
    bitset64 own = 0;
    for (int f = 1; f <= 8; ++f) {
        const int8_t* ranks = &board[f][1];
        uint64_t word;
        std::memcpy(&word, ranks, 8);  // ranks 1..8 of the file, rank 1 lowest
        // Bit 7 of each byte: occupied squares, and Black pieces (negative codes).
        const uint64_t occupied = (((word & LOW7) + LOW7) | word) & HIGH;
        const uint64_t black = word & HIGH;
        const uint64_t mine = white ? occupied & ~black : black;
        own |= (mine >> 7) << (f - 1);
        for (uint64_t enemy = occupied & ~mine; enemy; enemy &= enemy - 1) {
            const int r0 = std::countr_zero(enemy) >> 3;
            by_code[ranks[r0] + 6] |= bitset64{1} << (r0 * 8 + f - 1);
        }
    }
    return own;
}

// The enemy's pieces by kind, for the check test.
void read_enemy_sets(const bitset64 (&by_code)[13]) {
    const int e = side ? -1 : 1;  // enemy codes are e * piece
    enemy_kings = by_code[e * KING + 6];
    enemy_pawns = by_code[e * PAWN + 6];
    enemy_knights = by_code[e * KNIGHT + 6];
    enemy_straight = by_code[e * QUEEN + 6] | by_code[e * ROOK + 6];
    enemy_diagonal = by_code[e * QUEEN + 6] | by_code[e * BISHOP + 6];
}

}  // namespace

namespace movegen_detail {

// The generation at `ply` made the count reach node_limit: the search is to
// return at once. Its answer there reads as a position without moves, so
// that the search takes the running score and generates nothing more; the
// search's first call, the root's list, is kept.
void reach_node_limit(int16_t ply) {
    node_limit_reached = true;
    time_up = true;
    if (node_hundreds > 0 || node_units > 1) move_count[ply] = 0;
    node_check_units = 99;
}

void check_clock_and_node_limit(int16_t ply) {
    // Short of the hundred: only a node limit in this hundred brings the
    // count here.
    if (node_units <= 99) {
        reach_node_limit(ply);
        return;
    }
    node_units = 0;
    ++node_hundreds;
    if (node_limit > 0 && !node_limit_reached && node_limit / 100 == node_hundreds) {
        const int32_t units = static_cast<int32_t>(node_limit % 100);
        if (units == 0) {
            reach_node_limit(ply);
            return;
        }
        node_check_units = units - 1;
    }
    if (node_hundreds % 5 != 0) return;
    update_elapsed_time();
    mark_last_reading();
    if (elapsed_cs >= budget_cs && iter_depth > 1) time_up = true;
    if (clock_check_hook != nullptr) clock_check_hook();
}

}  // namespace movegen_detail

bool king_attacked(bool white) {
    const bool saved = side;
    side = white;
    const bool attacked = plain_king_in_check();
    side = saved;
    return attacked;
}

namespace {

// Fills move_list[ply] with the legal moves and returns their number.
int fill_move_list(bool white, int16_t at_ply) {
    side = white;
    ply = at_ply;
    ep_capture = false;
    plain_test = !pin_shortcut_enabled;

    bitset64 by_code[13];
    bitset64 own = read_board_sets(white, by_code);
    read_enemy_sets(by_code);

    in_check = king_in_check();
    const int kf = white ? white_king_file : black_king_file;
    const int kr = white ? white_king_rank : black_king_rank;
    const int king_bit = bit_index(kf, kr);
    // No enemy slider anywhere on a line through the king (pieces between
    // are not looked at).
    pin_free = !in_check && pin_shortcut_enabled && !(STRAIGHT_LINES[king_bit] & enemy_straight) &&
               !(DIAGONAL_LINES[king_bit] & enemy_diagonal);
    // The squares whose pieces' moves are tested: every one without the
    // shortcut or in check; otherwise the king's and the shielding pieces'.
    bitset64 tested = ~bitset64{0};
    if (!in_check && pin_shortcut_enabled) {
        tested = bitset64{1} << king_bit;
        if (!pin_free) tested |= find_pinned_pieces(square(kf, kr), king_bit);
    }

    Generation g;
    g.last = &move_list[ply][0];
    g.full = &move_list[ply][MAX_MOVES];
    g.ply = ply;
    if (white) {
        // Ranks 8 down to 1; within a rank files 1 to 8.
        for (int r = 7; r >= 0; --r) {
            unsigned rank_bits = static_cast<unsigned>(own >> (r * 8)) & 0xffu;
            while (rank_bits) {
                const int b = r * 8 + std::countr_zero(rank_bits);
                rank_bits &= rank_bits - 1;
                g.visit<true>(b, tested);
            }
        }
    } else {
        // Ranks 1 up to 8; within a rank files 1 to 8.
        while (own) {
            const int b = std::countr_zero(own);
            own &= own - 1;
            g.visit<false>(b, tested);
        }
    }

    const int n = static_cast<int>(g.last - &move_list[ply][0]);
    return n == 0 ? (in_check ? -1 : -2) : n;
}

}  // namespace

void generate_legal_moves(bool white, int16_t at_ply) {
    const int16_t n = static_cast<int16_t>(fill_move_list(white, at_ply));
    move_count[at_ply] = n;
    if (n > max_moves[at_ply]) max_moves[at_ply] = n;
    count_node_and_check_clock(at_ply);
}

void complete_legal_moves(bool white, int16_t at_ply) {
    move_count[at_ply] = static_cast<int16_t>(fill_move_list(white, at_ply));
}
