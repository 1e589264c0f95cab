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
Move best_line[MAX_PLY + 1];
int16_t best_line_length;
bool post_mode;
int16_t max_depth;
Move allowed_root_moves[MAX_MOVES + 1];
int16_t allowed_root_count;
int16_t multi_pv = 1;
RankedLinePrinter ranked_line_printer = nullptr;
int32_t budget_start_cs;
RankedLine ranked_lines[MAX_MULTI_PV + 1];
int16_t ranked_count;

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

// One move of the printed line, preceded by a blank.
void append_pv_move(const Move& m) {
    pv_text += ' ';
    append_move_text(pv_text, m);
}

// With multi_pv > 1, the line of each root move as it was when the move got
// its score: the reply and the third move, and how many of the three moves
// count. Moved together with move_list[1] when the root moves are re-sorted.
Move root_reply[MAX_MOVES + 1];
Move root_third[MAX_MOVES + 1];
int8_t root_line_length[MAX_MOVES + 1];

// With multi_pv > 1, the whole line of each root move as it was when the
// move got its score: root_lines[root_line_slot[i]][1..root_line_lengths[..]].
// Only the slot numbers move with move_list[1] when the root moves are re-sorted.
Move root_lines[MAX_MOVES + 1][MAX_PLY + 1];
int16_t root_line_lengths[MAX_MOVES + 1];
int16_t root_line_slot[MAX_MOVES + 1];

// The best scores of the current iteration, best first (multi_pv > 1).
int16_t top_scores[MAX_MULTI_PV + 1];
int top_count = 0;

// Keeps only the root moves a front-end allows; all of them when none of the
// allowed moves is among the legal ones.
void keep_allowed_root_moves() {
    Move* const roots = move_list[1];
    int kept = 0;
    for (int j = 1; j <= move_count[1]; ++j) {
        for (int k = 1; k <= allowed_root_count; ++k) {
            if (same_squares(roots[j], allowed_root_moves[k])) {
                roots[++kept] = roots[j];
                break;
            }
        }
    }
    if (kept > 0) move_count[1] = static_cast<int16_t>(kept);
}

// Adds a score to the iteration's best scores, a list of at most multi_pv.
void note_top_score(bool side, int16_t score) {
    int at;
    if (top_count < multi_pv) {
        at = ++top_count;
    } else if (is_better(side, score, top_scores[top_count])) {
        at = top_count;
    } else {
        return;
    }
    while (at > 1 && is_better(side, score, top_scores[at - 1])) {
        top_scores[at] = top_scores[at - 1];
        --at;
    }
    top_scores[at] = score;
}

// The root move m followed by the ply-2 node's line when `goes_on`, into
// line[1..length].
void copy_root_line(const Move& m, bool goes_on, Move* line, int16_t& length) {
    line[1] = m;
    length = 1;
    if (!goes_on) return;
    int n = pv_length[2];
    if (n > MAX_PLY - 1) n = MAX_PLY - 1;
    for (int k = 1; k <= n; ++k) line[k + 1] = pv_line[2][k];
    length = static_cast<int16_t>(n + 1);
}

void copy_line(const Move* from, int16_t length, Move* to, int16_t& to_length) {
    to_length = length;
    for (int k = 1; k <= length; ++k) to[k] = from[k];
}

