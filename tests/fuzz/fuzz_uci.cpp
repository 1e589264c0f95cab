// The UCI front-end in process. The input is lines; a line that starts with
// '>' is one the interface sends while the engine thinks on the line before
// it (it goes to the console, which the search reads from its clock check),
// every other line is handed to handle_uci_line, as the UCI loop does.
//
// Searches stay tiny: every "go" handed over gets " nodes 3000" appended (the
// last number given wins), an infinite or ponder search gets a "stop" after
// the lines sent meanwhile (a "ponderhit" among them turns the ponder search
// into a timed one first), a "go" sent meanwhile is dropped, since a line
// kept during a search is handled afterwards without a limit, "go perft"
// counts at most 3 plies deep, and "bench" is left out. The MultiPV option
// and searchmoves are taken as they come. The clock
// jumps 50 seconds on every reading, so every clock budget is spent at the
// first check.
//
// Checked after every line: the position is whole, every printed line has one
// of the UCI forms, the bestmove of a "go" is one of the legal moves of the
// position it was given (or 0000 exactly when there is none, or when the
// engine said it has no valid position), one of the legal moves listed after
// searchmoves when there are any, and the pv of every thinking line
// (multipv lines included) is a legal line from that position. Each input
// starts from a fresh process state and ends by releasing the book, so
// LeakSanitizer sees every allocation returned.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "fuzz/fuzz_support.h"
#include "game/game.h"
#include "platform/console.h"
#include "support/engine_test.h"
#include "uci/info.h"
#include "uci/uci.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view first_word(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !is_blank(line[end])) ++end;
    return line.substr(start, end - start);
}

bool has_word(std::string_view line, std::string_view word) {
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || is_blank(line[at - 1])) && (end == line.size() || is_blank(line[end]))) return true;
    }
    return false;
}

