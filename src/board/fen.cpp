// FEN text to position: the strict check a UCI front-end runs before it
// replaces the game, and the setter that writes the position variables.
#include "board/fen.h"

#include <string>

#include "board/position.h"

namespace {

// Maps a FEN piece letter to its signed code, White positive and Black negated. Any other
// character, digits included, gives EMPTY, and callers treat that as an unknown letter once digits
// have been handled.
int8_t piece_code(char c) {
    switch (c) {
        case 'K': return KING;
        case 'Q': return QUEEN;
        case 'R': return ROOK;
        case 'B': return BISHOP;
        case 'N': return KNIGHT;
        case 'P': return PAWN;
        case 'k': return -KING;
        case 'q': return -QUEEN;
        case 'r': return -ROOK;
        case 'b': return -BISHOP;
        case 'n': return -KNIGHT;
        case 'p': return -PAWN;
        default: return EMPTY;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Next field of `text` from `pos`; fields are separated by runs of blanks and tabs.
std::string_view next_field(std::string_view text, size_t& pos) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    // When only blanks remain, start equals the text size and the view is empty. Callers read an
    // empty field as the end of the text.
    size_t start = pos;
    while (pos < text.size() && !is_blank(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

int to_number(std::string_view field, int fallback) {
    // Six digits at most keeps the value within 999999, so the loop cannot overflow an int. A
    // sign, a blank or any other character gives the fallback, as in "12a".
    if (field.empty() || field.size() > 6) return fallback;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

// ---- the strict check --------------------------------------------------

// The seventy-five-move rule ends every game before the clock gets higher.
constexpr int MAX_HALFMOVE_CLOCK = 150;
// The game ply, about twice the move number, keeps room to grow in 16 bits.
constexpr int MAX_FULLMOVE_NUMBER = 9999;

// Indexed by field position; fen_error also indexes it by the number of fields found, to name the
// first missing one.
const char* const FIELD_NAMES[6] = {"board",      "side to move",   "castling",
                                    "en passant", "halfmove clock", "fullmove number"};

std::string square_name(int file, int rank) {
    // File 1..8 becomes 'a'..'h' and the rank becomes its digit, so (5, 1) gives "e1".
    return std::string{static_cast<char>('a' + file - 1), static_cast<char>('0' + rank)};
}

const char* colour_name(bool white) { return white ? "white" : "black"; }

bool on_board(int file, int rank) { return file >= 1 && file <= 8 && rank >= 1 && rank <= 8; }

// The field as the message quotes it: at most 16 characters.
std::string quoted(std::string_view field) {
    std::string text = "'";
    text += field.substr(0, 16);
    // A 20-character field shows its first 16 characters followed by "...".
    if (field.size() > 16) text += "...";
    return text + "'";
}

// Walks from a8 across each rank, with `file` as the next square to fill, so a full rank leaves
// file at 9. For "4k3": 4 takes file to 5, k lands on e and takes it to 6, and 3 takes it to 9.
// Only piece squares are written, so `squares` must be cleared beforehand. It returns "" on
// success.
std::string read_placement(std::string_view placement, Squares& squares) {
    int file = 1;
    int rank = 8;
    for (char c : placement) {
        if (c == '/') {
            if (file != 9) {
                return "board: rank " + std::to_string(rank) + " has " + std::to_string(file - 1) +
                       " squares";
            }
            // A slash after rank 1 would start a ninth rank.
            if (rank == 1) return "board: more than 8 ranks";
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            // For example, "8" read at file 2 takes file to 10.
            if (file > 9) return "board: rank " + std::to_string(rank) + " has more than 8 squares";
        } else {
            const int8_t code = piece_code(c);
            // Characters such as '9', '0' or 'x' land here.
            if (code == EMPTY) return "board: unknown letter " + quoted(std::string_view(&c, 1));
            if (file > 8) return "board: rank " + std::to_string(rank) + " has more than 8 squares";
            squares[file][rank] = code;
            ++file;
        }
    }
    // The number of ranks read is 9 - rank, so text that ends while on rank 3 has read 6 ranks.
    if (rank != 1) return "board: " + std::to_string(9 - rank) + " ranks instead of 8";
    if (file != 9) return "board: rank 1 has " + std::to_string(file - 1) + " squares";
    return "";
}

// One king, pawns off the back ranks, and no more pieces than eight pawns
// could have become: this also keeps every legal move list within its bound.
std::string check_material(const Squares& squares, bool white) {
    // Flipping the sign makes this colour's pieces positive, so empty squares and the other colour
    // fall to 0 or below and are skipped.
    const int sign = white ? 1 : -1;
    int count[PAWN + 1] = {};
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int code = squares[file][rank] * sign;
            if (code <= 0) continue;
            ++count[code];
            if (code == PAWN && (rank == 1 || rank == 8)) {
                return "board: " + std::string(colour_name(white)) + " pawn on " +
                       square_name(file, rank);
            }
        }
    }
    const std::string colour = colour_name(white);
    if (count[KING] == 0) return "board: no " + colour + " king";
    if (count[KING] > 1) return "board: " + std::to_string(count[KING]) + " " + colour + " kings";
    if (count[PAWN] > 8) return "board: more than 8 " + colour + " pawns";
    // Each piece beyond the starting set needs a promotion, and each promotion used up one of the
    // eight pawns. For 2 queens, 3 knights and 7 pawns, promoted = 1 + 1 = 2, which is more than 8
    // - 7 = 1, so the check fails.
    auto beyond = [](int n, int usual) { return n > usual ? n - usual : 0; };
    const int promoted = beyond(count[QUEEN], 1) + beyond(count[ROOK], 2) +
                         beyond(count[BISHOP], 2) + beyond(count[KNIGHT], 2);
    if (promoted > 8 - count[PAWN]) return "board: more " + colour + " pieces than promotions allow";
    return "";
}

// True when a piece of the given colour attacks (file, rank).

std::string check_castling(std::string_view castling, const Squares& squares) {
    // A "-" is accepted only when it stands alone. "K-" fails on '-' as an unknown letter.
    if (castling == "-") return "";
    struct Right {
        char letter;
        int8_t king, rook;
        int king_file, rook_file, rank;
    };
    static constexpr Right RIGHTS[4] = {{'K', KING, ROOK, 5, 8, 1},
                                        {'Q', KING, ROOK, 5, 1, 1},
                                        {'k', -KING, -ROOK, 5, 8, 8},
                                        {'q', -KING, -ROOK, 5, 1, 8}};
    bool seen[4] = {};
    for (char c : castling) {
        int i = 0;
        while (i < 4 && RIGHTS[i].letter != c) ++i;
        if (i == 4) return "castling: unknown letter " + quoted(std::string_view(&c, 1));
        // Rejects a repeated letter such as "KK".
        if (seen[i]) return std::string("castling: ") + c + " twice";
        seen[i] = true;
        const Right& right = RIGHTS[i];
        // FEN does not record whether a piece has moved, so only the home squares are checked.
        if (squares[right.king_file][right.rank] != right.king ||
            squares[right.rook_file][right.rank] != right.rook) {
            return std::string("castling: ") + c + " without a king on " +
                   square_name(right.king_file, right.rank) + " and a rook on " +
                   square_name(right.rook_file, right.rank);
        }
    }
    return "";
}

// The square a pawn of the side not to move has just crossed: behind that
// pawn, and empty along with the pawn's start square.
std::string check_en_passant(std::string_view ep, const Squares& squares, bool white_to_move) {
    if (ep == "-") return "";
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] < '1' || ep[1] > '8') {
        return "en passant: " + quoted(ep) + " is not a square";
    }
    const int file = ep[0] - 'a' + 1;
    const int rank = ep[1] - '0';
    // With White to move, Black has just pushed a pawn two squares and crossed rank 6. With Black
    // to move, the crossed square is on rank 3.
    const int expected_rank = white_to_move ? 6 : 3;
    if (rank != expected_rank) {
        return "en passant: " + square_name(file, rank) + " is not on rank " +
               std::to_string(expected_rank) + " with " + (white_to_move ? "White" : "Black") +
               " to move";
    }
    // With White to move and "e6", the Black pawn must stand on e5, which is rank 6 - 1.
    const int forward = white_to_move ? -1 : 1;  // toward the pawn that advanced
    if (squares[file][rank + forward] != (white_to_move ? -PAWN : PAWN)) {
        return "en passant: no " + std::string(colour_name(!white_to_move)) + " pawn on " +
               square_name(file, rank + forward);
    }
    // Checks the crossed square and the pawn's start square, for example e6 and e7.
    for (int r : {rank, rank - forward}) {
        if (squares[file][r] != EMPTY) return "en passant: " + square_name(file, r) + " is occupied";
    }
    return "";
}

std::string check_counter(std::string_view field, int name, int low, int high) {
    // The fallback -1 lies below every `low` used here, so a non-number or a seven-digit value
    // fails the range test.
    const int value = to_number(field, -1);
    if (value < low || value > high) {
        return std::string(FIELD_NAMES[name]) + ": " + quoted(field) + " is not a number from " +
               std::to_string(low) + " to " + std::to_string(high);
    }
    return "";
}

}  // namespace

bool square_attacked(const Squares& squares, int file, int rank, bool by_white) {
    const int sign = by_white ? 1 : -1;
    auto holds = [&](int f, int r, int8_t code) {
        // The board test runs first, so no index outside 1..8 is read.
        return on_board(f, r) && squares[f][r] == sign * code;
    };
    // A White pawn attacks the squares diagonally in front of it, toward rank 8.
    for (int df : {-1, 1}) {
        // When White attacks e5 (5,5), this looks for a White pawn on d4 (4,4) and on f4 (6,4).
        if (holds(file + df, rank - sign, PAWN)) return true;
    }
    static constexpr int KNIGHT_STEPS[8][2] = {{1, 2},  {2, 1},  {2, -1}, {1, -2},
                                               {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static constexpr int KING_STEPS[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                             {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& step : KNIGHT_STEPS) {
        if (holds(file + step[0], rank + step[1], KNIGHT)) return true;
    }
    for (const auto& step : KING_STEPS) {
        if (holds(file + step[0], rank + step[1], KING)) return true;
    }
    // KING_STEPS alternates straight and diagonal directions.
    for (int i = 0; i < 8; ++i) {
        // Even indices are straight directions, which rooks slide along; odd indices are
        // diagonals, which bishops slide along. Queens count on both.
        const int8_t slider = i % 2 == 0 ? ROOK : BISHOP;
        int f = file + KING_STEPS[i][0];
        int r = rank + KING_STEPS[i][1];
        // Stops at the first occupied square or at the first step off the board, which holds then
        // rejects.
        while (on_board(f, r) && squares[f][r] == EMPTY) {
            f += KING_STEPS[i][0];
            r += KING_STEPS[i][1];
        }
        if (holds(f, r, slider) || holds(f, r, QUEEN)) return true;
    }
    return false;
}

// Checks in a fixed order: field count, board, each colour's material, side to move, check,
// castling, en passant, then the counters. The first error found is returned.
std::string fen_error(std::string_view fen) {
    std::string_view fields[6];
    size_t pos = 0;
    int field_count = 0;
    // The loop ends at the first empty field, so a seventh field is caught before it is stored.
    for (std::string_view field = next_field(fen, pos); !field.empty(); field = next_field(fen, pos)) {
        if (field_count == 6) return "extra field: " + quoted(field);
        fields[field_count++] = field;
    }
    // Only four or six fields pass. With three fields, the message names FIELD_NAMES[3], "en
    // passant"; with five, it names the fullmove number.
    if (field_count < 4 || field_count == 5) {
        return std::string("missing field: ") + FIELD_NAMES[field_count];
    }

    // Zero-filled here, because read_placement writes only the squares that hold pieces.
    Squares squares = {};
    std::string error = read_placement(fields[0], squares);
    if (error.empty()) error = check_material(squares, true);
    if (error.empty()) error = check_material(squares, false);
    if (!error.empty()) return error;

    if (fields[1] != "w" && fields[1] != "b") {
        return "side to move: " + quoted(fields[1]) + " is neither w nor b";
    }
    const bool white_to_move = fields[1] == "w";
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            // Looks for the king of the side not to move, attacked by the side to move. The side
            // to move may itself be in check.
            if (squares[file][rank] == (white_to_move ? -KING : KING) &&
                square_attacked(squares, file, rank, white_to_move)) {
                return std::string("side to move: the ") + colour_name(!white_to_move) +
                       " king is in check with " + (white_to_move ? "White" : "Black") +
                       " to move";
            }
        }
    }

    error = check_castling(fields[2], squares);
    if (error.empty()) error = check_en_passant(fields[3], squares, white_to_move);
    // Four-field text skips the counters entirely.
    if (error.empty() && field_count == 6) {
        error = check_counter(fields[4], 4, 0, MAX_HALFMOVE_CLOCK);
        if (error.empty()) error = check_counter(fields[5], 5, 1, MAX_FULLMOVE_NUMBER);
    }
    return error;
}

// Reads six fields by position, and any missing field comes back empty. It writes the engine's
// position variables directly, clearing the board first.
bool set_position_from_fen(std::string_view fen, bool& white_to_move_out) {
    size_t pos = 0;
    const std::string_view placement = next_field(fen, pos);
    const std::string_view side = next_field(fen, pos);
    const std::string_view castling = next_field(fen, pos);
    const std::string_view ep = next_field(fen, pos);
    const std::string_view halfmove = next_field(fen, pos);
    const std::string_view fullmove = next_field(fen, pos);

    clear_board();
    int file = 1;
    int rank = 8;
    int white_kings = 0;
    int black_kings = 0;
    for (char c : placement) {
        if (c == '/') {
            // Applies the same rank rules as read_placement, without the messages.
            if (file != 9 || rank == 1) return false;
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 9) return false;
        } else {
            const int8_t code = piece_code(c);
            if (code == EMPTY || file > 8) return false;
            board[file][rank] = code;
            // With two kings of one colour the later square is kept, but the count check then
            // rejects the position.
            if (code == KING) {
                ++white_kings;
                white_king_file = static_cast<int8_t>(file);
                white_king_rank = static_cast<int8_t>(rank);
            } else if (code == -KING) {
                ++black_kings;
                black_king_file = static_cast<int8_t>(file);
                black_king_rank = static_cast<int8_t>(rank);
            }
            ++file;
        }
    }
    // Requires exactly one king of each colour.
    if (rank != 1 || file != 9 || white_kings != 1 || black_kings != 1) return false;

    if (side == "w") {
        white_to_move_out = true;
    } else if (side == "b") {
        white_to_move_out = false;
    } else {
        return false;
    }

    // Castling rights are kept only through the rook flags. For "Kq", a1 and h8 are marked as
    // moved; "-" marks all four corners.
    white_king_moved = false;
    black_king_moved = false;
    h1_rook_moved = castling.find('K') == std::string_view::npos;
    a1_rook_moved = castling.find('Q') == std::string_view::npos;
    h8_rook_moved = castling.find('k') == std::string_view::npos;
    a8_rook_moved = castling.find('q') == std::string_view::npos;

    // Every ply is set to 100, which never equals a pawn's file plus or minus one. Only the file
    // letter of the en-passant square is read into ply 1.
    for (int ply = 1; ply <= MAX_PLY; ++ply) ep_file[ply] = 100;
    if (ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h') ep_file[1] = static_cast<int8_t>(ep[0] - 'a' + 1);

    // A missing or non-numeric clock gives 0.
    halfmove_clock = static_cast<int16_t>(to_number(halfmove, 0));
    const int moves = to_number(fullmove, 1);
    // Fullmove 10 with Black to move gives 2 * 9 + 1 = 19. A fullmove number of 0 is treated as 1.
    game_ply = static_cast<int16_t>(2 * (moves > 0 ? moves - 1 : 0) + (white_to_move_out ? 0 : 1));
    return true;
}
