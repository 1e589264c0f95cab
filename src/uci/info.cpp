// The UCI texts of the search. Scores become "cp" or "mate" in moves; the
// whole line the search found is replayed on a copy of the root position so
// that its promotions carry their letter, as UCI move text must, and so that
// it ends before a move that chess does not allow there (the search's tree
// keeps the root's castling flags).

#include "uci/info.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/fen.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "platform/console.h"
#include "search/root.h"
#include "types.h"

namespace {

// The position at the root, on which the printed line is replayed: the
// squares (1..8 both ways), the side to move, the castling rights (White's
// short and long, Black's short and long) and the file on which an en-passant
// capture is possible (0: none).
struct LinePosition {
    Squares squares;
    bool white = true;
    bool castling[4] = {false, false, false, false};
    int ep_file = 0;
};
LinePosition root_position;
// Depth of the last line printed in this search, 0 before the first.
int last_line_depth = 0;
// That line's score and node count: the line printed when the search stops
// is left out when it would only repeat it (no node searched since, so the
// same line too).
int last_line_score = 0;
int64_t last_line_nodes = -1;

bool promotes(int8_t moving, int to_rank) {
    return (moving == PAWN && to_rank == 8) || (moving == -PAWN && to_rank == 1);
}

bool on_board(int file, int rank) { return file >= 1 && file <= 8 && rank >= 1 && rank <= 8; }

int sign_of(int x) { return (x > 0) - (x < 0); }

// True when the move is legal in `at` by the rules of chess: the piece's own
// colour and way of moving, the path clear, castling only with its right, en
// passant only straight after the double step, and the king not attacked
// afterwards. The search keeps the castling flags of the root throughout its
// tree, so a line may hold a castling that chess no longer allows.
bool legal_in(const LinePosition& at, int ff, int fr, int tf, int tr) {
    if (!on_board(ff, fr) || !on_board(tf, tr)) return false;
    const Squares& squares = at.squares;
    const bool white = at.white;
    const int sign = white ? 1 : -1;
    const int8_t moving = squares[ff][fr];
    const int8_t target = squares[tf][tr];
    if (moving * sign <= 0 || target * sign > 0 || target == KING || target == -KING) return false;
    const int df = tf - ff, dr = tr - fr;
    const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
    bool castling = false;
    switch (moving * sign) {
        case PAWN:
            if (df == 0) {
                const int start = white ? 2 : 7;
                if (target != EMPTY) return false;
                if (dr != sign && !(dr == 2 * sign && fr == start && squares[ff][fr + sign] == EMPTY)) return false;
            } else {
                if (adf != 1 || dr != sign) return false;
                // En passant: the enemy pawn beside has just advanced two squares.
                if (target == EMPTY &&
                    !(at.ep_file == tf && squares[tf][fr] == -sign * PAWN && fr == (white ? 5 : 4)))
                    return false;
            }
            break;
        case KNIGHT:
            if (!((adf == 1 && adr == 2) || (adf == 2 && adr == 1))) return false;
            break;
        case KING:
            if (adf == 2 && dr == 0 && ff == 5 && fr == (white ? 1 : 8)) {
                if (!at.castling[(white ? 0 : 2) + (df > 0 ? 0 : 1)]) return false;
                const int rook_file = df > 0 ? 8 : 1;
                if (squares[rook_file][fr] != sign * ROOK) return false;
                for (int f = (df > 0 ? 6 : 2); f <= (df > 0 ? 7 : 4); ++f)
                    if (squares[f][fr] != EMPTY) return false;
                for (int f = 5; f != tf; f += sign_of(df))
                    if (square_attacked(squares, f, fr, !white)) return false;
                castling = true;
            } else if (adf > 1 || adr > 1) {
                return false;
            }
            break;
        default: {  // the sliders
            const int8_t kind = static_cast<int8_t>(moving * sign);
            const bool straight = df == 0 || dr == 0, diagonal = adf == adr;
            if (!(kind == ROOK ? straight : kind == BISHOP ? diagonal : straight || diagonal)) return false;
            for (int f = ff + sign_of(df), r = fr + sign_of(dr); f != tf || r != tr; f += sign_of(df), r += sign_of(dr))
                if (squares[f][r] != EMPTY) return false;
        }
    }
    Squares after;
    for (int f = 0; f <= 8; ++f)
        for (int r = 0; r <= 8; ++r) after[f][r] = squares[f][r];
    if ((moving == PAWN || moving == -PAWN) && df != 0 && target == EMPTY) after[tf][fr] = EMPTY;
    if (castling) {
        after[df > 0 ? 6 : 4][fr] = after[df > 0 ? 8 : 1][fr];
        after[df > 0 ? 8 : 1][fr] = EMPTY;
    }
    after[tf][tr] = moving;
    after[ff][fr] = EMPTY;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r)
            if (after[f][r] == sign * KING) return !square_attacked(after, f, r, !white);
    return false;
}

