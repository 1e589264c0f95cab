// The UCI command loop.
//
// One command per line, words separated by blanks or tabs; the first word
// names the command:
//
//   uci          id name, id author, the options, uciok
//   isready      readyok (also at once during a search)
//   ucinewgame   a new game: histories, losing streak, book shuffle
//   setoption    name OwnBook value true|false; other names: an info string
//   position     startpos | fen <4 or 6 fields>, then optionally moves <m>...
//                The game is rebuilt and every move applied as a game move,
//                the engine playing the side to move at the end. A bad FEN
//                or an illegal move leaves the previous game in force and
//                is named in an info string.
//   go           wtime btime winc binc movestogo movetime depth nodes mate
//                infinite ponder searchmoves (see go_limits.h): a book move
//                or a search, then "bestmove M [ponder P]", or bestmove 0000
//                when the side to move has no legal move. infinite and ponder
//                hold the bestmove until stop (or ponderhit).
//   stop, ponderhit  outside a search: nothing
//   debug, register  nothing
//   quit         the engine ends (also at once during a search)
//   other        an info string naming the unknown command
//
// The engine never resigns, claims a draw or prints a result here: the
// interface adjudicates. End of input ends the engine as quit does.

#include "uci/uci.h"

#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "game/book.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/new_game.h"
#include "game/time_control.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/root.h"
#include "uci/go_limits.h"
#include "uci/info.h"
#include "uci/search_input.h"
#include "uci/words.h"
#include "version.h"

