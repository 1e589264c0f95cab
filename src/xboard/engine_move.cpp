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

#include "xboard/engine_move.h"

#include <string>

#include "board/moves.h"
#include "board/position.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "platform/console.h"

namespace {

// The line that announces the engine's side mated: the engine plays Black
// exactly when the opponent is White.
const char* engine_mated_line() { return opponent_is_white ? "1-0 {White mates}" : "0-1 {Black mates}"; }

}  // namespace

void play_engine_turn() {
    // 1. Book.
    int16_t score = 0;
    Move move{};
    const bool from_book = find_book_move(move);

    // 2-4. Budget, search, clock.
    if (!from_book) search_engine_move(move, score);

    // No legal move: announce it, leave the position alone, pass the turn.
    if (!from_book && move_count[1] < 1) {
        update_losing_streak(score);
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
    update_losing_streak(score);

    // 8. Exactly one of these lines. The engine resigns only while the last
    // pawn move or capture is recent; the move is then applied unprinted.
    if (engine_resigns())
        write_line(opponent_is_white ? "1-0 {Black resigns}" : "0-1 {White resigns}");
    else
        write_line("move " + text);

    // 9. The move mates.
    if (score == ROOT_MATE) write_line(opponent_is_white ? "0-1 {Black mates}" : "1-0 {White mates}");

    // 10-15. Recount, history, and the first draw that holds.
    switch (record_engine_position()) {
        case Draw::repetition: write_line("1/2-1/2 {draw 3 rep.}"); break;
        case Draw::fifty_moves: write_line("1/2-1/2 {50 moves rule}"); break;
        case Draw::material: write_line("1/2-1/2 {material}"); break;
        case Draw::none: break;
    }
}
