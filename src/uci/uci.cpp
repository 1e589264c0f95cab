// The UCI command loop.
//
// One command per line, words separated by blanks or tabs; the first word
// names the command:
//
//   uci          id name, id author, the options, uciok
//   isready      readyok (also at once during a search)
//   ucinewgame   a new game: histories, losing streak, book shuffle; the
//                hash table forgets (as Clear Hash)
//   setoption    name OwnBook value true|false, name Ponder value true|false,
//                name MultiPV value 1..16, name Search value classic|full
//                (the classic search, or the full search with its
//                transposition table), name Hash value 1..1024 (MB, the
//                size of the full search's table), name Threads value 1,
//                name Clear Hash (a button: the table forgets), name
//                UCI_LimitStrength value true|false, name UCI_Elo value N
//                (the level's rating, clamped to its range; it plays only
//                while UCI_LimitStrength is true); other names: an info
//                string
//   position     startpos | fen <4 or 6 fields>, then optionally moves <m>...
//                The game is rebuilt and every move applied as a game move,
//                the engine playing the side to move at the end. A bad FEN
//                or an illegal move leaves the previous game in force and
//                is named in an info string, and until a position command
//                succeeds, go answers "bestmove 0000" without a search.
//   go           wtime btime winc binc movestogo movetime depth nodes mate
//                infinite ponder searchmoves (see go_limits.h): a book move
//                or a search, then "bestmove M [ponder P]", or bestmove 0000
//                when the side to move has no legal move. infinite and ponder
//                hold the bestmove until stop (ponderhit turns a ponder
//                search into an ordinary one). A value that does not read
//                is named in an info string and its pair ignored.
//   go perft N   the count of leaf positions N plies deep for every legal
//                move ("e2e4: 20") and the total ("nodes 400")
//   d            the board, its FEN and the side to move
//   bench        the bench (game/bench.h): "bench: N nodes", then
//                "N nodes X nps"; the game and the search state are as
//                before afterwards
//   stop, ponderhit  outside a search: nothing
//   debug, register  nothing
//   quit         the engine ends (also at once during a search)
//   other        an info string naming the unknown command
//   too long     a line over UCI_LINE_LIMIT characters is refused whole
//
// The engine never resigns, claims a draw or prints a result here: the
// interface adjudicates. End of input ends the engine as quit does.

#include "uci/uci.h"

#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/perft_make.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "full_search/full_search.h"
#include "full_search/transposition.h"
#include "game/bench.h"
#include "game/book.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/level.h"
#include "game/new_game.h"
#include "game/settings.h"
#include "game/time_control.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/root.h"
#include "uci/board_text.h"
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
// The last position command was accepted (or none came yet); after a refused
// one the engine does not know the interface's position.
bool position_valid = true;
// Option Ponder: the interface may send go ponder. The engine ponders only
// when told to, so the option changes nothing but its own answer.
bool ponder_option = false;
// Options UCI_LimitStrength and UCI_Elo: the engine plays as the level of
// that rating (game/level.h) while the first is true.
bool limit_strength = false;
int level_elo = LEVEL_DEFAULT_ELO;

// Saved before a position command changes the game, restored on bad input.
GameSnapshot saved_game;
// The line being handled when it was kept during a search.
std::string kept_line;
// The line read by the loop.
std::string loop_line;

// An info string; control bytes from echoed input are shown escaped.
void say(std::string_view note) {
    std::string line = "info string ";
    append_printable(line, note);
    write_line(line);
}

// Deepest "go perft": deeper counts from a middle-game position take minutes,
// and the count reads no input.
constexpr int MAX_PERFT_DEPTH = 8;

