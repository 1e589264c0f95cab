/*
 * Holds the parts of the engine's turn: which search turn_search calls, a book move checked for
 * legality, a search wrapped between the budget and the clock charge, the losing streak, and the
 * draw judged after the engine's move. use_full_search also installs the Hash hooks so that Hash
 * settings reach the full search's table. record_engine_position must run after the engine's move
 * is on the board, because it pushes the current board onto the history.
 */
#include "game/engine_turn.h"

#include "board/movegen.h"
#include "board/position.h"
#include "full_search/full_search.h"
#include "full_search/transposition.h"
#include "game/book.h"
#include "game/game.h"
#include "game/settings.h"
#include "game/time_control.h"
#include "search/root.h"

int16_t losing_streak;
SearchFunction turn_search = search_root;

namespace {

// Any bishop or knight of either colour. It is asked only when one side has exactly 300 and the
// other 0, to tell a lone minor piece from three pawns.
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

// While the full search is in use, the Hash size is its table's size and
// Clear Hash empties the table.
namespace {
void resize_full_search_table() { full_search::allocate_table(hash_megabytes); }
void clear_full_search_table() { full_search::clear_table(); }
}  // namespace

void use_full_search(bool full) {
    if (full) {
        // Set before ensure_table, so the table is made at the current Hash size.
        full_search::table_megabytes = hash_megabytes;
        full_search::ensure_table();
        turn_search = full_search_root;
        hash_resize_hook = resize_full_search_table;
        hash_clear_hook = clear_full_search_table;
    } else {
        full_search::release_table();
        turn_search = search_root;
        // The classic search uses no hook, so Hash changes no longer touch a released table.
        hash_resize_hook = hash_clear_hook = nullptr;
    }
}

bool full_search_in_use() { return turn_search == full_search_root; }

bool find_book_move(Move& move) {
    if (game_ply >= 16 || !probe_book(move)) return false;
    // Generated at ply 1 for the side to move. A book line's move counts only if one of these
    // legal moves has the same squares.
    generate_legal_moves(white_to_move, 1);
    for (int i = 1; i <= move_count[1]; ++i)
        if (same_squares(move_list[1][i], move)) return true;
    return false;
}

void search_engine_move(Move& move, int16_t& score) {
    // The budget must be set before the search and the clock charged after it; search_classic_move
    // keeps the same order.
    set_budget_before_search();
    turn_search(white_to_move, move, score, move_budget_cs);
    charge_clock_after_search();
}

void search_classic_move(Move& move, int16_t& score) {
    set_budget_before_search();
    search_root(white_to_move, move, score, move_budget_cs);
    charge_clock_after_search();
}

void update_losing_streak(int16_t score) {
    // For example, a score of -971 adds one turn, while -970 or better resets the streak to 0.
    losing_streak = score < -970 ? static_cast<int16_t>(losing_streak + 1) : 0;
}

// For example, a streak of 6 with halfmove_clock 69 resigns, but with 70 it plays on.
bool engine_resigns() { return losing_streak >= 6 && halfmove_clock < 70; }

Draw record_engine_position() {
    count_material();
    push_history(history, board_image());

    // Repetition, among the positions after the engine's own moves.
    int repeats = 0;
    // history[1] is the position just pushed. Two earlier copies make it the third occurrence.
    for (int i = 2; i <= HISTORY_SIZE; ++i)
        if (history[i] == history[1]) ++repeats;
    if (repeats >= 2) return Draw::repetition;

    if (halfmove_clock >= 100) return Draw::fifty_moves;

    // count_material counts pawns too, so zero on both sides leaves only the kings.
    if (white_material == 0 && black_material == 0) return Draw::material;

    // A lone bishop or knight; three pawns also total 300 but can win.
    if (((white_material == 300 && black_material == 0) || (white_material == 0 && black_material == 300)) &&
        lone_minor_on_board())
        return Draw::material;
    return Draw::none;
}
