// The search node: fail-soft alpha-beta over White-positive scores. White
// nodes maximise and Black nodes minimise; a node cuts off against its
// parent's best so far (ply_best[ply - 1]) and starts from the bound of the
// same side two plies up. Moves are tried killers first, then captures of
// pieces and promotions, captures of pawns, quiet moves. The material part of
// the score is carried incrementally in eval_score.

#include "search/node.h"

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "search/leaf.h"
#include "search/make.h"
#include "search/state.h"

BoardImage position_image;

using namespace search_detail;

namespace {

// Moves the first entry from `start` on that has the killer's squares into
// the front slot, marked as class 1; the displaced entry takes its place.
inline void promote_killer(Move* list, int count, int start, const Move& killer, int& front) {
    for (int j = start; j <= count; ++j) {
        if (same_squares(list[j], killer)) {
            const Move found = list[j];
            list[j] = list[front];
            list[front] = found;
            list[front].order = 1;
            ++front;
            return;
        }
    }
}

// The node at `ply` has a new best move m: its line becomes m followed by
// the line of the child that m led to (pv_line[ply + 1]).
inline void record_pv_move(int ply, const Move& m) {
    const Move* const child = pv_line[ply + 1];
    Move* const line = pv_line[ply];
    int length = pv_length[ply + 1];
    if (length > MAX_PLY - 1) length = MAX_PLY - 1;
    line[1] = m;
    for (int k = 1; k <= length; ++k) line[k + 1] = child[k];
    pv_length[ply] = static_cast<int16_t>(length + 1);
}

// Replies allowed at ply q before a line counts as forcing.
inline int forcing_limit(int q) { return max_moves[q] > 9 ? max_moves[q] / 5 : 1; }

}  // namespace

int16_t search_node(bool side, int16_t ply, int16_t extension) {
    if (ply > 2) ply_best[ply] = ply_best[ply - 2];
    pv_length[ply] = 0;

    Move* const list = move_list[ply];
    const int count = move_count[ply];

    // Few legal moves push the horizon one ply further.
    if (count == 1) {
        extension = static_cast<int16_t>(extension + 1);
    } else if (max_moves[ply] > 15 && count <= max_moves[ply] / 4) {
        extension = static_cast<int16_t>(extension + 1);
    }

    int front = 1;
    if (count > 1) promote_killer(list, count, 2, killer_1[ply], front);
    if (count > 3) promote_killer(list, count, 3, killer_2[ply], front);

    int16_t best = side ? WORST_FOR_WHITE : WORST_FOR_BLACK;
    bool cut_off = false;
    const int16_t entry_score = eval_score;
    const int16_t base_extension = extension;
    const int next = ply + 1;
    const int cap = iter_depth < 4 ? iter_depth + 1 : iter_depth + 3;

    for (int k = 1; k <= 3; ++k) {
        for (int i = 1; i <= count; ++i) {
            if (list[i].order != k) continue;
            const Move m = list[i];

            int ext = base_extension;
            line_index[ply] = static_cast<int16_t>(i);
            if (ply == 2) threat_bonus = 0;

            // The child's moves as a leaf reads them; completed into the
            // whole list below if the child turns out to be a node.
            const UndoInfo undo = make_line_move(m, ply, 0);
            generate_leaf_moves(!side, static_cast<int16_t>(next));
            const int replies = move_count[next];

            // The root side's captures and promotions after the opponent's reply.
            if (ply == 2 && replies > 0) {
                list_leaf_captures(3);
                for (int j = 1; j <= capture_count[3] && threat_bonus < 26; ++j)
                    threat_bonus = static_cast<int16_t>(threat_bonus + 5);
            }

            // A line in which the opponent had few replies at each of its
            // recent plies goes one ply deeper.
            if ((ply & 1) != 0 && replies <= forcing_limit(next)) {
                bool forcing = true;
                int j = ply - 1;
                do {
                    if (move_count[j] > forcing_limit(j)) {
                        forcing = false;
                        break;
                    }
                    j -= 2;
                } while (j >= 3);
                if (forcing) ++ext;
            }

            if (replies == -2) {
                eval_score = 0;
            } else if (replies == -1) {
                eval_score = static_cast<int16_t>(side ? MATE_SCORE - ply : ply - MATE_SCORE);
            }

            if (ext == 0 && (ply & 1) != 0 && (undo.moving == KING || undo.moving == -KING) && count > 14)
                ext = 1;
            if (ext > cap) ext = cap;

            killer_score[next] = side ? WORST_FOR_BLACK : WORST_FOR_WHITE;

            // Repetition of a game position, looked for at plies 2 and 3 only.
            bool repeats = false;
            if (ply == 2) {
                position_image = board_image();
                repeats = image_in_history(position_image, opponent_history);
            } else if (ply == 3) {
                position_image = board_image();
                repeats = image_in_history(position_image, history);
            } else {
                position_image.fill(0);
            }

            // The child's line, unless a node or leaf below writes one.
            pv_length[next] = 0;
            int16_t s;
            if (repeats) {
                s = 0;
            } else if (replies < 1 || iter_depth == 1) {
                s = eval_score;
            } else if (iter_depth + ext > ply && ply <= 23) {
                complete_leaf_moves(!side, static_cast<int16_t>(next));
                s = search_node(!side, static_cast<int16_t>(next), static_cast<int16_t>(ext));
            } else {
                s = evaluate_leaf(!side, static_cast<int16_t>(next));
            }

            unmake_line_move(m, undo);

            if (side ? s > best : s < best) {
                best = s;
                record_pv_move(ply, m);
                if (ply == 3) best_move_3 = m;
                if (ply == 2) {
                    pv_move_2 = m;
                    pv_move_3 = best_move_3;
                }
            }
            if (side ? ply_best[ply - 1] <= best : ply_best[ply - 1] >= best) {
                cut_off = true;
                if (side ? killer_score[ply] < best : killer_score[ply] > best) {
                    killer_2[ply] = killer_1[ply];
                    killer_1[ply] = m;
                    killer_score[ply] = best;
                }
            }
            if (side ? best > MATE_FOUND : best < -MATE_FOUND) cut_off = true;
            if (side ? best > ply_best[ply] : best < ply_best[ply]) ply_best[ply] = best;
            eval_score = entry_score;

            if (cut_off || time_up) break;
        }
        if (cut_off || time_up) break;
    }
    return best;
}
