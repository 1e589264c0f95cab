// Making a generated move on the board for counting, as a game move is made:
// castling moves the rook, en passant removes the pawn, a pawn reaching the
// last rank becomes a queen, ep_file of the next ply is set, and the castling
// flags change as a game move changes them (a king move ends its side's
// castling, a move from or onto a corner ends that corner's), so that the
// count is of the legal move tree: a rook that arrives on h1 after the first
// one left cannot castle. The search's own make keeps the flags as the game
// left them; only this make, for counting, follows the game's rule. Shared by
// the perft tool, the UCI mode's "go perft" and the generator tests.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"

struct PerftUndo {
    int8_t moving;
    int8_t captured;
    bool castling_flags[6];  // the six flags before the move
};

inline void end_corner_castling(int file, int rank) {
    if (file == 1 && rank == 1) a1_rook_moved = true;
    if (file == 8 && rank == 1) h1_rook_moved = true;
    if (file == 1 && rank == 8) a8_rook_moved = true;
    if (file == 8 && rank == 8) h8_rook_moved = true;
}

inline void perft_make(const Move& m, int ply, PerftUndo& undo) {
    const int8_t moving = board[m.from_file][m.from_rank];
    const int8_t captured = board[m.to_file][m.to_rank];
    undo.moving = moving;
    undo.captured = captured;
    undo.castling_flags[0] = white_king_moved;
    undo.castling_flags[1] = black_king_moved;
    undo.castling_flags[2] = a1_rook_moved;
    undo.castling_flags[3] = h1_rook_moved;
    undo.castling_flags[4] = a8_rook_moved;
    undo.castling_flags[5] = h8_rook_moved;
    end_corner_castling(m.from_file, m.from_rank);
    end_corner_castling(m.to_file, m.to_rank);
    if ((moving == PAWN || moving == -PAWN) && m.to_file != m.from_file && captured == EMPTY)
        board[m.to_file][m.from_rank] = EMPTY;
    board[m.from_file][m.from_rank] = EMPTY;
    board[m.to_file][m.to_rank] = moving;
    // A king's two-file step castles only from its home square.
    const bool white_home = m.from_file == 5 && m.from_rank == 1;
    const bool black_home = m.from_file == 5 && m.from_rank == 8;
    if (moving == KING) {
        if (white_home && m.to_file == 7) { board[8][1] = EMPTY; board[6][1] = ROOK; }
        if (white_home && m.to_file == 3) { board[1][1] = EMPTY; board[4][1] = ROOK; }
        white_king_file = m.to_file;
        white_king_rank = m.to_rank;
        white_king_moved = true;
    } else if (moving == -KING) {
        if (black_home && m.to_file == 7) { board[8][8] = EMPTY; board[6][8] = -ROOK; }
        if (black_home && m.to_file == 3) { board[1][8] = EMPTY; board[4][8] = -ROOK; }
        black_king_file = m.to_file;
        black_king_rank = m.to_rank;
        black_king_moved = true;
    }
    if (moving == PAWN && m.to_rank == 8) board[m.to_file][m.to_rank] = QUEEN;
    if (moving == -PAWN && m.to_rank == 1) board[m.to_file][m.to_rank] = -QUEEN;
    ep_file[ply + 1] = 100;
    if ((moving == PAWN && m.to_rank - m.from_rank == 2) || (moving == -PAWN && m.from_rank - m.to_rank == 2))
        ep_file[ply + 1] = m.from_file;
}

inline void perft_unmake(const Move& m, const PerftUndo& undo) {
    const int8_t moving = undo.moving;
    white_king_moved = undo.castling_flags[0];
    black_king_moved = undo.castling_flags[1];
    a1_rook_moved = undo.castling_flags[2];
    h1_rook_moved = undo.castling_flags[3];
    a8_rook_moved = undo.castling_flags[4];
    h8_rook_moved = undo.castling_flags[5];
    board[m.from_file][m.from_rank] = moving;
    board[m.to_file][m.to_rank] = undo.captured;
    if ((moving == PAWN || moving == -PAWN) && m.to_file != m.from_file && undo.captured == EMPTY)
        board[m.to_file][m.from_rank] = static_cast<int8_t>(-moving);
    const bool white_home = m.from_file == 5 && m.from_rank == 1;
    const bool black_home = m.from_file == 5 && m.from_rank == 8;
    if (moving == KING) {
        if (white_home && m.to_file == 7) { board[8][1] = ROOK; board[6][1] = EMPTY; }
        if (white_home && m.to_file == 3) { board[1][1] = ROOK; board[4][1] = EMPTY; }
        white_king_file = m.from_file;
        white_king_rank = m.from_rank;
    } else if (moving == -KING) {
        if (black_home && m.to_file == 7) { board[8][8] = -ROOK; board[6][8] = EMPTY; }
        if (black_home && m.to_file == 3) { board[1][8] = -ROOK; board[4][8] = EMPTY; }
        black_king_file = m.from_file;
        black_king_rank = m.from_rank;
    }
}

// Leaf positions of the legal move tree of `side` at `ply`, `depth` plies
// deep. The moves are generated as the search generates them: counted and
// completed into the whole list where the tree goes on, only counted at the
// last ply (with lean_generation_enabled off, both from the list generator).
inline uint64_t perft(bool side, int ply, int depth) {
    const int16_t at = static_cast<int16_t>(ply);
    if (depth == 1) {
        count_legal_moves(side, at);
        return move_count[ply] < 1 ? 0 : static_cast<uint64_t>(move_count[ply]);
    }
    generate_leaf_moves(side, at);
    complete_leaf_moves(side, at);
    const int n = move_count[ply];
    if (n < 1) return 0;
    uint64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        const Move m = move_list[ply][i];
        PerftUndo undo;
        perft_make(m, ply, undo);
        total += perft(!side, ply + 1, depth - 1);
        perft_unmake(m, undo);
    }
    return total;
}
