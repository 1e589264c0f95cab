// Making and unmaking a move on the search's line: the board, the king
// squares, ep_file of the next ply and the running score. Shared by the root
// and the search node; the root adds its capture bias on top of a capture.
#pragma once

#include <cstdint>

#include "board/moves.h"
#include "board/position.h"
#include "search/state.h"
#include "types.h"

namespace search_detail {

// What unmaking needs: the two square contents before the move.
struct UndoInfo {
    int8_t moving;
    int8_t captured;
};

// Running-score change for taking a piece (sign = colour of the victim).
// t is added whichever side captures.
inline int capture_gain(int8_t captured, int t) {
    switch (captured) {
        case -PAWN: return 100 + t;
        case PAWN: return -100 + t;
        case -KNIGHT:
        case -BISHOP: return 300 + t;
        case KNIGHT:
        case BISHOP: return -300 + t;
        case -ROOK: return 500 + t;
        case ROOK: return -500 + t;
        case -QUEEN: return 900 + t;
        case QUEEN: return -900 + t;
        default: return 0;
    }
}

// Makes m, made at `ply` (the replies live at ply + 1). t = trade_bonus div
// ply; capture_extra is added on top of a capture of a piece.
inline UndoInfo make_line_move(const Move& m, int ply, int capture_extra) {
    const int8_t ff = m.from_file, fr = m.from_rank, tf = m.to_file, tr = m.to_rank;
    const int8_t captured = board[tf][tr];
    const int8_t moving = board[ff][fr];
    const int t = trade_bonus / ply;
    int score = eval_score;

    if (captured != EMPTY) score += capture_gain(captured, t) + capture_extra;
    if (moving == PAWN && tr == 8) score += 800 + t;
    if (moving == -PAWN && tr == 1) score += -800 + t;
    // En passant: a pawn changing file onto an empty square takes the pawn
    // beside it.
    if (captured == EMPTY && tf != ff) {
        if (moving == PAWN) {
            board[tf][fr] = EMPTY;
            score += 100;
        } else if (moving == -PAWN) {
            board[tf][fr] = EMPTY;
            score -= 100;
        }
    }
    eval_score = static_cast<int16_t>(score);

    board[ff][fr] = EMPTY;
    board[tf][tr] = moving;

    // Castling: a king's two-file step from its home square brings the rook
    // round; from anywhere else a two-file step is no castle and moves no rook.
    if (moving == KING) {
        if (ff == 5 && fr == 1 && tf == ff + 2) {
            board[8][1] = EMPTY;
            board[6][1] = ROOK;
        } else if (ff == 5 && fr == 1 && tf == ff - 2) {
            board[1][1] = EMPTY;
            board[4][1] = ROOK;
        }
        white_king_file = tf;
        white_king_rank = tr;
    } else if (moving == -KING) {
        if (ff == 5 && fr == 8 && tf == ff + 2) {
            board[8][8] = EMPTY;
            board[6][8] = -ROOK;
        } else if (ff == 5 && fr == 8 && tf == ff - 2) {
            board[1][8] = EMPTY;
            board[4][8] = -ROOK;
        }
        black_king_file = tf;
        black_king_rank = tr;
    }

    ep_file[ply + 1] = 100;
    if ((moving == PAWN && tr == fr + 2) || (moving == -PAWN && tr == fr - 2)) ep_file[ply + 1] = ff;

    if (moving == PAWN && tr == 8) board[tf][tr] = QUEEN;
    if (moving == -PAWN && tr == 1) board[tf][tr] = -QUEEN;

    return UndoInfo{moving, captured};
}

// Takes m back; eval_score and ep_file are the caller's business.
inline void unmake_line_move(const Move& m, const UndoInfo& u) {
    const int8_t ff = m.from_file, fr = m.from_rank, tf = m.to_file, tr = m.to_rank;
    board[ff][fr] = u.moving;
    board[tf][tr] = u.captured;
    if (u.captured == EMPTY && tf != ff) {
        if (u.moving == PAWN) board[tf][fr] = -PAWN;
        else if (u.moving == -PAWN) board[tf][fr] = PAWN;
    }
    if (u.moving == KING) {
        white_king_file = ff;
        white_king_rank = fr;
        if (ff == 5 && fr == 1 && tf == ff + 2) {
            board[8][1] = ROOK;
            board[6][1] = EMPTY;
        } else if (ff == 5 && fr == 1 && tf == ff - 2) {
            board[1][1] = ROOK;
            board[4][1] = EMPTY;
        }
    } else if (u.moving == -KING) {
        black_king_file = ff;
        black_king_rank = fr;
        if (ff == 5 && fr == 8 && tf == ff + 2) {
            board[8][8] = -ROOK;
            board[6][8] = EMPTY;
        } else if (ff == 5 && fr == 8 && tf == ff - 2) {
            board[1][8] = -ROOK;
            board[4][8] = EMPTY;
        }
    }
}

// The position after a move repeats an entry of `hist` (entries 1..52).
inline bool image_in_history(const BoardImage& image, const BoardImage (&hist)[HISTORY_SIZE + 1]) {
    for (int j = 1; j <= HISTORY_SIZE; ++j)
        if (hist[j] == image) return true;
    return false;
}

}  // namespace search_detail
