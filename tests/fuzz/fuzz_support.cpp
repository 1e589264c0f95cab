/*
 * Gives the fuzz targets their shared checks. fuzz_check is the single failure path: every other
 * check here reports through it. A fake clock keeps its time in fast_clock_cs, which
 * use_fast_clock resets before installing the clock. check_position first checks the border and
 * the piece codes, then tallies kings, pieces and material per colour, and finally compares that
 * tally with count_material. check_output splits the output at line breaks and requires each line
 * to match a move, illegal-move, result or thinking form.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "board/position.h"
#include "platform/clock.h"

// The message uses %.*s with explicit lengths because a string_view need not end in a null
// character.
void fuzz_check(bool condition, std::string_view what, std::string_view detail) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %.*s [%.*s]\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

namespace {

// Centiseconds since the clock was installed, shared by fast_clock and use_fast_clock.
uint32_t fast_clock_cs = 0;

// Advances 5000 centiseconds before each reading and splits the total into fields. For example,
// the third reading gives t = 15000, which is hsec 0, sec 150 % 60 = 30, min 2 and hour 0; the
// hour wraps at 24.
ClockReading fast_clock() {
    fast_clock_cs += 5000;
    const uint32_t t = fast_clock_cs;
    ClockReading r;
    r.hsec = static_cast<uint16_t>(t % 100);
    r.sec = static_cast<uint16_t>((t / 100) % 60);
    r.min = static_cast<uint16_t>((t / 6000) % 60);
    r.hour = static_cast<uint16_t>((t / 360000) % 24);
    return r;
}

// An optional leading '-' is skipped only when sign_allowed is set, so "-" alone and the empty
// text both fail; there is no length limit.
bool digits(std::string_view text, bool sign_allowed) {
    if (sign_allowed && !text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

void use_fast_clock() {
    // Resetting the counter gives every input the same sequence of readings.
    fast_clock_cs = 0;
    set_clock_source(fast_clock);
}

void check_position(bool king_capture_possible) {
    const char* const border = "border square changed";
    // Files and ranks -1..10 include a two-square margin around the board, and every square
    // outside 1..8 must hold OFFBOARD.
    for (int file = -1; file <= 10; ++file) {
        for (int rank = -1; rank <= 10; ++rank) {
            const bool inside = file >= 1 && file <= 8 && rank >= 1 && rank <= 8;
            if (!inside) fuzz_check(board[file][rank] == OFFBOARD, border);
        }
    }
    int kings[2] = {0, 0};
    int pieces[2] = {0, 0};
    int material[2] = {0, 0};
    // Indexed by the absolute piece code; index 0 is an empty square and adds nothing.
    static const int value[7] = {0, 0, 900, 500, 300, 300, 100};
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int code = board[file][rank];
            // This range check runs before value[kind], which keeps the index within 0..PAWN.
            fuzz_check(code >= -PAWN && code <= PAWN, "not a piece code on the board");
            if (code == 0) continue;
            // Positive codes count for colour 0 (white), negative codes for colour 1 (black).
            const int colour = code > 0 ? 0 : 1;
            const int kind = code > 0 ? code : -code;
            ++pieces[colour];
            if (kind == KING) ++kings[colour];
            if (kind == PAWN) fuzz_check(rank != 1 && rank != 8, "pawn on a back rank");
            material[colour] += value[kind];
        }
    }
    if (king_capture_possible)
        fuzz_check(kings[0] <= 1 && kings[1] <= 1, "more than one king of a colour");
    else
        fuzz_check(kings[0] == 1 && kings[1] == 1, "not exactly one king of each colour");
    fuzz_check(pieces[0] <= 16 && pieces[1] <= 16, "more than 16 pieces a side");
    // The king-square variables are checked only when that king is present, since a captured
    // king's variables keep its old square.
    if (kings[0] == 1) fuzz_check(board[white_king_file][white_king_rank] == KING, "white king square off the king");
    if (kings[1] == 1) fuzz_check(board[black_king_file][black_king_rank] == -KING, "black king square off the king");
    // count_material rewrites the globals, so the comparison tests that routine against the
    // independent tally above.
    count_material();
    fuzz_check(white_material == material[0] && black_material == material[1], "material totals");
}

// Exactly four characters; callers handle any promotion suffix.
bool is_move_text(std::string_view text) {
    return text.size() == 4 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8' &&
           text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' && text[3] <= '8';
}

// Fields are cut at single blanks, so two blanks in a row give an empty field, which fails the
// digit test. For "3 -25 104 5120 e2e4 e7e5", the fields are 3, -25, 104 and 5120, and " e2e4
// e7e5" is left over. The fourth field keeps its leading blank for the move loop.
bool is_thinking_line(std::string_view line) {
    std::string_view field[4];
    for (int i = 0; i < 4; ++i) {
        const size_t blank = line.find(' ');
        if (i < 3 && blank == std::string_view::npos) return false;
        field[i] = line.substr(0, blank);
        line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank);
        if (i < 3) line.remove_prefix(1);
    }
    if (!digits(field[0], false) || !digits(field[1], true) || !digits(field[2], true) ||
        !digits(field[3], false))
        return false;
    // The rest: " e2e4" repeated.
    while (!line.empty()) {
        // Each chunk must be a blank plus four move characters, so a trailing blank or a promotion
        // letter rejects the line.
        if (line.size() < 5 || line[0] != ' ' || !is_move_text(line.substr(1, 4))) return false;
        line.remove_prefix(5);
    }
    return true;
}

void check_output(std::string_view output, std::string_view input) {
    static const std::string_view results[] = {
        "1/2-1/2 {Stalemate}",   "1-0 {White mates}",     "0-1 {Black mates}",
        "1-0 {Black resigns}",   "0-1 {White resigns}",   "1/2-1/2 {draw 3 rep.}",
        "1/2-1/2 {50 moves rule}", "1/2-1/2 {material}",
    };
    // Because the last character must be '\n', every find below succeeds and end + 1 never runs
    // past the text.
    fuzz_check(output.empty() || output.back() == '\n', "output ends inside a line");
    while (!output.empty()) {
        const size_t end = output.find('\n');
        const std::string_view line = output.substr(0, end);
        output.remove_prefix(end + 1);
        fuzz_check(line.size() <= 255, "line longer than 255 characters", line);
        if (line.substr(0, 5) == "move ") {
            const std::string_view text = line.substr(5);
            fuzz_check(is_move_text(text.substr(0, 4)) && (text.size() == 4 || text.substr(4) == "q"),
                       "bad move line", line);
            continue;
        }
        // The quoted text only has to occur somewhere in the whole input.
        if (line.substr(0, 14) == "Illegal move: ") {
            fuzz_check(input.find(line.substr(14)) != std::string_view::npos,
                       "illegal-move line quotes no input", line);
            continue;
        }
        // The thinking form is tried first, then each result line is compared exactly.
        bool known = is_thinking_line(line);
        for (std::string_view result : results) known = known || line == result;
        fuzz_check(known, "line of no known form", line);
    }
}
