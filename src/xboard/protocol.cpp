// The command loop.
//
// The engine is started by a chess interface and spoken to over standard
// input and output, one command per line. It prints nothing at start-up and
// answers no greeting. Each pass of the loop: if force mode is off and the
// engine's side is to move, the engine makes its move (at most one per pass);
// then one line is read and dispatched by the table below, the first match
// winning. "Whole line" is an exact match; "first N" compares the first N
// characters, whatever follows.
//
//   quit    whole line   the loop ends; the book is released, exit status 0
//   new     whole line   new game: White to move, the engine plays Black
//   force   whole line   force mode: both sides' moves are entered
//   xboard  whole line   nothing
//   hint    whole line   nothing
//   hard    whole line   nothing
//   easy    whole line   nothing
//   post    whole line   thinking lines on
//   nopost  whole line   thinking lines off
//   go      whole line   force off; the engine takes the side to move
//   white   whole line   White to move, the engine plays Black
//   black   whole line   Black to move, the engine plays White
//   resu    first 4      nothing (the interface's result lines)
//   sd      first 3      depth setting   ("sd " with its blank)
//   st      first 3      seconds per move ("st " with its blank)
//   level   first 5      time control
//   other                a move of the side to move, or "Illegal move: " + line
//
// End of input shuts down as "quit" does. Input is never read during a
// search: a line sent meanwhile is handled after the engine's move.

#include "xboard/protocol.h"

#include <string_view>

#include "full_search/transposition.h"
#include "game/book.h"
#include "game/game.h"
#include "game/new_game.h"
#include "game/time_control.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/root.h"
#include "xboard/engine_move.h"
#include "xboard/input_line.h"
#include "xboard/player_move.h"
#include "xboard/time_commands.h"

void start_up(uint64_t seed) {
    seed_random(seed);
    create_book();
    move_budget_cs = 100;
    max_depth = 26;
    base_time_cs = 0;
    post_mode = false;
    input_line.reserve(MAX_TEXT + 1);
    start_new_game();
}

namespace {
bool starts_with(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

bool dispatch_command() {
    const std::string_view line = input_line;
    if (line == "quit") return false;
    if (line == "new") {
        start_new_game();
    } else if (line == "force") {
        force_mode = true;
    } else if (line == "xboard" || line == "hint" || line == "hard" || line == "easy") {
        // Accepted and ignored.
    } else if (line == "post") {
        post_mode = true;
    } else if (line == "nopost") {
        post_mode = false;
    } else if (line == "go") {
        force_mode = false;
        opponent_is_white = !white_to_move;
    } else if (line == "white") {
        white_to_move = true;
        opponent_is_white = true;
    } else if (line == "black") {
        white_to_move = false;
        opponent_is_white = false;
    } else if (starts_with(line, "resu")) {
        // The interface's result line: nothing to do.
    } else if (starts_with(line, "sd ")) {
        handle_sd_command();
    } else if (starts_with(line, "st ")) {
        handle_st_command();
    } else if (starts_with(line, "level")) {
        handle_level_command();
    } else {
        apply_opponent_move();
    }
    return true;
}

void run_command_loop() {
    for (;;) {
        // The engine's side is to move exactly when white_to_move differs
        // from opponent_is_white.
        if (!force_mode && white_to_move != opponent_is_white) play_engine_turn();
        if (!read_line(input_line)) return;  // end of input: shut down as on "quit"
        if (!dispatch_command()) return;
    }
}

void shut_down() {
    release_book();
    full_search::release_table();
}