// Makes a legal move in `at`: a pawn reaching the last rank becomes a queen.
void make_in(LinePosition& at, int ff, int fr, int tf, int tr) {
    Squares& squares = at.squares;
    const int8_t moving = squares[ff][fr];
    const bool pawn = moving == PAWN || moving == -PAWN;
    if (pawn && ff != tf && squares[tf][tr] == EMPTY) squares[tf][fr] = EMPTY;
    squares[tf][tr] = promotes(moving, tr) ? static_cast<int8_t>(moving > 0 ? QUEEN : -QUEEN) : moving;
    squares[ff][fr] = EMPTY;
    if ((moving == KING || moving == -KING) && (tf - ff == 2 || ff - tf == 2)) {
        const int rook_from = tf > ff ? 8 : 1, rook_to = tf > ff ? 6 : 4;
        squares[rook_to][tr] = squares[rook_from][tr];
        squares[rook_from][tr] = EMPTY;
    }
    // A move from or onto a king's or a rook's home square ends the rights
    // that need that piece there.
    struct Home {
        int file, rank, right_a, right_b;
    };
    static constexpr Home HOMES[] = {{5, 1, 0, 1}, {8, 1, 0, 0}, {1, 1, 1, 1},
                                     {5, 8, 2, 3}, {8, 8, 2, 2}, {1, 8, 3, 3}};
    for (const Home& home : HOMES) {
        if ((ff == home.file && fr == home.rank) || (tf == home.file && tr == home.rank))
            at.castling[home.right_a] = at.castling[home.right_b] = false;
    }
    at.ep_file = pawn && (tr - fr == 2 || fr - tr == 2) ? ff : 0;
    at.white = !at.white;
}

// The whole line (best_line) with promotion letters, up to its first move
// that is not legal: its moves replayed on a copy of the root position.
void append_pv_with_letters(std::string& line) {
    LinePosition at = root_position;
    for (int k = 1; k <= best_line_length; ++k) {
        const Move& m = best_line[k];
        if (!legal_in(at, m.from_file, m.from_rank, m.to_file, m.to_rank)) return;
        line += ' ';
        append_move_text(line, m);
        if (promotes(at.squares[m.from_file][m.from_rank], m.to_rank)) line += 'q';
        make_in(at, m.from_file, m.from_rank, m.to_file, m.to_rank);
    }
}

}  // namespace

int longest_mate_ply = MAX_PLY;

std::string score_text(int score) {
    const int mating_ply = MATE_SCORE - std::abs(score);
    if (mating_ply >= 1 && mating_ply <= longest_mate_ply) {
        const int moves = (mating_ply + 1) / 2;
        return "mate " + std::to_string(score > 0 ? moves : -moves);
    }
    return "cp " + std::to_string(score);
}

void remember_root_board() {
    last_line_depth = 0;
    last_line_nodes = -1;
    LinePosition& at = root_position;
    at.white = white_to_move;
    for (int f = 0; f <= 8; ++f)
        for (int r = 0; r <= 8; ++r) at.squares[f][r] = f == 0 || r == 0 ? EMPTY : board[f][r];
    at.castling[0] = !white_king_moved && !h1_rook_moved;
    at.castling[1] = !white_king_moved && !a1_rook_moved;
    at.castling[2] = !black_king_moved && !h8_rook_moved;
    at.castling[3] = !black_king_moved && !a8_rook_moved;
    at.ep_file = ep_file[1] >= 1 && ep_file[1] <= 8 ? ep_file[1] : 0;
}

std::string uci_move_text(const Move& move) {
    std::string text = move_text(move);
    if (promotes(board[move.from_file][move.from_rank], move.to_rank)) text += 'q';
    return text;
}

namespace {

// "info depth D [multipv K] score ... pv ..." with the line in best_line.
void write_info_line(int depth, int rank, int score) {
    const int64_t nodes = static_cast<int64_t>(node_hundreds) * 100 + node_units;
    const int64_t ms = static_cast<int64_t>(elapsed_cs) * 10;
    std::string line = "info depth ";
    line += std::to_string(depth);
    if (rank > 0) {
        line += " multipv ";
        line += std::to_string(rank);
    }
    line += " score ";
    line += score_text(score);
    line += " time ";
    line += std::to_string(ms > 0 ? ms : 0);
    line += " nodes ";
    line += std::to_string(nodes);
    line += " nps ";
    line += std::to_string(ms > 0 ? nodes * 1000 / ms : 0);
    line += " pv";
    append_pv_with_letters(line);
    write_line(line);
}

}  // namespace

void print_uci_thinking(int score) {
    // The line printed once the search has stopped repeats the depth of the
    // last new best: iter_depth may already count an iteration that the
    // budget or the depth limit never let start.
    int depth = iter_depth < max_depth ? iter_depth : max_depth;
    if (stop_search && last_line_depth > 0) depth = last_line_depth;
    const int64_t nodes = static_cast<int64_t>(node_hundreds) * 100 + node_units;
    if (depth == last_line_depth && score == last_line_score && nodes == last_line_nodes) return;
    last_line_depth = depth;
    last_line_score = score;
    last_line_nodes = nodes;
    write_info_line(depth, 0, score);
}

void print_uci_ranked_line(int rank, int depth, int score) { write_info_line(depth, rank, score); }