namespace {

// The built-in book is used (option OwnBook).
bool own_book = true;
// The game was set up from the initial position ("position startpos" or a new
// game), so game_line holds all of its moves and the book can follow it.
bool game_from_start = true;

// Saved before a position command changes the game, restored on bad input.
GameSnapshot saved_game;
// The line being handled when it was kept during a search.
std::string kept_line;
// The line read by the loop.
std::string loop_line;

void say(std::string_view note) {
    std::string line = "info string ";
    line.append(note);
    write_line(line);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

void answer_uci() {
    write_line(std::string("id name rookery ") + ENGINE_VERSION);
    write_line("id author the rookery developers");
    write_line("option name OwnBook type check default true");
    write_line("uciok");
}

// setoption name <name> [value <value>]; names compare without case.
void set_option(std::string_view arguments) {
    size_t pos = 0;
    if (next_word(arguments, pos) != "name") {
        say("setoption needs a name");
        return;
    }
    const size_t name_start = pos;
    const size_t value_at = arguments.find(" value", name_start);
    std::string_view name =
        rest_of(arguments.substr(0, value_at == std::string_view::npos ? arguments.size() : value_at), name_start);
    std::string_view value;
    if (value_at != std::string_view::npos) value = rest_of(arguments, value_at + 6);
    while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
    while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);

    if (equal_ignoring_case(name, "OwnBook")) {
        if (value == "true") {
            own_book = true;
        } else if (value == "false") {
            own_book = false;
        } else {
            say("OwnBook takes true or false");
        }
        return;
    }
    std::string note = "unknown option: ";
    note.append(name.substr(0, 200));
    say(note);
}

// The piece a promotion letter names, 0 for none, -1 for a letter that is none.
int promotion_of(std::string_view word) {
    if (word.size() == 4) return 0;
    switch (word[4]) {
        case 'q': return QUEEN;
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return -1;
    }
}

// Applies one move text of the side to move as a game move; false when it is
// not a legal move in UCI text.
bool apply_uci_move(std::string_view word, bool engine_plays_white) {
    if (word.size() != 4 && word.size() != 5) return false;
    if (word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8' || word[2] < 'a' || word[2] > 'h' ||
        word[3] < '1' || word[3] > '8')
        return false;
    const int promotion = promotion_of(word);
    if (promotion < 0) return false;
    const Move wanted{static_cast<int8_t>(word[0] - 'a' + 1), static_cast<int8_t>(word[1] - '0'),
                      static_cast<int8_t>(word[2] - 'a' + 1), static_cast<int8_t>(word[3] - '0'), 0};
    generate_legal_moves(white_to_move, 1);
    for (int i = 1; i <= move_count[1]; ++i) {
        const Move m = move_list[1][i];
        if (!same_squares(m, wanted)) continue;
        const int8_t moving = board[m.from_file][m.from_rank];
        const int8_t target = board[m.to_file][m.to_rank];
        // A king is never taken: such a move exists only in a position where
        // the side to move could capture it, which no FEN check lets through.
        if (target == KING || target == -KING) return false;
        const bool promotes = (moving == PAWN && m.to_rank == 8) || (moving == -PAWN && m.to_rank == 1);
        if (promotion != 0 && !promotes) return false;
        // A promotion without its letter makes a queen.
        const bool mover_is_white = white_to_move;
        apply_game_move(m, static_cast<int8_t>(promotion != 0 ? promotion : QUEEN));
        // Histories as if the engine had played the side to move at the end.
        push_history(mover_is_white == engine_plays_white ? history : opponent_history, board_image());
        return true;
    }
    return false;
}

// position startpos | fen <fields> [moves <move>...]
void set_up_position(std::string_view arguments) {
    size_t pos = 0;
    const std::string_view source = next_word(arguments, pos);
    std::string_view fen;
    size_t moves_at = std::string_view::npos;
    if (source == "startpos") {
        size_t after = pos;
        const std::string_view word = next_word(arguments, after);
        if (!word.empty() && word != "moves") {
            say("position startpos takes only moves after it; position unchanged");
            return;
        }
        if (word == "moves") moves_at = after;
    } else if (source == "fen") {
        // "moves" as a word of its own, after blanks or tabs, ends the FEN.
        size_t end = arguments.size();
        for (size_t at = pos;;) {
            const std::string_view word = next_word(arguments, at);
            if (word.empty()) break;
            if (word == "moves") {
                end = at - word.size();
                moves_at = at;
                break;
            }
        }
        fen = rest_of(arguments.substr(0, end), pos);
        const std::string error = fen_error(fen);
        if (!error.empty()) {
            say("bad FEN, " + error + "; position unchanged");
            return;
        }
    } else {
        say("position needs startpos or fen; position unchanged");
        return;
    }

    // The side the engine plays: the side to move once every move is made.
    size_t count_pos = moves_at == std::string_view::npos ? arguments.size() : moves_at;
    int move_words = 0;
    while (!next_word(arguments, count_pos).empty()) ++move_words;

    save_game(saved_game);
    reset_histories_and_material();
    game_line.clear();
    if (source == "startpos") {
        set_start_board();
        white_to_move = true;
    } else {
        bool side = true;
        set_position_from_fen(fen, side);
        white_to_move = side;
    }
    const bool engine_plays_white = white_to_move == (move_words % 2 == 0);

    if (moves_at != std::string_view::npos) {
        size_t move_pos = moves_at;
        for (std::string_view word = next_word(arguments, move_pos); !word.empty();
             word = next_word(arguments, move_pos)) {
            if (!apply_uci_move(word, engine_plays_white)) {
                restore_game(saved_game);
                std::string note = "illegal move: ";
                note.append(word.substr(0, 16));
                note += "; position unchanged";
                say(note);
                return;
            }
        }
    }
    count_material();
    opponent_is_white = !white_to_move;
    game_from_start = source == "startpos";
}

// The reply the search expects to the move it chose, when its line has one
// and it is legal after the move: the "ponder" part of the bestmove line.
std::string predicted_reply(const Move& best) {
    const std::string_view pv = pv_text;
    if (pv.size() < 10 || pv.substr(1, 4) != move_text(best)) return "";
    const Move reply{static_cast<int8_t>(pv[6] - 'a' + 1), static_cast<int8_t>(pv[7] - '0'),
                     static_cast<int8_t>(pv[8] - 'a' + 1), static_cast<int8_t>(pv[9] - '0'), 0};
    save_game(saved_game);
    apply_game_move(best, QUEEN);
    generate_legal_moves(white_to_move, 1);
    std::string text;
    for (int i = 1; i <= move_count[1]; ++i) {
        const Move m = move_list[1][i];
        const int8_t target = board[m.to_file][m.to_rank];
        if (same_squares(m, reply) && target != KING && target != -KING) {
            text = uci_move_text(m);
            break;
        }
    }
    restore_game(saved_game);
    return text;
}

// go: a book move or a search, then the bestmove line. False when the engine
// is to end (quit or end of input during the search).
bool go(std::string_view arguments) {
    const GoLimits limits = read_go_limits(arguments);
    const bool held = limits.infinite || limits.ponder;
    if (limits.search_moves) say("searchmoves is not supported; all moves are searched");

    Move move{};
    int16_t score = 0;
    // The book only for a game from the initial position, never in analysis.
    bool from_book = false;
    if (own_book && game_from_start && !held) from_book = find_book_move(move);

    if (!from_book) {
        int64_t depth = limits.depth > 0 ? limits.depth : 0;
        if (depth == 0 && limits.mate > 0) depth = limits.mate * 2 - 1;
        max_depth = static_cast<int16_t>(depth > 0 && depth < 26 ? depth : 26);
        move_budget_cs = search_budget_cs(limits, white_to_move);
        time_left_cs = 0;  // the interface keeps the clocks
        remember_root_board();
        begin_search_input(limits.ponder ? SearchKind::ponder : limits.infinite ? SearchKind::infinite : SearchKind::timed,
                           held ? 0 : limits.nodes);
        search_engine_move(move, score);
        end_search_input();
        if (quit_requested()) return false;
        if (held && !search_stop_requested()) wait_for_stop();
        if (quit_requested()) return false;

        if (move_count[1] < 1) {
            write_line(move_count[1] == -1 ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
            write_line("bestmove 0000");
            return true;
        }
    }

    std::string line = "bestmove ";
    line += uci_move_text(move);
    const std::string reply = from_book ? std::string() : predicted_reply(move);
    if (!reply.empty()) {
        line += " ponder ";
        line += reply;
    }
    write_line(line);
    return true;
}

// One line; false on quit.
bool handle_one_line(std::string_view line) {
    size_t pos = 0;
    const std::string_view command = next_word(line, pos);
    const std::string_view arguments = rest_of(line, pos);
    if (command.empty()) return true;
    if (command == "quit") return false;
    if (command == "uci") {
        answer_uci();
    } else if (command == "isready") {
        write_line("readyok");
    } else if (command == "ucinewgame") {
        start_new_game();
        game_from_start = true;
    } else if (command == "setoption") {
        set_option(arguments);
    } else if (command == "position") {
        set_up_position(arguments);
    } else if (command == "go") {
        return go(arguments);
    } else if (command == "stop" || command == "ponderhit" || command == "debug" || command == "register") {
        // Nothing to stop outside a search; debug output and registration do not exist.
    } else {
        std::string note = "unknown command: ";
        note.append(command.substr(0, 200));
        say(note);
    }
    return true;
}

}  // namespace

void start_uci(uint64_t seed) {
    seed_random(seed);
    create_book();
    move_budget_cs = 100;
    max_depth = 26;
    base_time_cs = 0;
    post_mode = true;
    thinking_printer = print_uci_thinking;
    reset_search_input();
    reserve_search_input();
    kept_line.reserve(UCI_LINE_LIMIT);
    loop_line.reserve(UCI_LINE_LIMIT);
    saved_game.game_line.reserve(MAX_TEXT + 1);
    own_book = true;
    game_from_start = true;
    start_new_game();
}

bool handle_uci_line(std::string_view line) {
    if (!handle_one_line(line)) return false;
    while (take_kept_line(kept_line))
        if (!handle_one_line(kept_line)) return false;
    return true;
}

void run_uci_loop() {
    while (read_line(loop_line, UCI_LINE_LIMIT))
        if (!handle_uci_line(loop_line)) return;
}

void shut_down_uci() { release_book(); }