// A word of digits alone as a number up to `most`; -1 for anything else.
int read_small_number(std::string_view word, int most) {
    if (word.empty()) return -1;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > most) return -1;
    }
    return value;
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
    write_line("option name Ponder type check default false");
    write_line("option name MultiPV type spin default 1 min 1 max " + std::to_string(MAX_MULTI_PV));
    write_line("option name Search type combo default classic var classic var full");
    write_line("option name Hash type spin default " + std::to_string(HASH_DEFAULT_MEGABYTES) + " min " +
               std::to_string(HASH_MIN_MEGABYTES) + " max " + std::to_string(HASH_MAX_MEGABYTES));
    write_line("option name Threads type spin default 1 min 1 max 1");
    write_line("option name Clear Hash type button");
    write_line("option name UCI_LimitStrength type check default false");
    write_line("option name UCI_Elo type spin default " + std::to_string(LEVEL_DEFAULT_ELO) + " min " +
               std::to_string(LEVEL_MIN_ELO) + " max " + std::to_string(LEVEL_MAX_ELO));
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

    if (equal_ignoring_case(name, "OwnBook") || equal_ignoring_case(name, "Ponder") ||
        equal_ignoring_case(name, "UCI_LimitStrength")) {
        const bool book = equal_ignoring_case(name, "OwnBook");
        const bool ponder = equal_ignoring_case(name, "Ponder");
        bool& setting = book ? own_book : ponder ? ponder_option : limit_strength;
        if (value == "true") {
            setting = true;
        } else if (value == "false") {
            setting = false;
        } else {
            say(book ? "OwnBook takes true or false"
                     : ponder ? "Ponder takes true or false" : "UCI_LimitStrength takes true or false");
        }
        return;
    }
    if (equal_ignoring_case(name, "UCI_Elo")) {
        // Digits only; a rating outside the range takes its nearest end.
        const int elo = read_small_number(value, 100000);
        if (elo < 0) {
            say("UCI_Elo takes a number from " + std::to_string(LEVEL_MIN_ELO) + " to " +
                std::to_string(LEVEL_MAX_ELO));
            return;
        }
        level_elo = elo < LEVEL_MIN_ELO ? LEVEL_MIN_ELO : elo > LEVEL_MAX_ELO ? LEVEL_MAX_ELO : elo;
        if (level_elo != elo) say("UCI_Elo set to " + std::to_string(level_elo));
        return;
    }
    if (equal_ignoring_case(name, "MultiPV")) {
        const int lines = read_small_number(value, MAX_MULTI_PV);
        if (lines < 1) {
            say("MultiPV takes a number from 1 to " + std::to_string(MAX_MULTI_PV));
            return;
        }
        multi_pv = static_cast<int16_t>(lines);
        return;
    }
    if (equal_ignoring_case(name, "Search")) {
        if (equal_ignoring_case(value, "classic") || equal_ignoring_case(value, "full")) {
            use_full_search(equal_ignoring_case(value, "full"));
            longest_mate_ply = full_search_in_use() ? FULL_SEARCH_MAX_DEPTH : MAX_PLY;
        } else {
            say("Search takes classic or full");
        }
        return;
    }
    if (equal_ignoring_case(name, "Hash")) {
        const int megabytes = read_small_number(value, HASH_MAX_MEGABYTES);
        if (megabytes < HASH_MIN_MEGABYTES) {
            say("Hash takes a number of megabytes from " + std::to_string(HASH_MIN_MEGABYTES) + " to " +
                std::to_string(HASH_MAX_MEGABYTES));
            return;
        }
        set_hash_megabytes(megabytes);
        return;
    }
    if (equal_ignoring_case(name, "Threads")) {
        // One thread: the engine searches on the thread that reads the input.
        if (read_small_number(value, 1) != 1) say("Threads takes 1: the engine searches on one thread");
        return;
    }
    if (equal_ignoring_case(name, "Clear Hash")) {
        clear_hash();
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

// Finds a move text of the side to move among its legal moves; false when it
// is not a legal move in UCI text. `promotion` receives the piece a letter
// names (0 without a letter).
bool find_uci_move(std::string_view word, Move& found, int& promotion) {
    if (word.size() != 4 && word.size() != 5) return false;
    if (word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8' || word[2] < 'a' || word[2] > 'h' ||
        word[3] < '1' || word[3] > '8')
        return false;
    promotion = promotion_of(word);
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
        found = m;
        return true;
    }
    return false;
}

