// The UCI texts of the search. Scores become "cp" or "mate" in moves; the
// printed line is replayed on a copy of the root board so that its promotions
// carry their letter, as UCI move text must, and so that it ends before a
// move that is not legal there: the reply and the third move are kept by the
// search from the ply-2 node and can be left over from another line.

#include "uci/info.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/fen.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "platform/console.h"
#include "search/root.h"
#include "types.h"

namespace {

// The board at the root: root_squares[file][rank], 1..8, and its side to move.
Squares root_squares;
bool root_white = true;
// Depth of the last line printed in this search, 0 before the first.
int last_line_depth = 0;
// The rest of that line's result: the line printed when the search stops
// is left out when it would only repeat it (no node searched since).
int last_line_score = 0;
int64_t last_line_nodes = -1;
std::string last_line_pv;

bool promotes(int8_t moving, int to_rank) {
    return (moving == PAWN && to_rank == 8) || (moving == -PAWN && to_rank == 1);
}

bool on_board(int file, int rank) { return file >= 1 && file <= 8 && rank >= 1 && rank <= 8; }

int sign_of(int x) { return (x > 0) - (x < 0); }

// True when the piece on the from-square may move so, as far as the squares
// tell: its own colour, its own way of moving, the path clear, and its king
// not attacked afterwards. Castling needs its rook, an empty path and no
// attacked square on the king's way; its flags are not known here.
bool legal_on_copy(const Squares& squares, bool white, int ff, int fr, int tf, int tr) {
    if (!on_board(ff, fr) || !on_board(tf, tr)) return false;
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
                // En passant: beside the pawn stands an enemy pawn, on the rank it lands on after two squares.
                if (target == EMPTY && !(squares[tf][fr] == -sign * PAWN && fr == (white ? 5 : 4))) return false;
            }
            break;
        case KNIGHT:
            if (!((adf == 1 && adr == 2) || (adf == 2 && adr == 1))) return false;
            break;
        case KING:
            if (adf == 2 && dr == 0 && ff == 5 && fr == (white ? 1 : 8)) {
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

// The printed line with promotion letters, up to its first move that is not
// legal: its moves replayed on a copy of the root board.
void append_pv_with_letters(std::string& line) {
    Squares squares;
    for (int f = 0; f <= 8; ++f)
        for (int r = 0; r <= 8; ++r) squares[f][r] = root_squares[f][r];
    bool white = root_white;
    const std::string_view pv = pv_text;
    for (size_t at = 0; at + 5 <= pv.size(); at += 5) {
        const int from_file = pv[at + 1] - 'a' + 1, from_rank = pv[at + 2] - '0';
        const int to_file = pv[at + 3] - 'a' + 1, to_rank = pv[at + 4] - '0';
        if (!legal_on_copy(squares, white, from_file, from_rank, to_file, to_rank)) return;
        line.append(pv.substr(at, 5));
        white = !white;
        const int8_t moving = squares[from_file][from_rank];
        if (promotes(moving, to_rank)) line += 'q';
        if ((moving == PAWN || moving == -PAWN) && from_file != to_file && squares[to_file][to_rank] == EMPTY)
            squares[to_file][from_rank] = EMPTY;
        squares[to_file][to_rank] = promotes(moving, to_rank) ? static_cast<int8_t>(moving > 0 ? QUEEN : -QUEEN)
                                                              : moving;
        squares[from_file][from_rank] = EMPTY;
        if ((moving == KING || moving == -KING) && (to_file - from_file == 2 || from_file - to_file == 2)) {
            const int rook_from = to_file > from_file ? 8 : 1, rook_to = to_file > from_file ? 6 : 4;
            squares[rook_to][to_rank] = squares[rook_from][to_rank];
            squares[rook_from][to_rank] = EMPTY;
        }
    }
}

}  // namespace

std::string score_text(int score) {
    const int mating_ply = MATE_SCORE - std::abs(score);
    if (mating_ply >= 1 && mating_ply <= MAX_PLY) {
        const int moves = (mating_ply + 1) / 2;
        return "mate " + std::to_string(score > 0 ? moves : -moves);
    }
    return "cp " + std::to_string(score);
}

void remember_root_board() {
    last_line_depth = 0;
    last_line_nodes = -1;
    root_white = white_to_move;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) root_squares[f][r] = board[f][r];
}

std::string uci_move_text(const Move& move) {
    std::string text = move_text(move);
    if (promotes(board[move.from_file][move.from_rank], move.to_rank)) text += 'q';
    return text;
}

namespace {

// "info depth D [multipv K] score ... pv ..." with the line in pv_text.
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
    if (depth == last_line_depth && score == last_line_score && nodes == last_line_nodes && pv_text == last_line_pv)
        return;
    last_line_depth = depth;
    last_line_score = score;
    last_line_nodes = nodes;
    last_line_pv = pv_text;
    write_info_line(depth, 0, score);
}

void print_uci_ranked_line(int rank, int depth, int score) { write_info_line(depth, rank, score); }
