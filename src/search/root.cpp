// The root search: iterative deepening over the root moves.
//
// Each pass of the loop searches one root move; a sweep over all of them is an
// iteration, after which the moves are re-sorted by score (best first) and the
// next iteration goes one ply deeper. The loop stops on time, after 24
// iterations (or past the "sd" depth), on a found mate, or after two
// iterations with a single legal move. Scores are White's view inside; the
// caller gets the engine's view.

#include "search/root.h"

#include <cstdlib>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "platform/console.h"
#include "search/make.h"
#include "search/node.h"
#include "search/state.h"

bool stop_search;
int16_t root_score[MAX_MOVES + 1];
int16_t capture_bias;
Move predicted_move;
std::string pv_text;
bool post_mode;
int16_t max_depth;

using namespace search_detail;

ThinkingPrinter thinking_printer = print_xboard_thinking;

namespace {

// `a` is strictly better than `b` for the root side.
inline bool is_better(bool side, int a, int b) { return side ? a > b : a < b; }

inline int square_distance(int file_a, int rank_a, int file_b, int rank_b) {
    return std::abs(file_a - file_b) + std::abs(rank_a - rank_b);
}

// Root-only bonus of a move, White's view: back-rank rooks toward the
// centre files, pieces toward the enemy king, pawn moves welcome as the game
// goes on.
int compute_root_move_bonus(bool side, const Move& m, int8_t moving) {
    int bonus = 0;
    const int ff = m.from_file, fr = m.from_rank, tf = m.to_file, tr = m.to_rank;
    if (moving == ROOK && fr == 1) {
        bonus += ff <= 4 ? 3 - 5 * std::abs(tf - 4) : 3 - 5 * std::abs(tf - 5);
    } else if (moving == -ROOK && fr == 8) {
        bonus += ff <= 4 ? -3 + 5 * std::abs(tf - 4) : -3 + 5 * std::abs(tf - 5);
    } else if (side && (moving == KING || moving == QUEEN || moving == BISHOP || moving == KNIGHT)) {
        bonus += square_distance(ff, fr, black_king_file, black_king_rank) -
                 square_distance(tf, tr, black_king_file, black_king_rank);
    } else if (!side &&
               (moving == -KING || moving == -QUEEN || moving == -BISHOP || moving == -KNIGHT)) {
        bonus += -square_distance(ff, fr, white_king_file, white_king_rank) +
                 square_distance(tf, tr, white_king_file, white_king_rank);
    } else if (side && moving == PAWN) {
        bonus += game_ply / 15;
    } else if (!side && moving == -PAWN) {
        bonus -= game_ply / 15;
    }
    return bonus;
}

#ifdef ROOKERY_BOARD_CHECK
// The debug-and-test build's guard: the search leaves the position as it
// found it, or the process stops loudly.
struct BoardCheck {
    PositionRecord before = record_position();
    BoardCheck() = default;
    BoardCheck(const BoardCheck&) = delete;
    BoardCheck& operator=(const BoardCheck&) = delete;
    ~BoardCheck() { confirm_position_unchanged(before, "the root search"); }
};
#endif

// One move of the printed line, preceded by a blank.
void append_pv_move(const Move& m) {
    pv_text += ' ';
    append_move_text(pv_text, m);
}

}  // namespace

void print_xboard_thinking(int score) {
    const long long nodes = static_cast<long long>(node_hundreds) * 100 + node_units;
    std::string line = std::to_string(iter_depth);
    line += ' ';
    line += std::to_string(score);
    line += ' ';
    line += std::to_string(elapsed_cs);
    line += ' ';
    line += std::to_string(nodes);
    line += pv_text;
    write_line(line);
}