void build_pv_text(const Move& m, const Move& reply, const Move& third, int length) {
    pv_text.clear();
    append_pv_move(m);
    if (length > 1) append_pv_move(reply);
    if (length > 2) append_pv_move(third);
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

    start_node_count();
    root_is_black = !side;
    for (int p = 1; p <= MAX_PLY; ++p) max_moves[p] = 2;
    mark_last_reading();
    elapsed_cs = 0;
    budget_cs = budget == 0 ? 2 : budget;
    budget_start_cs = 0;
    count_material();
    material_balance = static_cast<int16_t>(white_material - black_material);
    trade_bonus = static_cast<int16_t>(material_balance / 29);
#ifdef ROOKERY_BOARD_CHECK
    const PositionGuard board_check("the root search");
#endif
    if (white_material < 1600 || black_material < 1600) {
        capture_bias = side ? 10 : -10;  // endgame: captures welcome to the engine
    } else if (white_material > 2700 && black_material > 2700) {
        capture_bias = side ? -10 : 10;  // most pieces on: captures unwelcome
    }
    generate_legal_moves(side, 1);
    if (allowed_root_count > 0 && move_count[1] > 0) keep_allowed_root_moves();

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
    for (int j = 1; j <= count; ++j) {
        root_score[j] = 0;
        root_line_slot[j] = static_cast<int16_t>(j);
    }
    best_line_length = 0;
    // A node limit of one is spent on the root's own list: its first move
    // is played unsearched.
    stop_search = node_limit_reached;
    time_up = node_limit_reached;
    int improved_count = 0;
    int last_done = 1;
    iter_depth = 1;
    int i = 1;
    ply_best[1] = worst;
    int16_t best = worst;
    const bool multi = multi_pv > 1;
    top_count = 0;
    ranked_count = 0;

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
                if (multi) {
                    root_reply[i] = pv_move_2;
                    root_third[i] = pv_move_3;
                    const int length = !line_goes_on ? 1 : iter_depth > 2 ? 3 : iter_depth > 1 ? 2 : 1;
                    root_line_length[i] = static_cast<int8_t>(length);
                    const int slot = root_line_slot[i];
                    copy_root_line(m, line_goes_on && iter_depth > 1, root_lines[slot], root_line_lengths[slot]);
                    note_top_score(side, root_score[i]);
                }
                if (is_better(side, root_score[i], best)) {
                    best = root_score[i];
                    predicted_move = pv_move_3;
                    pv_text.clear();
                    append_pv_move(m);
                    if (iter_depth > 1 && line_goes_on) append_pv_move(pv_move_2);
                    if (iter_depth > 2 && line_goes_on) append_pv_move(pv_move_3);
                    copy_root_line(m, line_goes_on && iter_depth > 1, best_line, best_line_length);
                    if (post_mode && !multi) thinking_printer(side ? best : -best);
                    if (iter_depth > 1 && !multi) ply_best[1] = best;
                }
                // Every one of the best multi_pv moves must beat the bound,
                // a tie with the last of them included, to get its exact score.
                if (multi && iter_depth > 1 && top_count == multi_pv)
                    ply_best[1] = static_cast<int16_t>(side ? top_scores[top_count] - 1 : top_scores[top_count] + 1);
            }
            unmake_line_move(m, undo);
        }

        ++i;
        if (i > count) {
            // End of an iteration: settle the leading places, deepen.
            int n = count - 1;
            if (iter_depth > 1 && improved_count < n && !multi) n = improved_count;
            for (int a = 1; a <= n; ++a) {
                int b = a + 1;
                for (int c = a + 2; c <= count; ++c)
                    if (is_better(side, root_score[c], root_score[b])) b = c;
                if (is_better(side, root_score[b], root_score[a])) {
                    const Move moved = roots[b];
                    const int16_t moved_score = root_score[b];
                    const Move moved_reply = root_reply[b], moved_third = root_third[b];
                    const int8_t moved_length = root_line_length[b];
                    const int16_t moved_slot = root_line_slot[b];
                    for (int c = b; c > a; --c) {
                        roots[c] = roots[c - 1];
                        root_score[c] = root_score[c - 1];
                        root_reply[c] = root_reply[c - 1];
                        root_third[c] = root_third[c - 1];
                        root_line_length[c] = root_line_length[c - 1];
                        root_line_slot[c] = root_line_slot[c - 1];
                    }
                    roots[a] = moved;
                    root_score[a] = moved_score;
                    root_reply[a] = moved_reply;
                    root_third[a] = moved_third;
                    root_line_length[a] = moved_length;
                    root_line_slot[a] = moved_slot;
                }
            }
            if (multi) {
                ranked_count = static_cast<int16_t>(count < multi_pv ? count : multi_pv);
                for (int k = 1; k <= ranked_count; ++k) {
                    RankedLine& ranked = ranked_lines[k];
                    ranked.move = roots[k];
                    ranked.reply = root_reply[k];
                    ranked.third = root_third[k];
                    ranked.length = root_line_length[k];
                    ranked.score = root_score[k];
                    const int slot = root_line_slot[k];
                    copy_line(root_lines[slot], root_line_lengths[slot], ranked.line, ranked.line_length);
                    if (!post_mode) continue;
                    build_pv_text(roots[k], root_reply[k], root_third[k], root_line_length[k]);
                    copy_line(ranked.line, ranked.line_length, best_line, best_line_length);
                    const int shown = side ? root_score[k] : -root_score[k];
                    if (ranked_line_printer != nullptr) ranked_line_printer(k, iter_depth, shown);
                    else thinking_printer(shown);
                }
                top_count = 0;
            }
            iter_depth = static_cast<int16_t>(iter_depth + 1);
            improved_count = 0;
            last_done = 1;
            if (static_cast<int64_t>(elapsed_cs) - budget_start_cs > (static_cast<int64_t>(budget_cs) - budget_start_cs) * 4 / 5)
                stop_search = true;
            ply_best[1] = worst;
            best = worst;
            if (iter_depth > 24 || iter_depth > max_depth) stop_search = true;
            if (std::abs(root_score[1]) > MATE_FOUND) {
                stop_search = true;
                iter_depth = static_cast<int16_t>(iter_depth - 1);
            }
            i = 1;
        }

        // With several lines the iteration that finds a mate completes, so
        // that the other lines get their scores too.
        if (!multi && (side ? best > MATE_FOUND : best < -MATE_FOUND)) stop_search = true;
        if (time_up) stop_search = true;
        if (count == 1 && iter_depth > 2) stop_search = true;
    }

    if (i == 2 && time_up) iter_depth = static_cast<int16_t>(iter_depth - 1);
    int chosen = 1;
    for (int j = 2; j <= last_done; ++j)
        if (is_better(side, root_score[j], root_score[chosen])) chosen = j;
    move = roots[chosen];
    score = static_cast<int16_t>(side ? root_score[chosen] : -root_score[chosen]);
    if (multi && ranked_count > 0) {
        // The first line of the last completed iteration, as printed.
        const RankedLine& first = ranked_lines[1];
        move = first.move;
        score = static_cast<int16_t>(side ? first.score : -first.score);
        build_pv_text(first.move, first.reply, first.third, first.length);
        copy_line(first.line, first.line_length, best_line, best_line_length);
        predicted_move = first.third;
    }
    // The line shown last leads with the move played.
    if (best_line_length < 1 || !same_squares(best_line[1], move)) {
        best_line[1] = move;
        best_line_length = 1;
    }
    update_elapsed_time();
    if (post_mode && !multi) thinking_printer(score);
}
