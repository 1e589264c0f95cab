// The "d" command of the UCI mode: the game's position as a diagram and a FEN.

#include "uci/board_text.h"

#include "board/position.h"
#include "game/game.h"
#include "platform/console.h"
#include "types.h"

namespace {

// The FEN letter of a piece code, '.' for an empty square.
char piece_letter(int8_t code) {
    // Indexed by piece code 1..PAWN; a black code is negated to find its letter.
    static const char WHITE_LETTERS[] = ".KQRBNP";
    // Codes outside ±1..PAWN, such as OFFBOARD, give '.' and never index past the table.
    if (code > 0 && code <= PAWN) return WHITE_LETTERS[code];
    // Adding 32 turns the ASCII capital into lower case: code -3 gives 'R' + 32, 'r'.
    if (code < 0 && code >= -PAWN) return static_cast<char>(WHITE_LETTERS[-code] + 32);
    return '.';
}

}  // namespace

std::string position_fen() {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int8_t code = board[file][rank];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written as its count before the next piece: three empty
            // squares then a white knight give "3N".
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += piece_letter(code);
        }
        // A run that reaches the h-file is written here, so an empty rank becomes "8".
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += white_to_move ? " w " : " b ";
    // Where the castling letters begin, so that '-' goes in when none were added.
    const size_t castling_at = fen.size();
    if (!white_king_moved && board[5][1] == KING) {
        if (!h1_rook_moved && board[8][1] == ROOK) fen += 'K';
        if (!a1_rook_moved && board[1][1] == ROOK) fen += 'Q';
    }
    if (!black_king_moved && board[5][8] == -KING) {
        if (!h8_rook_moved && board[8][8] == -ROOK) fen += 'k';
        if (!a8_rook_moved && board[1][8] == -ROOK) fen += 'q';
    }
    if (fen.size() == castling_at) fen += '-';
    fen += ' ';
    if (ep_file[1] >= 1 && ep_file[1] <= 8) {
        fen += static_cast<char>('a' + ep_file[1] - 1);
        // The target square lies behind the pawn that double-stepped: rank 6 with White to move,
        // so ep_file[1] = 5 gives "e6".
        fen += white_to_move ? '6' : '3';
    } else {
        fen += '-';
    }
    fen += ' ';
    fen += std::to_string(halfmove_clock);
    fen += ' ';
    // Two half-moves make one full move: game_ply 3 gives move 2.
    fen += std::to_string(game_ply / 2 + 1);
    return fen;
}

void print_board_text() {
    for (int rank = 8; rank >= 1; --rank) {
        std::string line(1, static_cast<char>('0' + rank));
        for (int file = 1; file <= 8; ++file) {
            line += ' ';
            line += piece_letter(board[file][rank]);
        }
        write_line(line);
    }
    write_line("  a b c d e f g h");
    write_line("fen: " + position_fen());
    write_line(white_to_move ? "side to move: white" : "side to move: black");
}
