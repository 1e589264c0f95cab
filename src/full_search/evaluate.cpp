// The full search's static score. Everything is recomputed from the board
// at each call: the board read as four sets of squares, then one pass over
// the pieces. White's view inside, the side to move's outside.

#include "full_search/evaluate.h"

#include <array>
#include <bit>
#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "eval/static_score.h"

namespace full_search {

namespace {

using squareset = uint64_t;

// Values by kind (index = code without colour): middlegame and endgame.
constexpr int MG_VALUE[7] = {0, 0, 1000, 500, 330, 320, 90};
constexpr int EG_VALUE[7] = {0, 0, 950, 540, 320, 300, 120};
// How much each kind counts towards the middlegame (24 with all pieces on).
constexpr int PHASE_WEIGHT[7] = {0, 0, 4, 2, 1, 1, 0};

constexpr int abs_int(int x) { return x < 0 ? -x : x; }

// Twice the distance of a square from the centre, summed over file and rank:
// 2 on the four centre squares, 14 in a corner.
constexpr int centre_distance(int file, int rank) { return abs_int(2 * file - 9) + abs_int(2 * rank - 9); }

struct SquareTables {
    int mg[7][64];
    int eg[7][64];
};

// Piece-square terms for White (rank 1 at the bottom); Black reads them
// mirrored.
constexpr SquareTables make_tables() {
    SquareTables t{};
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int i = (rank - 1) * 8 + file - 1;
            const int d = centre_distance(file, rank);
            // Pawns: forward, the centre pawns most in the middlegame, all of
            // them in the endgame.
            const bool centre_file = file == 4 || file == 5;
            t.mg[PAWN][i] = rank >= 2 ? (rank - 2) * 4 + (centre_file && rank >= 4 ? 15 : 0) : 0;
            t.eg[PAWN][i] = rank >= 2 ? (rank - 2) * 10 : 0;
            // Knights and bishops: the centre.
            t.mg[KNIGHT][i] = 28 - 5 * d;
            t.eg[KNIGHT][i] = 20 - 4 * d;
            t.mg[BISHOP][i] = 14 - 2 * d + (rank == 1 ? -10 : 0);
            t.eg[BISHOP][i] = 14 - 2 * d;
            // Rooks: the seventh rank and the centre files.
            t.mg[ROOK][i] = (rank == 7 ? 20 : 0) + (file >= 3 && file <= 6 ? 5 : 0);
            t.eg[ROOK][i] = rank == 7 ? 10 : 0;
            t.mg[QUEEN][i] = 6 - d;
            t.eg[QUEEN][i] = 14 - 2 * d;
            // King: sheltered at home in the middlegame, central in the endgame.
            int home = -20 * (rank - 1);
            if (rank == 1) home = (file == 7 || file == 2) ? 30 : (file == 8 || file == 1 || file == 3) ? 15 : -10;
            t.mg[KING][i] = home;
            t.eg[KING][i] = 30 - 6 * d;
        }
    }
    return t;
}
constexpr SquareTables TABLES = make_tables();

constexpr squareset FILE_A = 0x0101010101010101ULL;

constexpr std::array<squareset, 8> make_file_sets() {
    std::array<squareset, 8> t{};
    for (int f = 0; f < 8; ++f) t[f] = FILE_A << f;
    return t;
}
constexpr std::array<squareset, 8> FILE_SET = make_file_sets();

// The squares in front of a pawn on its file and both neighbouring files:
// no enemy pawn there makes it passed.
constexpr std::array<squareset, 64> make_front_spans(bool white) {
    std::array<squareset, 64> t{};
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) {
            squareset s = 0;
            for (int f = file - 1; f <= file + 1; ++f) {
                if (f < 1 || f > 8) continue;
                for (int r = white ? rank + 1 : rank - 1; r >= 1 && r <= 8; r += white ? 1 : -1)
                    s |= squareset{1} << ((r - 1) * 8 + f - 1);
            }
            t[(rank - 1) * 8 + file - 1] = s;
        }
    return t;
}
constexpr std::array<squareset, 64> WHITE_FRONT = make_front_spans(true);
constexpr std::array<squareset, 64> BLACK_FRONT = make_front_spans(false);

// A passed pawn's bonus by the ranks it has advanced (0..6): middlegame, endgame.
constexpr int PASSED_MG[7] = {0, 5, 10, 20, 35, 55, 80};
constexpr int PASSED_EG[7] = {0, 10, 20, 40, 70, 110, 160};

}  // namespace

int piece_value(int code) { return MG_VALUE[code < 0 ? -code : code]; }

