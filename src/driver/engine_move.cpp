// The engine's turn: a book or searched move, applied to the game and
// printed, then the adjudication of the position it leaves.
//
//   1. Book while fewer than 16 half-moves are played (score 0, no clock
//      charge); a book move is played only if it is legal for the side to
//      move, since the book matches move text, not positions.
//   2-4. Otherwise the budget, the search and the clock.
//   5. The move is applied: counters, king and corner flags, board, queen
//      promotion, en-passant file and capture, castling rook, ply and side,
//      game record.
//   6-9. Move text, losing streak, exactly one of stalemate / mate /
//      resignation / "move " lines, then the line of a mate the move gives.
//   10-15. Recount, push onto the history, then the repetition, fifty-move,
//      bare-kings and lone-minor draws, the first that holds ending the turn.
//
// When the engine's side has no legal move there is nothing to apply: the
// turn prints the stalemate or mate line, leaves the position as it is and
// only hands the move to the opponent, so that the loop reads again.

#include "driver/engine_move.h"

#include <string>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "driver/book.h"
#include "driver/game_move.h"
#include "driver/player_move.h"
#include "driver/protocol.h"
#include "driver/time_control.h"
#include "platform/console.h"
#include "search/root.h"

int16_t losing_streak;
SearchFunction turn_search = search_root;

namespace {

// A book line can offer a move of the wrong side when "white", "black" or
// "go" changed the side to move; only a legal move of the side to move is
// played.
bool is_legal_book_move(const Move& move) {
    generate_legal_moves(white_to_move, 1);
    for (int i = 1; i <= move_count[1]; ++i)
        if (same_squares(move_list[1][i], move)) return true;
    return false;
}

// The line that announces the engine's side mated: the engine plays Black
// exactly when the opponent is White.
const char* engine_mated_line() { return opponent_is_white ? "1-0 {White mates}" : "0-1 {Black mates}"; }

bool lone_minor_on_board() {
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int8_t code = board[file][rank];
            if (code == BISHOP || code == -BISHOP || code == KNIGHT || code == -KNIGHT) return true;
        }
    }
    return false;
}

}  // namespace

void play_engine_turn() {
    // 1. Book.
    int16_t score = 0;
    Move move{};
    bool from_book = false;
    if (game_ply < 16) {
        Move book_move{};
        if (probe_book(book_move) && is_legal_book_move(book_move)) {
            move = book_move;
            from_book = true;
        }
    }

    // 2-4. Budget, search, clock.
    if (!from_book) {
        set_budget_before_search();
        turn_search(white_to_move, move, score, move_budget_cs);
        charge_clock_after_search();
    }

    // No legal move: announce it, leave the position alone, pass the turn.
    if (!from_book && move_count[1] < 1) {
        losing_streak = score < -970 ? static_cast<int16_t>(losing_streak + 1) : 0;
        write_line(move_count[1] == -2 ? "1/2-1/2 {Stalemate}" : engine_mated_line());
        white_to_move = !white_to_move;
        return;
    }

    // 5-6. Apply the move, promoting always to a queen; its text.
    const int8_t moving = board[move.from_file][move.from_rank];
    const bool promotes = (moving == PAWN && move.to_rank == 8) || (moving == -PAWN && move.to_rank == 1);
    const std::string text = move_text(move) + (promotes ? "q" : "");
    apply_game_move(move, QUEEN);

    // 7. Losing streak; a book move scores 0 and ends it.
    if (score < -970)
        losing_streak = static_cast<int16_t>(losing_streak + 1);
    else
        losing_streak = 0;

    // 8. Exactly one of these lines. The engine resigns only while the last
    // pawn move or capture is recent; the move is then applied unprinted.
    if (losing_streak >= 6 && halfmove_clock < 70)
        write_line(opponent_is_white ? "1-0 {Black resigns}" : "0-1 {White resigns}");
    else
        write_line("move " + text);

    // 9. The move mates.
    if (score == ROOT_MATE) write_line(opponent_is_white ? "0-1 {Black mates}" : "1-0 {White mates}");

    // 10-11.
    count_material();
    push_history(history, board_image());

    // 12. Repetition, among the positions after the engine's own moves.
    int repeats = 0;
    for (int i = 2; i <= HISTORY_SIZE; ++i)
        if (history[i] == history[1]) ++repeats;
    if (repeats >= 2) {
        write_line("1/2-1/2 {draw 3 rep.}");
        return;
    }

    // 13. Fifty moves.
    if (halfmove_clock >= 100) {
        write_line("1/2-1/2 {50 moves rule}");
        return;
    }

    // 14. Bare kings.
    if (white_material == 0 && black_material == 0) {
        write_line("1/2-1/2 {material}");
        return;
    }

    // 15. A lone bishop or knight; three pawns also total 300 but can win.
    if (((white_material == 300 && black_material == 0) || (white_material == 0 && black_material == 300)) &&
        lone_minor_on_board())
        write_line("1/2-1/2 {material}");
}
