#include "board/fen.h"

#include <string>

#include "board/position.h"

namespace {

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

// Next blank-separated field of `text` from `pos`.
std::string_view next_field(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
    return text.substr(start, pos - start);
}

int to_number(std::string_view field, int fallback) {
    if (field.empty() || field.size() > 6) return fallback;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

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
    if (rank != 1 || file != 9 || white_kings != 1 || black_kings != 1) return false;

    if (side == "w") {
        white_to_move_out = true;
    } else if (side == "b") {
        white_to_move_out = false;
    } else {
        return false;
    }

    white_king_moved = false;
    black_king_moved = false;
    h1_rook_moved = castling.find('K') == std::string_view::npos;
    a1_rook_moved = castling.find('Q') == std::string_view::npos;
    h8_rook_moved = castling.find('k') == std::string_view::npos;
    a8_rook_moved = castling.find('q') == std::string_view::npos;

    for (int ply = 1; ply <= MAX_PLY; ++ply) ep_file[ply] = 100;
    if (ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h') ep_file[1] = static_cast<int8_t>(ep[0] - 'a' + 1);

    halfmove_clock = static_cast<int16_t>(to_number(halfmove, 0));
    const int moves = to_number(fullmove, 1);
    game_ply = static_cast<int16_t>(2 * (moves > 0 ? moves - 1 : 0) + (white_to_move_out ? 0 : 1));
    return true;
}
