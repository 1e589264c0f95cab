// Leaf evaluation: the static score, then a one-ply look at the captures and
// promotions of the side to move, each valued by what it wins and, when the
// opponent can take back on the target square, the capturing piece lost.

#include "search/leaf.h"

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "eval/static_score.h"
#include "search/state.h"

namespace {

// Value of a piece by the absolute code; the king counts for nothing.
constexpr int PIECE_VALUE[7] = {0, 0, 900, 500, 300, 300, 100};

inline void add(int term) { eval_score = static_cast<int16_t>(eval_score + term); }

}  // namespace

int16_t evaluate_leaf(bool side, int16_t ply) {
    int16_t best = side ? WORST_FOR_WHITE : WORST_FOR_BLACK;
    const int16_t entry_score = eval_score;
    pv_length[ply] = 0;

    add_static_score(ply, recall_leaf_planes(ply));
    const int16_t static_score = eval_score;
    const int16_t bound = ply_best[ply - 1];

    // With a quiet move at hand the side to move may keep the static score.
    if (has_quiet_move[ply]) {
        best = static_score;
        if (side ? bound <= best : bound >= best) {
            eval_score = entry_score;
            return best;
        }
    }
    list_leaf_captures(ply);
    const int captures = capture_count[ply];

    const int q = trade_bonus / ply;
    const int16_t next = static_cast<int16_t>(ply + 1);

    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 1; i <= captures; ++i) {
            const Move m = move_list[ply][i];
            if (m.order != pass) continue;

            const int8_t mover = board[m.from_file][m.from_rank];
            const int8_t captured = board[m.to_file][m.to_rank];

            // What the move wins.
            if (captured > 0)
                add(-PIECE_VALUE[captured] + q);
            else if (captured < 0)
                add(PIECE_VALUE[-captured] + q);
            if (mover == PAWN && m.to_rank == 8) add(800);
            if (mover == -PAWN && m.to_rank == 1) add(-800);
            bool en_passant = false;
            if (captured == EMPTY && m.to_file != m.from_file) {
                if (mover == PAWN) {
                    en_passant = true;
                    board[m.to_file][m.from_rank] = EMPTY;
                    add(100);
                } else if (mover == -PAWN) {
                    en_passant = true;
                    board[m.to_file][m.from_rank] = EMPTY;
                    add(-100);
                }
            }

            // Make it.
            board[m.from_file][m.from_rank] = EMPTY;
            board[m.to_file][m.to_rank] = mover;
            if (mover == KING) {
                white_king_file = m.to_file;
                white_king_rank = m.to_rank;
            } else if (mover == -KING) {
                black_king_file = m.to_file;
                black_king_rank = m.to_rank;
            }
            ep_file[next] = 100;
            bool promoted = false;
            if (mover == PAWN && m.to_rank == 8) {
                board[m.to_file][m.to_rank] = QUEEN;
                promoted = true;
            } else if (mover == -PAWN && m.to_rank == 1) {
                board[m.to_file][m.to_rank] = -QUEEN;
                promoted = true;
            }

            // The opponent's answers decide what the move is worth.
            const bool recapture = count_legal_moves(!side, next, m.to_file, m.to_rank);
            const int replies = move_count[next];
            if (replies == -2) {
                eval_score = 0;
            } else if (replies == -1) {
                eval_score = static_cast<int16_t>(side ? MATE_SCORE - ply : ply - MATE_SCORE);
            } else if (recapture) {
                if (promoted)
                    add((side ? -900 : 900) + q);
                else if (mover > 0 && mover != KING)
                    add(-PIECE_VALUE[mover] + q);
                else if (mover < 0 && mover != -KING)
                    add(PIECE_VALUE[-mover] + q);
            }
            const int16_t score = eval_score;

            // Take it back.
            board[m.from_file][m.from_rank] = mover;
            board[m.to_file][m.to_rank] = captured;
            if (en_passant) board[m.to_file][m.from_rank] = mover > 0 ? -PAWN : PAWN;
            if (mover == KING) {
                white_king_file = m.from_file;
                white_king_rank = m.from_rank;
            } else if (mover == -KING) {
                black_king_file = m.from_file;
                black_king_rank = m.from_rank;
            }

            if (side ? score > best : score < best) {
                best = score;
                pv_line[ply][1] = m;
                pv_length[ply] = 1;
                if (ply == 3) best_move_3 = m;
            }
            bool done = false;
            if (side ? bound <= best : bound >= best) {
                // The leaf refutes the move that led to it.
                killer_2[ply] = killer_1[ply];
                killer_1[ply] = m;
                done = true;
            }
            if (side ? best > MATE_FOUND : best < -MATE_FOUND) done = true;

            eval_score = static_score;
            if (done || time_up) {
                eval_score = entry_score;
                return best;
            }
        }
    }
    eval_score = entry_score;
    return best;
}