int evaluate_position(bool side) {
    const BoardPlanes planes = read_board_planes();
    const squareset occupied = planes.sign | planes.low0 | planes.low1 | planes.low2;

    int mg = 0, eg = 0, phase = 0;
    int white_total = 0, black_total = 0;  // the classic values, kings left out
    int white_bishops = 0, black_bishops = 0;
    squareset white_pawns = 0, black_pawns = 0, white_rooks = 0, black_rooks = 0;
    static constexpr int CLASSIC_VALUE[7] = {0, 0, 900, 500, 300, 300, 100};

    for (squareset s = occupied; s; s &= s - 1) {
        const int i = std::countr_zero(s);
        const int file = i % 8 + 1, rank = i / 8 + 1;
        const int8_t code = board[file][rank];
        if (code > 0) {
            mg += MG_VALUE[code] + TABLES.mg[code][i];
            eg += EG_VALUE[code] + TABLES.eg[code][i];
            phase += PHASE_WEIGHT[code];
            white_total += CLASSIC_VALUE[code];
            if (code == BISHOP) ++white_bishops;
            if (code == PAWN) white_pawns |= squareset{1} << i;
            if (code == ROOK) white_rooks |= squareset{1} << i;
        } else {
            const int kind = -code;
            const int mirrored = (8 - rank) * 8 + file - 1;
            mg -= MG_VALUE[kind] + TABLES.mg[kind][mirrored];
            eg -= EG_VALUE[kind] + TABLES.eg[kind][mirrored];
            phase += PHASE_WEIGHT[kind];
            black_total += CLASSIC_VALUE[kind];
            if (kind == BISHOP) ++black_bishops;
            if (kind == PAWN) black_pawns |= squareset{1} << i;
            if (kind == ROOK) black_rooks |= squareset{1} << i;
        }
    }

    // Pawn structure: passed pawns by their advance; doubled and isolated
    // pawns.
    for (squareset s = white_pawns; s; s &= s - 1) {
        const int i = std::countr_zero(s);
        if ((WHITE_FRONT[i] & black_pawns) == 0) {
            const int advance = i / 8 - 1;
            mg += PASSED_MG[advance];
            eg += PASSED_EG[advance];
        }
    }
    for (squareset s = black_pawns; s; s &= s - 1) {
        const int i = std::countr_zero(s);
        if ((BLACK_FRONT[i] & white_pawns) == 0) {
            const int advance = 6 - i / 8;
            mg -= PASSED_MG[advance];
            eg -= PASSED_EG[advance];
        }
    }
    for (int f = 0; f < 8; ++f) {
        const int w = std::popcount(white_pawns & FILE_SET[f]);
        const int b = std::popcount(black_pawns & FILE_SET[f]);
        const squareset sides = (f > 0 ? FILE_SET[f - 1] : 0) | (f < 7 ? FILE_SET[f + 1] : 0);
        if (w > 1) { mg -= 10 * (w - 1); eg -= 20 * (w - 1); }
        if (b > 1) { mg += 10 * (b - 1); eg += 20 * (b - 1); }
        if (w > 0 && (white_pawns & sides) == 0) { mg -= 10 * w; eg -= 15 * w; }
        if (b > 0 && (black_pawns & sides) == 0) { mg += 10 * b; eg += 15 * b; }
        // Rooks on files without pawns of their own side, more without any.
        const squareset pawns_here = (white_pawns | black_pawns) & FILE_SET[f];
        const int wr = std::popcount(white_rooks & FILE_SET[f]);
        const int br = std::popcount(black_rooks & FILE_SET[f]);
        if ((white_pawns & FILE_SET[f]) == 0) mg += wr * (pawns_here ? 10 : 20);
        if ((black_pawns & FILE_SET[f]) == 0) mg -= br * (pawns_here ? 10 : 20);
    }
    if (white_bishops >= 2) { mg += 30; eg += 50; }
    if (black_bishops >= 2) { mg -= 30; eg -= 50; }

    if (phase > 24) phase = 24;
    int score = (mg * phase + eg * (24 - phase)) / 24;
    // The engine's own board terms, at half weight beside the tables.
    score += position_terms(planes, white_total, black_total) / 2;

    // Without pawns, a side at most a minor piece ahead cannot win.
    if (white_pawns == 0 && score > 0 && white_total - black_total <= 300) score /= 8;
    if (black_pawns == 0 && score < 0 && black_total - white_total <= 300) score /= 8;

    if (score > MAX_EVALUATION) score = MAX_EVALUATION;
    if (score < -MAX_EVALUATION) score = -MAX_EVALUATION;
    // A small bonus for having the move.
    return (side ? score : -score) + 10;
}

}  // namespace full_search
