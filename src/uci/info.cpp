// The UCI texts of the search. Scores become "cp" or "mate" in moves; the
// printed line is replayed on a copy of the root board so that its promotions
// carry their letter, as UCI move text must.

#include "uci/info.h"

#include <cstdlib>
#include <string_view>

#include "board/position.h"
#include "board/search_clock.h"
#include "platform/console.h"
#include "search/root.h"
#include "types.h"

namespace {

// The board at the root: root_squares[file][rank], 1..8.
int8_t root_squares[9][9];
// Depth of the last line printed in this search, 0 before the first.
int last_line_depth = 0;

bool promotes(int8_t moving, int to_rank) {
    return (moving == PAWN && to_rank == 8) || (moving == -PAWN && to_rank == 1);
}

// The printed line with promotion letters: its moves replayed on a copy of the
// root board, enough to know which pieces are pawns (an en-passant capture
// removes its pawn; castling rooks are never pawns and can be left).
void append_pv_with_letters(std::string& line) {
    int8_t squares[9][9];
    for (int f = 0; f <= 8; ++f)
        for (int r = 0; r <= 8; ++r) squares[f][r] = root_squares[f][r];
    const std::string_view pv = pv_text;
    for (size_t at = 0; at + 5 <= pv.size(); at += 5) {
        const int from_file = pv[at + 1] - 'a' + 1, from_rank = pv[at + 2] - '0';
        const int to_file = pv[at + 3] - 'a' + 1, to_rank = pv[at + 4] - '0';
        line.append(pv.substr(at, 5));
        if (from_file < 1 || from_file > 8 || from_rank < 1 || from_rank > 8 || to_file < 1 || to_file > 8 ||
            to_rank < 1 || to_rank > 8)
            continue;
        const int8_t moving = squares[from_file][from_rank];
        if (promotes(moving, to_rank)) line += 'q';
        if ((moving == PAWN || moving == -PAWN) && from_file != to_file && squares[to_file][to_rank] == EMPTY)
            squares[to_file][from_rank] = EMPTY;
        squares[to_file][to_rank] = promotes(moving, to_rank) ? static_cast<int8_t>(moving > 0 ? QUEEN : -QUEEN)
                                                              : moving;
        squares[from_file][from_rank] = EMPTY;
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
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) root_squares[f][r] = board[f][r];
}

std::string uci_move_text(const Move& move) {
    std::string text = move_text(move);
    if (promotes(board[move.from_file][move.from_rank], move.to_rank)) text += 'q';
    return text;
}

void print_uci_thinking(int score) {
    const int64_t nodes = static_cast<int64_t>(node_hundreds) * 100 + node_units;
    const int64_t ms = static_cast<int64_t>(elapsed_cs) * 10;
    std::string line = "info depth ";
    // The line printed once the search has stopped repeats the depth of the
    // last new best: iter_depth may already count an iteration that the
    // budget or the depth limit never let start.
    int depth = iter_depth < max_depth ? iter_depth : max_depth;
    if (stop_search && last_line_depth > 0) depth = last_line_depth;
    last_line_depth = depth;
    line += std::to_string(depth);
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