// Applies one move text of the side to move as a game move; false when it is
// not a legal move in UCI text.
bool apply_uci_move(std::string_view word, bool engine_plays_white) {
    Move m{};
    int promotion = 0;
    if (!find_uci_move(word, m, promotion)) return false;
    // A promotion without its letter makes a queen.
    const bool mover_is_white = white_to_move;
    apply_game_move(m, static_cast<int8_t>(promotion != 0 ? promotion : QUEEN));
    // Histories as if the engine had played the side to move at the end.
    push_history(mover_is_white == engine_plays_white ? history : opponent_history, board_image());
    return true;
}

// position startpos | fen <fields> [moves <move>...]; false when refused.
bool set_up_position(std::string_view arguments) {
    size_t pos = 0;
    const std::string_view source = next_word(arguments, pos);
    std::string_view fen;
    size_t moves_at = std::string_view::npos;
    if (source == "startpos") {
        size_t after = pos;
        const std::string_view word = next_word(arguments, after);
        if (!word.empty() && word != "moves") {
            say("position startpos takes only moves after it; position unchanged");
            return false;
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
            return false;
        }
    } else {
        say("position needs startpos or fen; position unchanged");
        return false;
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
                return false;
            }
        }
    }
    count_material();
    opponent_is_white = !white_to_move;
    game_from_start = source == "startpos";
    return true;
}

