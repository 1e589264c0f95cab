#include "game/new_game.h"

#include "board/position.h"
#include "full_search/full_search.h"
#include "game/book.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/time_control.h"

void start_new_game() {
    force_mode = false;
    time_left_cs = base_time_cs;
    losing_streak = 0;
    // Material 500 / 500 until the first recount; the histories get the
    // filler, so nothing of the new game repeats anything before it.
    reset_histories_and_material();
    shuffle_book();
    game_line.clear();
    set_start_board();
    white_to_move = true;
    opponent_is_white = true;
    // Nothing the full search learnt carries over into a new game.
    clear_full_search();
}