void search_root(bool side, Move& move, int16_t& score, int32_t budget) {
    const int16_t worst = side ? WORST_FOR_WHITE : WORST_FOR_BLACK;

    node_units = 0;
    node_hundreds = 0;
    root_is_black = !side;
    for (int p = 1; p <= MAX_PLY; ++p) max_moves[p] = 2;
    mark_last_reading();
    elapsed_cs = 0;
    budget_cs = budget == 0 ? 2 : budget;
    count_material();
    material_balance = static_cast<int16_t>(white_material - black_material);
    trade_bonus = static_cast<int16_t>(material_balance / 29);
#ifdef ROOKERY_BOARD_CHECK
    const BoardCheck board_check;
#endif
    if (white_material < 1600 || black_material < 1600) {
        capture_bias = side ? 10 : -10;  // endgame: captures welcome to the engine
    } else if (white_material > 2700 && black_material > 2700) {
        capture_bias = side ? -10 : 10;  // most pieces on: captures unwelcome
    }
    generate_legal_moves(side, 1);

    const int count = move_count[1];
    Move* const roots = move_list[1];
    if (count > 1) {
        for (int j = 2; j <= count; ++j) {
            if (same_squares(roots[j], predicted_move)) {
                const Move swap = roots[j];
                roots[j] = roots[1];
                roots[1] = swap;
                break;
            }
        }
    }
    for (int j = 1; j <= count; ++j) root_score[j] = 0;
    stop_search = false;
    time_up = false;
    int improved_count = 0;
    int last_done = 1;
    iter_depth = 1;
    int i = 1;
    ply_best[1] = worst;
    int16_t best = worst;

    // Mated or stalemated: nothing to search; the caller reads move_count[1].
    if (count < 1) return;

    while (!stop_search) {
        line_index[1] = static_cast<int16_t>(i);
        if (std::abs(root_score[i]) < MATE_FOUND) {
            const Move m = roots[i];
            eval_score = material_balance;
            const int8_t moving = board[m.from_file][m.from_rank];
            int bonus = compute_root_move_bonus(side, m, moving);
            root_move_bonus = static_cast<int16_t>(bonus);

            const UndoInfo undo = make_line_move(m, 1, capture_bias);
            generate_legal_moves(!side, 2);
            if (move_count[2] == -2) eval_score = 0;
            if (move_count[2] == -1) eval_score = side ? ROOT_MATE : -ROOT_MATE;

            const int16_t previous = root_score[i];
            bool line_goes_on = false;  // the opponent has a reply and nothing repeats
            if (move_count[2] < 1) {
                root_score[i] = eval_score;
            } else {
                ply_best[2] = side ? WORST_FOR_BLACK : WORST_FOR_WHITE;
                position_image = board_image();
                const bool repeats = image_in_history(position_image, history);
                killer_score[2] = ply_best[2];
                if (bonus > 60) bonus = 60;
                if (bonus < -60) bonus = -60;
                root_move_bonus = static_cast<int16_t>(bonus);
                root_score[i] = repeats ? int16_t{0} : search_node(!side, 2, 0);
                line_goes_on = !repeats;
                if (is_better(side, root_score[i], ply_best[1])) ++improved_count;
            }

            if (time_up) {
                // The interrupted move's score is no result.
                if (i == 1) {
                    root_score[i] = previous;
                } else {
                    root_score[i] = static_cast<int16_t>(side ? root_score[1] - 10 : root_score[1] + 10);
                }
            } else {
                last_done = i;
                if (is_better(side, root_score[i], best)) {
                    best = root_score[i];
                    predicted_move = pv_move_3;
                    pv_text.clear();
                    append_pv_move(m);
                    if (iter_depth > 1 && line_goes_on) append_pv_move(pv_move_2);
                    if (iter_depth > 2 && line_goes_on) append_pv_move(pv_move_3);
                    if (post_mode) thinking_printer(side ? best : -best);
                    if (iter_depth > 1) ply_best[1] = best;
                }
            }
            unmake_line_move(m, undo);
        }

        ++i;
        if (i > count) {
            // End of an iteration: settle the leading places, deepen.
            int n = count - 1;
            if (iter_depth > 1 && improved_count < n) n = improved_count;
            for (int a = 1; a <= n; ++a) {
                int b = a + 1;
                for (int c = a + 2; c <= count; ++c)
                    if (is_better(side, root_score[c], root_score[b])) b = c;
                if (is_better(side, root_score[b], root_score[a])) {
                    const Move moved = roots[b];
                    const int16_t moved_score = root_score[b];
                    for (int c = b; c > a; --c) {
                        roots[c] = roots[c - 1];
                        root_score[c] = root_score[c - 1];
                    }
                    roots[a] = moved;
                    root_score[a] = moved_score;
                }
            }
            iter_depth = static_cast<int16_t>(iter_depth + 1);
            improved_count = 0;
            last_done = 1;
            if (elapsed_cs > static_cast<int64_t>(budget_cs) * 4 / 5) stop_search = true;
            ply_best[1] = worst;
            best = worst;
            if (iter_depth > 24 || iter_depth > max_depth) stop_search = true;
            if (std::abs(root_score[1]) > MATE_FOUND) {
                stop_search = true;
                iter_depth = static_cast<int16_t>(iter_depth - 1);
            }
            i = 1;
        }

        if (side ? best > MATE_FOUND : best < -MATE_FOUND) stop_search = true;
        if (time_up) stop_search = true;
        if (count == 1 && iter_depth > 2) stop_search = true;
    }

    if (i == 2 && time_up) iter_depth = static_cast<int16_t>(iter_depth - 1);
    int chosen = 1;
    for (int j = 2; j <= last_done; ++j)
        if (is_better(side, root_score[j], root_score[chosen])) chosen = j;
    move = roots[chosen];
    score = static_cast<int16_t>(side ? root_score[chosen] : -root_score[chosen]);
    update_elapsed_time();
    if (post_mode) thinking_printer(score);
}