bool is_number(std::string_view text, bool sign_allowed) {
    if (sign_allowed && !text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "e2e4" or "e7e8q".
bool is_uci_move(std::string_view text) {
    return is_move_text(text.substr(0, 4)) && (text.size() == 4 || (text.size() == 5 && text[4] == 'q'));
}

// Words separated by blanks or tabs.
std::vector<std::string_view> words_of_blanks(std::string_view line) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && is_blank(line[pos])) ++pos;
        const size_t start = pos;
        while (pos < line.size() && !is_blank(line[pos])) ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        const size_t start = pos;
        while (pos < line.size() && line[pos] != ' ') ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

// "info depth D [multipv K] score cp S|mate M time T nodes N nps X [pv M...]".
bool is_thinking_info(std::string_view line) {
    std::vector<std::string_view> w = words_of(line);
    if (w.size() > 4 && w[3] == "multipv") {
        if (!is_number(w[4], false) || w[4] == "0") return false;
        w.erase(w.begin() + 3, w.begin() + 5);
    }
    if (w.size() < 12 || w[0] != "info" || w[1] != "depth" || !is_number(w[2], false) || w[3] != "score" ||
        (w[4] != "cp" && w[4] != "mate") || !is_number(w[5], true) || w[6] != "time" || !is_number(w[7], false) ||
        w[8] != "nodes" || !is_number(w[9], false) || w[10] != "nps" || !is_number(w[11], false))
        return false;
    if (w.size() == 12) return true;
    if (w[12] != "pv" || w.size() == 13) return false;
    for (size_t i = 13; i < w.size(); ++i)
        if (!is_uci_move(w[i])) return false;
    return true;
}

void check_uci_line(std::string_view line) {
    fuzz_check(line.find('\n') == std::string_view::npos, "line break inside a line", line);
    if (line == "uciok" || line == "readyok") return;
    if (line.substr(0, 8) == "id name " || line.substr(0, 10) == "id author ") return;
    if (line == "option name OwnBook type check default true") return;
    if (line == "option name Ponder type check default false") return;
    if (line == "option name MultiPV type spin default 1 min 1 max 16") return;
    if (line == "option name Search type combo default classic var classic var full") return;
    if (line.substr(0, 38) == "option name Hash type spin default 16 ") return;
    if (line == "option name Threads type spin default 1 min 1 max 1") return;
    if (line == "option name Clear Hash type button") return;
    if (line == "option name UCI_LimitStrength type check default false") return;
    if (line.substr(0, 31) == "option name UCI_Elo type spin d") return;
    // go perft and d.
    if (line.size() >= 7 && is_uci_move(line.substr(0, line.find(':'))) && line.substr(line.find(':'), 2) == ": " &&
        is_number(line.substr(line.find(':') + 2), false))
        return;
    if (line.substr(0, 6) == "nodes " && is_number(line.substr(6), false)) return;
    if (line.substr(0, 5) == "fen: " || line == "side to move: white" || line == "side to move: black") return;
    if (line == "  a b c d e f g h") return;
    if (line.size() == 17 && line[0] >= '1' && line[0] <= '8') return;
    if (line.substr(0, 12) == "info string ") return;
    if (line == "info depth 0 score mate 0" || line == "info depth 0 score cp 0") return;
    if (line.substr(0, 9) == "bestmove ") {
        const std::vector<std::string_view> w = words_of(line);
        const bool form = (w.size() == 2 && (w[1] == "0000" || is_uci_move(w[1]))) ||
                          (w.size() == 4 && is_uci_move(w[1]) && w[2] == "ponder" && is_uci_move(w[3]));
        fuzz_check(form, "bad bestmove line", line);
        return;
    }
    fuzz_check(is_thinking_info(line), "line of no UCI form", line);
}

// The legal moves of the side to move as the engine would name them.
std::vector<std::string> legal_move_texts() {
    generate_legal_moves(white_to_move, 1);
    std::vector<std::string> texts;
    for (int i = 1; i <= move_count[1]; ++i) texts.push_back(uci_move_text(move_list[1][i]));
    return texts;
}

// True when the moves of the pv, played one after the other from the game in
// `start`, are legal. The game as it is now is left as it was.
bool is_legal_line(std::string_view pv_line, const GameSnapshot& start) {
    static GameSnapshot now;
    save_game(now);
    restore_game(start);
    bool legal = true;
    const std::vector<std::string_view> words = words_of(pv_line);
    size_t first = 0;
    while (first < words.size() && words[first] != "pv") ++first;
    for (size_t w = first + 1; legal && w < words.size(); ++w) {
        legal = false;
        generate_legal_moves(white_to_move, 1);
        for (int i = 1; !legal && i <= move_count[1]; ++i) {
            if (uci_move_text(move_list[1][i]) != words[w]) continue;
            apply_game_move(move_list[1][i], QUEEN);
            legal = true;
        }
    }
    restore_game(now);
    return legal;
}

// The words after the last "searchmoves" that are legal moves in the
// position (queen promotions or none), as the engine names them. A word given
// twice on a go line counts with its last value, "searchmoves" as well.
std::vector<std::string> listed_legal_moves(std::string_view line, const std::vector<std::string>& legal) {
    std::vector<std::string> listed;
    const std::vector<std::string_view> w = words_of_blanks(line);
    size_t i = w.size();
    while (i > 0 && w[i - 1] != "searchmoves") --i;
    if (i == 0) return listed;
    --i;
    static const char* const KEYWORDS[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                                           "nodes", "mate", "infinite", "ponder", "searchmoves"};
    for (++i; i < w.size(); ++i) {
        bool keyword = false;
        for (const char* k : KEYWORDS) keyword = keyword || w[i] == k;
        if (keyword) break;
        std::string move(w[i]);
        if (move.size() == 4) {
            for (const std::string& text : legal)
                if (text.substr(0, 4) == move) move = text;
        }
        for (const std::string& text : legal)
            if (text == move) listed.push_back(text);
    }
    return listed;
}

struct Step {
    std::string_view line;
    std::string meanwhile;  // the console's input while the line is handled
};

std::vector<Step> steps_of(std::string_view input) {
    std::vector<Step> steps;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] != '>') {
            steps.push_back({line, {}});
            continue;
        }
        line.remove_prefix(1);
        if (steps.empty() || first_word(line) == "go") continue;
        steps.back().meanwhile.append(line);
        steps.back().meanwhile.push_back('\n');
    }
    return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<Step> steps = steps_of(input);
    reset_engine_state(1);
    use_fast_clock();
    std::string output;
    console_use_strings({}, &output);
    start_uci(1);

    std::string line;
    static GameSnapshot at_go;
    for (Step& step : steps) {
        line.assign(step.line);
        // The bench searches for a second and prints its own lines; the unit
        // and session tests cover it.
        if (first_word(line) == "bench") continue;
        bool is_go = first_word(line) == "go";
        if (is_go && has_word(line, "perft")) {
            // Deep counts take long: at most 3 plies.
            const std::vector<std::string_view> w = words_of_blanks(line);
            if (w.size() >= 3 && w[1] == "perft" && is_number(w[2], false) && (w[2].size() > 1 || w[2][0] > '3'))
                line = "go perft 3";
            if (w.size() >= 2 && w[1] == "perft") is_go = false;
        }
        std::vector<std::string> legal;
        std::vector<std::string> listed;
        if (is_go) {
            line += " nodes 3000";
            if (has_word(line, "infinite") || has_word(line, "ponder")) step.meanwhile += "stop\n";
            legal = legal_move_texts();
            if (has_word(line, "searchmoves")) listed = listed_legal_moves(line, legal);
            save_game(at_go);
        }
        console_use_strings(step.meanwhile, &output);
        const size_t before = output.size();
        const bool goes_on = handle_uci_line(line);

        std::string_view printed = std::string_view(output).substr(before);
        fuzz_check(printed.empty() || printed.back() == '\n', "output ends inside a line");
        int bestmoves = 0;
        bool no_position = false;
        while (!printed.empty()) {
            const size_t end = printed.find('\n');
            const std::string_view out = printed.substr(0, end);
            printed.remove_prefix(end + 1);
            check_uci_line(out);
            if (out == "info string no valid position") no_position = true;
            if (is_go && out.substr(0, 11) == "info depth " && out.find(" pv ") != std::string_view::npos)
                fuzz_check(is_legal_line(out, at_go), "pv not legal in the position searched", out);
            if (out.substr(0, 9) != "bestmove ") continue;
            ++bestmoves;
            fuzz_check(is_go && bestmoves == 1, "bestmove without its go", out);
            const std::string_view move = words_of(out)[1];
            bool found = move == "0000" && (legal.empty() || no_position);
            for (const std::string& text : legal) found = found || move == text;
            fuzz_check(found, "bestmove not legal in the position searched", out);
            bool among_listed = listed.empty() || no_position;
            for (const std::string& text : listed) among_listed = among_listed || move == text;
            fuzz_check(among_listed, "bestmove not among the searchmoves", out);
        }
        fuzz_check(!is_go || !goes_on || bestmoves == 1, "go without a bestmove", line);
        check_position();
        if (!goes_on) break;
    }

    shut_down_uci();
    console_use_stdio();
    return 0;
}