// The reply the search expects to the move it chose, when its line has one
// and it is legal after the move: the "ponder" part of the bestmove line.
std::string predicted_reply(const Move& best) {
    if (best_line_length < 2 || !same_squares(best_line[1], best)) return "";
    const Move reply = best_line[2];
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

// Names the pairs of the go line that were ignored.
void report_bad_go_values(const GoLimits& limits) {
    for (int k = 0; k < limits.bad_value_count; ++k) {
        const BadGoValue& bad = limits.bad_values[k];
        std::string note = "bad value in go: ";
        note.append(bad.word);
        if (bad.value.empty()) {
            note += " without a number";
        } else {
            note += ' ';
            note.append(bad.value.substr(0, 32));
        }
        note += "; ignored";
        say(note);
    }
}

// The moves after searchmoves that the search may play, in
// allowed_root_moves; an illegal one is named and left out, and when none is
// legal the search takes every move. The search makes only queens, so an
// under-promotion is left out as well.
void allow_search_moves(std::string_view words) {
    allowed_root_count = 0;
    size_t pos = 0;
    for (std::string_view word = next_word(words, pos); !word.empty(); word = next_word(words, pos)) {
        Move m{};
        int promotion = 0;
        std::string note = "searchmoves: ";
        note.append(word.substr(0, 16));
        if (!find_uci_move(word, m, promotion)) {
            say(note + " is not a legal move; left out");
        } else if (promotion != 0 && promotion != QUEEN) {
            say(note + ": the engine promotes only to a queen; left out");
        } else if (allowed_root_count < MAX_MOVES) {
            allowed_root_moves[++allowed_root_count] = m;
        }
    }
    if (allowed_root_count == 0) say("searchmoves: no legal move given; all moves searched");
}

// go perft N: the legal moves with their counts, then the total. The count
// runs to its end without reading input.
void count_perft(std::string_view arguments) {
    size_t pos = 0;
    next_word(arguments, pos);  // "perft"
    const std::string_view word = next_word(arguments, pos);
    const int depth = read_small_number(word, MAX_PERFT_DEPTH);
    if (depth < 1) {
        say("go perft takes a depth from 1 to " + std::to_string(MAX_PERFT_DEPTH));
        return;
    }
    if (!position_valid) {
        say("no valid position");
        return;
    }
    // The clock check never ends a count.
    budget_cs = UNBOUNDED_BUDGET_CS;
    iter_depth = 1;
    const bool side = white_to_move;
    generate_legal_moves(side, 1);
    uint64_t total = 0;
    const int n = move_count[1];
    for (int i = 1; i <= n; ++i) {
        const Move m = move_list[1][i];
        const std::string text = uci_move_text(m);
        PerftUndo undo;
        perft_make(m, 1, undo);
        const uint64_t count = depth == 1 ? 1 : perft(!side, 2, depth - 1);
        perft_unmake(m, undo);
        write_line(text + ": " + std::to_string(count));
        total += count;
    }
    write_line("nodes " + std::to_string(total));
}

// go: a book move or a search, then the bestmove line. False when the engine
// is to end (quit or end of input during the search).
bool go(std::string_view arguments) {
    size_t first_pos = 0;
    if (next_word(arguments, first_pos) == "perft") {
        count_perft(arguments);
        return true;
    }
    const GoLimits limits = read_go_limits(arguments);
    report_bad_go_values(limits);
    if (!position_valid) {
        say("no valid position");
        write_line("bestmove 0000");
        return true;
    }
    const bool held = limits.infinite || limits.ponder;
    if (limits.search_moves) allow_search_moves(limits.search_move_words);

    Move move{};
    int16_t score = 0;
    // The book only for a game from the initial position, never in analysis.
    bool from_book = false;
    if (own_book && game_from_start && !held && allowed_root_count == 0 && multi_pv == 1)
        from_book = find_book_move(move);

    if (!from_book) {
        int64_t depth = limits.depth > 0 ? limits.depth : 0;
        if (depth == 0 && limits.mate > 0) depth = limits.mate * 2 - 1;
        // The full search goes deeper than the classic search's 24 plies.
        const int64_t deepest = full_search_in_use() ? FULL_SEARCH_MAX_DEPTH : 26;
        max_depth = static_cast<int16_t>(depth > 0 && depth < deepest ? depth : deepest);
        move_budget_cs = search_budget_cs(limits, white_to_move);
        time_left_cs = 0;  // the interface keeps the clocks
        remember_root_board();
        SearchInputLimits input_limits;
        input_limits.node_limit = held ? 0 : limits.nodes;
        input_limits.move_time_ms = limits.infinite ? NO_TIME : move_time_limit_ms(limits);
        if (limits.ponder) {
            // After ponderhit: the budget of the same go line without ponder.
            GoLimits after_hit = limits;
            after_hit.ponder = false;
            input_limits.hit_budget_cs = search_budget_cs(after_hit, white_to_move);
        }
        begin_search_input(limits.ponder ? SearchKind::ponder : limits.infinite ? SearchKind::infinite : SearchKind::timed,
                           input_limits);
        if (limit_strength) {
            search_level_move(level_for_skill(skill_for_elo(level_elo)), move, score);
        } else {
            search_engine_move(move, score);
        }
        end_search_input();
        allowed_root_count = 0;
        if (quit_requested()) return false;
        if (bestmove_held()) wait_for_stop();
        if (quit_requested()) return false;

        if (move_count[1] < 1) {
            write_line(move_count[1] == -1 ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
            write_line("bestmove 0000");
            return true;
        }
    }
    allowed_root_count = 0;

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
        clear_hash();
        game_from_start = true;
    } else if (command == "setoption") {
        set_option(arguments);
    } else if (command == "position") {
        position_valid = set_up_position(arguments);
    } else if (command == "go") {
        return go(arguments);
    } else if (command == "d") {
        print_board_text();
    } else if (command == "bench") {
        print_bench();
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
    ranked_line_printer = print_uci_ranked_line;
    multi_pv = 1;
    allowed_root_count = 0;
    position_valid = true;
    ponder_option = false;
    limit_strength = false;
    level_elo = LEVEL_DEFAULT_ELO;
    longest_mate_ply = full_search_in_use() ? FULL_SEARCH_MAX_DEPTH : MAX_PLY;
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
    size_t length = 0;
    while (read_line(loop_line, UCI_LINE_LIMIT, &length)) {
        if (length > UCI_LINE_LIMIT) {
            refuse_long_line(length);
            continue;
        }
        if (!handle_uci_line(loop_line)) return;
    }
}

void shut_down_uci() {
    release_book();
    full_search::release_table();
}

void print_bench() {
    const BenchTotals totals = run_bench();
    write_line("bench: " + std::to_string(totals.nodes) + " nodes");
    const int64_t nps = totals.milliseconds > 0 ? totals.nodes * 1000 / totals.milliseconds : 0;
    write_line(std::to_string(totals.nodes) + " nodes " + std::to_string(nps) + " nps");
}
