#include "driver/new_game.h"

#include "board/position.h"
#include "driver/book.h"
#include "driver/engine_move.h"
#include "driver/player_move.h"
#include "driver/protocol.h"
#include "driver/time_control.h"

void SET_INITIAL_POS() {
    force_mode = false;
    time_left_cs = base_time_cs;
    losing_streak = 0;
    // Material 500 / 500 until the first recount; the histories get the
    // filler, so nothing of the new game repeats anything before it.
    RESET_HISTORIES_AND_MATERIAL();
    BOOK_SHUFFLE();
    game_line.clear();
    SET_START_BOARD();
    white_to_move = true;
    opponent_is_white = true;
}
