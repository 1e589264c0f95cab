// The legal move generator.
//
// Per-piece generators propose target squares in a fixed order and CHECKLEG
// keeps the legal ones: generation order is list order, and list order is the
// search's tie-break, so every order below is part of the engine's play.
//
// Internally a square is an index into board.cells: (file + 1) * 12 + rank + 1,
// so one step along a file is +-12 and along a rank +-1, and the two rings of
// OFFBOARD squares stop every step off the edge.

#include "board/movegen.h"

#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"

bool pin_shortcut_enabled = true;

namespace {

constexpr int W = positiontype::WIDTH;

constexpr int square(int file, int rank) { return (file + 1) * W + rank + 1; }
constexpr int step(int file_step, int rank_step) { return file_step * W + rank_step; }
inline int8_t file_of(int sq) { return static_cast<int8_t>(sq / W - 1); }
inline int8_t rank_of(int sq) { return static_cast<int8_t>(sq % W - 1); }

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
// The pin_free scan's diagonal order.
constexpr int PIN_DIAGONAL_STEPS[4] = {step(1, 1), step(-1, 1), step(1, -1), step(-1, -1)};

// The generation context of one SEARCHLEGMVS call.
bool side;
int ply;
int8_t scan_file, scan_rank;
int scan_square;
int8_t moved_piece, captured_piece;
bool ep_capture;
bool pin_free;
bool in_check;
// Squares of the side's pieces that stand between its king and an enemy
// slider on the same line, found once per call when the side is not in check.
// Any other piece that is not the king may move without exposing the king.
int pinned_squares[8];
int pinned_count;
// The piece on the scan square is one of them (or the side is in check).
bool scan_needs_test;

int8_t& at(int sq) { return board.cells[sq]; }

// True when the king of the generation's side is attacked.
bool KINGINCHECK() {
    const int8_t sign = side ? 1 : -1;  // enemy codes are -sign * piece
    const int king = side ? square(white_king_file, white_king_rank)
                          : square(black_king_file, black_king_rank);
    // Neighbours: the enemy king, and the enemy pawns that attack the king.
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

void MAKEMOVE(int to) {
    const int from = scan_square;
    moved_piece = at(from);
    captured_piece = at(to);
    at(from) = EMPTY;
    at(to) = moved_piece;
    const int to_file = file_of(to);
    const int to_rank = rank_of(to);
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

void UNMAKEMV(int to) {
    at(scan_square) = moved_piece;
    at(to) = captured_piece;
    const int to_file = file_of(to);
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

// Appends the move from the scan square to `to` when it is legal and the list
// has room; the position is unchanged on return.
void CHECKLEG(int to) {
    bool legal;
    const int8_t mover = at(scan_square);
    if ((pin_free || (!scan_needs_test && !ep_capture)) && mover != KING && mover != -KING) {
        // No move of this piece can leave the king in check: making and
        // unmaking it would change nothing that is read below. (An en-passant
        // capture removes a second piece from the line, so it is always tested.)
        moved_piece = mover;
        captured_piece = at(to);
        legal = true;
    } else {
        MAKEMOVE(to);
        legal = !KINGINCHECK();
        UNMAKEMV(to);
    }
    if (legal && move_count[ply] < MAX_MOVES) {
        const int16_t n = static_cast<int16_t>(move_count[ply] + 1);
        move_count[ply] = n;
        movetype& m = move_list[ply][n];
        m.from_file = scan_file;
        m.from_rank = scan_rank;
        m.to_file = file_of(to);
        m.to_rank = rank_of(to);
        int8_t order;
        if (captured_piece == EMPTY) {
            order = 3;
        } else if (captured_piece != PAWN && captured_piece != -PAWN) {
            order = 1;
        } else {
            order = 2;
        }
        if (ep_capture) order = 2;
        if ((moved_piece == PAWN && m.to_rank == 8) || (moved_piece == -PAWN && m.to_rank == 1)) order = 1;
        m.order = order;
    }
}

// A slider's rays: the empty squares nearest first, then a capture.
template <int N>
void SLIDE(const int (&steps)[N], bool white) {
    for (int d : steps) {
        int sq = scan_square + d;
        while (at(sq) == EMPTY) {
            CHECKLEG(sq);
            sq += d;
        }
        if (white ? is_black(at(sq)) : is_white(at(sq))) CHECKLEG(sq);
    }
}

void WHITEROOK() { SLIDE(ROOK_STEPS, true); }
void BLACKROOK() { SLIDE(ROOK_STEPS, false); }
void WHITEBISHOP() { SLIDE(BISHOP_STEPS, true); }
void BLACKBISHOP() { SLIDE(BISHOP_STEPS, false); }
void WHITEQUEEN() { SLIDE(QUEEN_STEPS, true); }
void BLACKQUEEN() { SLIDE(QUEEN_STEPS, false); }

void WHITEKNIGHT() {
    for (int d : KNIGHT_STEPS)
        if (at(scan_square + d) < 1) CHECKLEG(scan_square + d);  // empty or Black
}

void BLACKKNIGHT() {
    for (int d : KNIGHT_STEPS) {
        const int8_t code = at(scan_square + d);
        if (code > -1 && code != OFFBOARD) CHECKLEG(scan_square + d);  // empty or White
    }
}

// A one-step king target: on the board and empty or an enemy piece.
inline void king_step(int d, bool white) {
    const int8_t code = at(scan_square + d);
    if (white ? code < 1 : (code > -1 && code != OFFBOARD)) CHECKLEG(scan_square + d);
}

void WHITEKING() {
    king_step(step(1, 1), true);
    king_step(step(1, -1), true);
    king_step(step(-1, 1), true);
    king_step(step(-1, -1), true);
    int16_t before = move_count[ply];
    king_step(step(1, 0), true);
    // The step to f1 was accepted, so f1 is not attacked.
    if (scan_file == 5 && scan_rank == 1 && move_count[ply] > before && !white_king_moved &&
        !h1_rook_moved && board[6][1] == EMPTY && board[8][1] == ROOK && board[7][1] == EMPTY &&
        !in_check)
        CHECKLEG(square(7, 1));
    king_step(step(0, -1), true);
    king_step(step(0, 1), true);
    before = move_count[ply];
    king_step(step(-1, 0), true);
    if (scan_file == 5 && scan_rank == 1 && move_count[ply] > before && !white_king_moved &&
        !a1_rook_moved && board[4][1] == EMPTY && board[1][1] == ROOK && board[3][1] == EMPTY &&
        board[2][1] == EMPTY && !in_check)
        CHECKLEG(square(3, 1));
}

void BLACKKING() {
    king_step(step(1, 1), false);
    king_step(step(1, -1), false);
    king_step(step(-1, 1), false);
    king_step(step(-1, -1), false);
    int16_t before = move_count[ply];
    king_step(step(1, 0), false);
    if (scan_file == 5 && scan_rank == 8 && move_count[ply] > before && !black_king_moved &&
        !h8_rook_moved && board[6][8] == EMPTY && board[8][8] == -ROOK && board[7][8] == EMPTY &&
        !in_check)
        CHECKLEG(square(7, 8));
    king_step(step(0, -1), false);
    king_step(step(0, 1), false);
    before = move_count[ply];
    king_step(step(-1, 0), false);
    if (scan_file == 5 && scan_rank == 8 && move_count[ply] > before && !black_king_moved &&
        !a8_rook_moved && board[4][8] == EMPTY && board[1][8] == -ROOK && board[3][8] == EMPTY &&
        board[2][8] == EMPTY && !in_check)
        CHECKLEG(square(3, 8));
}

void WHITEPAWN() {
    const int f = scan_file;
    const int r = scan_rank;
    if (is_black(at(scan_square + step(1, 1)))) CHECKLEG(scan_square + step(1, 1));
    if (is_black(at(scan_square + step(-1, 1)))) CHECKLEG(scan_square + step(-1, 1));
    if (r < 8 && at(scan_square + step(0, 1)) == EMPTY) CHECKLEG(scan_square + step(0, 1));
    if (r == 2 && at(scan_square + step(0, 1)) == EMPTY && at(scan_square + step(0, 2)) == EMPTY)
        CHECKLEG(scan_square + step(0, 2));
    if (r == 5) {
        if (ep_file[ply] == f + 1) {
            ep_capture = true;
            CHECKLEG(square(f + 1, 6));
            ep_capture = false;
        }
        if (ep_file[ply] == f - 1) {
            ep_capture = true;
            CHECKLEG(square(f - 1, 6));
            ep_capture = false;
        }
    }
}

void BLACKPAWN() {
    const int f = scan_file;
    const int r = scan_rank;
    if (is_white(at(scan_square + step(1, -1)))) CHECKLEG(scan_square + step(1, -1));
    if (is_white(at(scan_square + step(-1, -1)))) CHECKLEG(scan_square + step(-1, -1));
    if (r > 1 && at(scan_square + step(0, -1)) == EMPTY) CHECKLEG(scan_square + step(0, -1));
    if (r == 7 && at(scan_square + step(0, -1)) == EMPTY && at(scan_square + step(0, -2)) == EMPTY)
        CHECKLEG(scan_square + step(0, -2));
    if (r == 4) {
        if (ep_file[ply] == f + 1) {
            ep_capture = true;
            CHECKLEG(square(f + 1, 3));
            ep_capture = false;
        }
        if (ep_file[ply] == f - 1) {
            ep_capture = true;
            CHECKLEG(square(f - 1, 3));
            ep_capture = false;
        }
    }
}

// False when an enemy slider stands anywhere on a line through the king
// (pieces between are not looked at).
bool COMPUTE_PIN_FREE() {
    const int kf = side ? white_king_file : black_king_file;
    const int kr = side ? white_king_rank : black_king_rank;
    const int8_t enemy_queen = side ? -QUEEN : QUEEN;
    const int8_t enemy_rook = side ? -ROOK : ROOK;
    const int8_t enemy_bishop = side ? -BISHOP : BISHOP;
    for (int i = 1; i <= 8; ++i) {
        const int8_t code = board[i][kr];
        if (code == enemy_queen || code == enemy_rook) return false;
    }
    for (int i = 1; i <= 8; ++i) {
        const int8_t code = board[kf][i];
        if (code == enemy_queen || code == enemy_rook) return false;
    }
    const int king = square(kf, kr);
    for (int d : PIN_DIAGONAL_STEPS) {
        for (int sq = king + d; at(sq) != OFFBOARD; sq += d)
            if (at(sq) == enemy_queen || at(sq) == enemy_bishop) return false;
    }
    return true;
}

// Collects the side's pieces that shield its king from an enemy slider.
void FIND_PINNED() {
    pinned_count = 0;
    const int king = side ? square(white_king_file, white_king_rank)
                          : square(black_king_file, black_king_rank);
    const int8_t sign = side ? 1 : -1;
    for (int i = 0; i < 8; ++i) {
        const int d = QUEEN_STEPS[i];
        const bool straight = i < 4;
        int sq = king + d;
        while (at(sq) == EMPTY) sq += d;
        const int8_t first = at(sq);
        if (first == OFFBOARD || first * sign <= 0) continue;  // no own piece on the line
        const int shield = sq;
        sq += d;
        while (at(sq) == EMPTY) sq += d;
        const int enemy = -at(sq) * sign;  // the piece beyond as a White code, if it is an enemy
        if (enemy == QUEEN || (straight ? enemy == ROOK : enemy == BISHOP)) {
            pinned_squares[pinned_count++] = shield;
        }
    }
}

bool IS_PINNED(int sq) {
    for (int i = 0; i < pinned_count; ++i)
        if (pinned_squares[i] == sq) return true;
    return false;
}

// Counts the call; every 500th call brings the elapsed time up to date.
void COUNT_AND_CHECK_CLOCK() {
    if (++node_units <= 99) return;
    node_units = 0;
    if (++node_hundreds % 5 != 0) return;
    TIME_ACCOUNTING();
    READ_LAST_CLOCK();
    if (elapsed_cs >= budget_cs && iter_depth > 1) time_up = true;
}

}  // namespace

bool KING_ATTACKED(bool white) {
    const bool saved = side;
    side = white;
    const bool attacked = KINGINCHECK();
    side = saved;
    return attacked;
}

void SEARCHLEGMVS(bool white, int16_t at_ply) {
    side = white;
    ply = at_ply;
    ep_capture = false;
    move_count[ply] = 0;
    in_check = KINGINCHECK();
    pin_free = !in_check && pin_shortcut_enabled && COMPUTE_PIN_FREE();
    // Without the shortcut every move is tested; in check likewise.
    const bool test_all = in_check || !pin_shortcut_enabled;
    if (!pin_free && !test_all) FIND_PINNED();

    if (white) {
        for (int r = 8; r >= 1; --r) {
            for (int f = 1; f <= 8; ++f) {
                const int8_t code = board[f][r];
                if (code <= 0) continue;
                scan_file = static_cast<int8_t>(f);
                scan_rank = static_cast<int8_t>(r);
                scan_square = square(f, r);
                scan_needs_test = test_all || (!pin_free && IS_PINNED(scan_square));
                switch (code) {
                    case PAWN: WHITEPAWN(); break;
                    case KNIGHT: WHITEKNIGHT(); break;
                    case BISHOP: WHITEBISHOP(); break;
                    case ROOK: WHITEROOK(); break;
                    case QUEEN: WHITEQUEEN(); break;
                    case KING: WHITEKING(); break;
                    default: break;
                }
            }
        }
    } else {
        for (int r = 1; r <= 8; ++r) {
            for (int f = 1; f <= 8; ++f) {
                const int8_t code = board[f][r];
                if (code >= 0) continue;
                scan_file = static_cast<int8_t>(f);
                scan_rank = static_cast<int8_t>(r);
                scan_square = square(f, r);
                scan_needs_test = test_all || (!pin_free && IS_PINNED(scan_square));
                switch (code) {
                    case -PAWN: BLACKPAWN(); break;
                    case -KNIGHT: BLACKKNIGHT(); break;
                    case -BISHOP: BLACKBISHOP(); break;
                    case -ROOK: BLACKROOK(); break;
                    case -QUEEN: BLACKQUEEN(); break;
                    case -KING: BLACKKING(); break;
                    default: break;
                }
            }
        }
    }

    if (move_count[ply] == 0) move_count[ply] = in_check ? -1 : -2;
    if (move_count[ply] > max_moves[ply]) max_moves[ply] = move_count[ply];
    COUNT_AND_CHECK_CLOCK();
}
