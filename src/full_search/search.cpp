// The full search: iterative deepening over a principal variation search
// with a transposition table, null-move pruning, late move reductions, check
// extensions, killer and history ordering, futility pruning near the leaves
// and a quiescence search of captures. Scores are for the side to move
// (negamax); a mate made at ply p of the tree (the root move is ply 1)
// scores MATE_SCORE - p, as the classic search counts it.
//
// Each technique has a function or a marked step of its own below, with what
// it prunes or orders and why; techniques.h can switch each one off in a
// build made for measuring them.

#include "full_search/full_search.h"

#include <cmath>
#include <cstdlib>

#include "board/movegen.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "full_search/evaluate.h"
#include "full_search/techniques.h"
#include "full_search/transposition.h"
#include "full_search/tree.h"
#include "platform/clock.h"
#include "search/root.h"
#include "types.h"

using namespace full_search;

namespace {

constexpr int INFINITE_SCORE = 30000;
constexpr int MATE = MATE_SCORE;

// ---- per-ply tables --------------------------------------------------------

// The moves of each ply of the tree (1..count) and their ordering scores.
Move tree_moves[MAX_TREE_PLY + 2][MAX_MOVES + 1];
int order_score[MAX_TREE_PLY + 2][MAX_MOVES + 1];
// The principal line found below each ply: pv[p][p .. pv_length[p] - 1].
Move pv[MAX_TREE_PLY + 2][MAX_TREE_PLY + 2];
int pv_length[MAX_TREE_PLY + 2];
// Two quiet moves per ply that last cut off there.
Move killer[MAX_TREE_PLY + 2][2];
// Cut-offs of quiet moves by side, from-square and to-square, weighted by
// the depth squared.
int history_score[2][64][64];
// Plies to take off a late quiet move, by depth and by the move's number.
int reduction[64][64];

// The root moves, best first after each iteration, with their lines.
struct RootMove {
    Move move;
    int score;           // this iteration's, or -INFINITE_SCORE when it failed low
    int completed_score; // from the last iteration that searched it to the end
    Move line[MAX_TREE_PLY + 1];
    int line_length;
};
RootMove roots[MAX_MOVES + 1];
int root_count = 0;

inline int square_index(int file, int rank) { return (rank - 1) * 8 + file - 1; }
inline bool is_quiet(const Move& m) { return captured_piece(m) == EMPTY && !is_promotion(m); }

// Mate scores are stored as distances from the node, so that an entry
// reached by another path reads right.
inline int score_to_table(int score, int ply) {
    if (score > MATE_FOUND) return score + ply;
    if (score < -MATE_FOUND) return score - ply;
    return score;
}
inline int score_from_table(int score, int ply) {
    if (score > MATE_FOUND) return score - ply;
    if (score < -MATE_FOUND) return score + ply;
    return score;
}

void initialise_reductions() {
    for (int d = 1; d < 64; ++d)
        for (int n = 1; n < 64; ++n)
            reduction[d][n] = static_cast<int>(0.75 + std::log(d) * std::log(n) / 2.25);
}

// The side to move has a piece other than pawns and king: without one,
// passing can be the best move (zugzwang) and null-move pruning misleads.
bool has_pieces(bool side) {
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) {
            const int code = side ? board[file][rank] : -board[file][rank];
            if (code >= QUEEN && code <= KNIGHT) return true;
        }
    return false;
}

// ---- move ordering ------------------------------------------------------------

constexpr int TABLE_MOVE_ORDER = 4'000'000;
constexpr int CAPTURE_ORDER = 2'000'000;
constexpr int KILLER_ORDER = 1'000'000;

// Orders the moves: the table's move, then captures and promotions by the
// value taken, least valuable attacker first (MVV-LVA), then the two killers,
// then the quiet moves by their history.
void score_moves(bool side, int ply, int count, const Move& table_move) {
    Move* const list = tree_moves[ply];
    int* const scores = order_score[ply];
    for (int i = 1; i <= count; ++i) {
        const Move& m = list[i];
        const int8_t victim = captured_piece(m);
        const bool promotion = is_promotion(m);
        if (table_move.from_file != 0 && same_squares(m, table_move)) {
            scores[i] = TABLE_MOVE_ORDER;
        } else if (victim != EMPTY || promotion) {
            const int attacker = board[m.from_file][m.from_rank];
            scores[i] = CAPTURE_ORDER + 16 * piece_value(victim) + (promotion ? 16 * 900 : 0) -
                        piece_value(attacker) / 10;
        } else if (techniques.killers && same_squares(m, killer[ply][0])) {
            scores[i] = KILLER_ORDER + 2;
        } else if (techniques.killers && same_squares(m, killer[ply][1])) {
            scores[i] = KILLER_ORDER + 1;
        } else {
            scores[i] = techniques.history
                            ? history_score[side ? 0 : 1][square_index(m.from_file, m.from_rank)]
                                           [square_index(m.to_file, m.to_rank)]
                            : 0;
        }
    }
}

// Brings the best-ordered of the moves i..count to place i.
inline void pick_next_move(int ply, int i, int count) {
    Move* const list = tree_moves[ply];
    int* const scores = order_score[ply];
    int best = i;
    for (int j = i + 1; j <= count; ++j)
        if (scores[j] > scores[best]) best = j;
    if (best != i) {
        const Move m = list[i];
        list[i] = list[best];
        list[best] = m;
        const int s = scores[i];
        scores[i] = scores[best];
        scores[best] = s;
    }
}

// A quiet move cut off: it becomes the first killer of its ply and gains
// history, so that sibling positions try it early.
void reward_quiet_move(bool side, int ply, int depth, const Move& m) {
    if (techniques.killers && !same_squares(m, killer[ply][0])) {
        killer[ply][1] = killer[ply][0];
        killer[ply][0] = m;
    }
    if (techniques.history) {
        int& h = history_score[side ? 0 : 1][square_index(m.from_file, m.from_rank)][square_index(m.to_file, m.to_rank)];
        h += depth * depth;
        if (h > KILLER_ORDER / 2) {
            for (auto& by_side : history_score)
                for (auto& by_from : by_side)
                    for (int& v : by_from) v /= 2;
        }
    }
}

void update_pv(int ply, const Move& m) {
    pv[ply][ply] = m;
    for (int p = ply + 1; p < pv_length[ply + 1]; ++p) pv[ply][p] = pv[ply + 1][p];
    pv_length[ply] = pv_length[ply + 1] > ply + 1 ? pv_length[ply + 1] : ply + 1;
}

// ---- quiescence ---------------------------------------------------------------

// Beyond the horizon only captures and promotions are searched (all moves
// when in check), so that no score is taken in the middle of an exchange.
// The side to move may stand pat on its static score. A capture that cannot
// bring the score near alpha even if the piece comes free is left out
// (delta pruning).
int quiescence(int alpha, int beta, int ply, bool side, bool in_check) {
    pv_length[ply] = ply;
    if (ply >= MAX_TREE_PLY - 1 || !techniques.quiescence) return evaluate_position(side);

    int best = -INFINITE_SCORE;
    int stand_pat = 0;
    if (!in_check) {
        stand_pat = evaluate_position(side);
        if (stand_pat >= beta) return stand_pat;
        if (stand_pat > alpha) alpha = stand_pat;
        best = stand_pat;
    }

    const int count = generate_tree_moves(side, ply, tree_moves[ply]);
    if (count < 1) return count == -1 ? -(MATE - ply) : 0;
    score_moves(side, ply, count, Move{});

    for (int i = 1; i <= count; ++i) {
        pick_next_move(ply, i, count);
        const Move m = tree_moves[ply][i];
        const int8_t victim = captured_piece(m);
        const bool promotion = is_promotion(m);
        if (!in_check) {
            if (victim == EMPTY && !promotion) break;  // the captures come first
            if (techniques.futility && !promotion && stand_pat + piece_value(victim) + 150 <= alpha) continue;
        }
        const TreeUndo undo = make_tree_move(m, ply);
        const int score = -quiescence(-beta, -alpha, ply + 1, !side, king_attacked(!side));
        unmake_tree_move(m, undo);
        if (time_up) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                update_pv(ply, m);
                if (score >= beta) break;
            }
        }
    }
    return best;
}

// ---- the main search --------------------------------------------------------------

int search(int alpha, int beta, int depth, int ply, bool side, bool in_check, bool null_allowed) {
    const bool pv_node = beta - alpha > 1;
    pv_length[ply] = ply;

    // Step 1. Draws by repetition and by the fifty-move rule, inside the tree
    // as in the game; and mate-distance pruning: no line from here can do
    // better than mating at the next ply, or worse than being mated here.
    if (repeats_earlier_position(ply)) return 0;
    if (tree[ply].fifty >= 100) {
        // A mate given by the hundredth ply still counts.
        if (in_check && generate_tree_moves(side, ply, tree_moves[ply]) == -1) return -(MATE - ply);
        return 0;
    }
    if (-(MATE - ply) > alpha) alpha = -(MATE - ply);
    if (MATE - ply - 1 < beta) beta = MATE - ply - 1;
    if (alpha >= beta) return alpha;
    if (ply >= MAX_TREE_PLY - 1) return evaluate_position(side);

    // Step 2. Check extension: a side in check has few moves and a forced
    // line; looking one ply further keeps mates and perpetual checks from
    // falling off the horizon.
    if (in_check && techniques.check_extension) ++depth;
    if (depth <= 0) return quiescence(alpha, beta, ply, side, in_check);

    // Step 3. The transposition table: a result of this position at least as
    // deep ends a null-window node at once; its move is tried first anyway.
    const uint64_t key = table_key(ply);
    Move table_move{};
    if (techniques.transposition) {
        if (const TableEntry* e = probe_table(key)) {
            table_move = Move{e->from_file, e->from_rank, e->to_file, e->to_rank, 0};
            if (!pv_node && e->depth >= depth) {
                const int s = score_from_table(e->score, ply);
                const Bound bound = static_cast<Bound>(e->bound_and_age & 3);
                if (bound == Bound::exact || (bound == Bound::lower && s >= beta) || (bound == Bound::upper && s <= alpha))
                    return s;
            }
        }
    }

    const int static_eval = in_check ? -INFINITE_SCORE : evaluate_position(side);

    // Step 4. Reverse futility: near the leaves, a position so far above beta
    // that a margin per ply cannot bring it down is not searched.
    if (techniques.futility && !pv_node && !in_check && depth <= 3 && std::abs(beta) < MATE_FOUND &&
        static_eval - 120 * depth >= beta)
        return static_eval;

    // Step 5. Null move: let the opponent move twice. If a reduced search
    // still fails high, a real move would too (guards: not in check, not at
    // a principal node, not twice in a row, not without pieces, where
    // zugzwang makes passing the best move).
    if (techniques.null_move && null_allowed && !pv_node && !in_check && depth >= 3 && static_eval >= beta &&
        std::abs(beta) < MATE_FOUND && has_pieces(side)) {
        const int r = 3 + depth / 6;
        make_null_move(ply);
        const int s = -search(-beta, -beta + 1, depth - 1 - r, ply + 1, !side, false, false);
        if (time_up) return 0;
        if (s >= beta) return s >= MATE_FOUND ? beta : s;
    }

    // Step 6. The moves.
    const int count = generate_tree_moves(side, ply, tree_moves[ply]);
    if (count < 1) return count == -1 ? -(MATE - ply) : 0;
    score_moves(side, ply, count, table_move);

    const int original_alpha = alpha;
    int best = -INFINITE_SCORE;
    Move best_move{};
    int searched = 0;
    for (int i = 1; i <= count; ++i) {
        pick_next_move(ply, i, count);
        const Move m = tree_moves[ply][i];
        const bool quiet = is_quiet(m);
        const bool is_killer = same_squares(m, killer[ply][0]) || same_squares(m, killer[ply][1]);

        const TreeUndo undo = make_tree_move(m, ply);
        const bool gives_check = king_attacked(!side);

        // Step 7. Futility: a quiet move one or two plies from the horizon
        // that cannot lift a score far below alpha is left out.
        if (techniques.futility && !pv_node && !in_check && !gives_check && quiet && searched > 0 && depth <= 2 &&
            std::abs(alpha) < MATE_FOUND && static_eval + 100 + 150 * depth <= alpha) {
            unmake_tree_move(m, undo);
            continue;
        }

        int score;
        if (searched == 0) {
            score = -search(-beta, -alpha, depth - 1, ply + 1, !side, gives_check, true);
        } else {
            // Step 8. Late move reductions: quiet moves late in a well
            // ordered list rarely matter; they are searched shallower, and
            // again at full depth only when they beat alpha.
            int r = 0;
            if (techniques.late_reductions && depth >= 3 && searched >= 3 && quiet && !in_check && !gives_check &&
                !is_killer) {
                r = reduction[depth < 64 ? depth : 63][searched < 64 ? searched : 63];
                if (pv_node && r > 0) --r;
                if (r > depth - 2) r = depth - 2;
                if (r < 0) r = 0;
            }
            // Step 9. Principal variation search: after the first move, a
            // null window only asks whether a move beats alpha; the few that
            // do are searched again with the whole window.
            const int low = techniques.pvs ? -alpha - 1 : -beta;
            // A search cut short by the clock or the node limit is not searched again.
            score = -search(low, -alpha, depth - 1 - r, ply + 1, !side, gives_check, true);
            if (score > alpha && r > 0 && !time_up)
                score = -search(low, -alpha, depth - 1, ply + 1, !side, gives_check, true);
            if (techniques.pvs && score > alpha && score < beta && !time_up)
                score = -search(-beta, -alpha, depth - 1, ply + 1, !side, gives_check, true);
        }
        unmake_tree_move(m, undo);
        if (time_up) return 0;
        ++searched;

        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                best_move = m;
                update_pv(ply, m);
                if (score >= beta) {
                    if (quiet) reward_quiet_move(side, ply, depth, m);
                    break;
                }
            }
        }
    }

    if (techniques.transposition) {
        const Bound bound = best >= beta ? Bound::lower : best > original_alpha ? Bound::exact : Bound::upper;
        store_in_table(key, best_move, score_to_table(best, ply), depth, bound);
    }
    return best;
}

// ---- the root -------------------------------------------------------------------

// Moves root move i to place `first`, the others one place down.
void move_root_to(int i, int first) {
    const RootMove moved = roots[i];
    for (int j = i; j > first; --j) roots[j] = roots[j - 1];
    roots[first] = moved;
}

void keep_root_line(RootMove& r) {
    r.line_length = pv_length[1] > 1 ? pv_length[1] - 1 : 0;
    r.line[0] = r.move;
    for (int p = 1; p < pv_length[1]; ++p) r.line[p] = pv[1][p];
    r.line_length += 1;
}

// Searches root moves first..root_count with the window (alpha, beta); a
// move that beats alpha takes place `first`. Returns the best score.
int search_root_moves(int alpha, int beta, int depth, int first, bool side) {
    int best = -INFINITE_SCORE;
    for (int i = first; i <= root_count; ++i) {
        RootMove& r = roots[i];
        const TreeUndo undo = make_tree_move(r.move, 0);
        const bool gives_check = king_attacked(!side);
        int score;
        if (i == first || !techniques.pvs) {
            score = -search(-beta, -alpha, depth - 1, 1, !side, gives_check, true);
        } else {
            score = -search(-alpha - 1, -alpha, depth - 1, 1, !side, gives_check, true);
            if (score > alpha && score < beta && !time_up)
                score = -search(-beta, -alpha, depth - 1, 1, !side, gives_check, true);
        }
        unmake_tree_move(r.move, undo);
        if (time_up) return best;

        if (i == first || score > alpha) {
            r.score = score;
            keep_root_line(r);
        } else {
            r.score = -INFINITE_SCORE;
        }
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                move_root_to(i, first);
                if (score >= beta) break;
            }
        }
    }
    return best;
}

// The line as the front-ends print it: pv_text (the xboard mode) and
// best_line (the UCI mode, up to its MAX_PLY moves).
void set_pv_text(const RootMove& r) {
    pv_text.clear();
    for (int p = 0; p < r.line_length; ++p) {
        pv_text += ' ';
        append_move_text(pv_text, r.line[p]);
    }
    best_line_length = static_cast<int16_t>(r.line_length < MAX_PLY ? r.line_length : MAX_PLY);
    for (int p = 0; p < best_line_length; ++p) best_line[p + 1] = r.line[p];
}

// Root moves that the front-end allows (all of them when none of the
// allowed moves is legal).
void collect_root_moves(bool side) {
    Move list[MAX_MOVES + 1];
    const int n = generate_tree_moves(side, 0, list);
    root_count = 0;
    if (n < 1) {
        move_count[1] = static_cast<int16_t>(n);
        return;
    }
    for (int pass = 0; pass < 2 && root_count == 0; ++pass) {
        for (int i = 1; i <= n; ++i) {
            bool allowed = pass == 1 || allowed_root_count == 0;
            for (int k = 1; !allowed && k <= allowed_root_count; ++k)
                allowed = same_squares(list[i], allowed_root_moves[k]);
            if (!allowed) continue;
            RootMove& r = roots[++root_count];
            r.move = list[i];
            r.score = r.completed_score = -INFINITE_SCORE;
            r.line[0] = list[i];
            r.line_length = 1;
        }
    }
    move_count[1] = static_cast<int16_t>(root_count);
    // The table's move first, so that a search that repeats a position
    // starts where the last one ended.
    if (const TableEntry* e = techniques.transposition ? probe_table(table_key(0)) : nullptr) {
        for (int i = 2; i <= root_count; ++i)
            if (e->from_file == roots[i].move.from_file && e->from_rank == roots[i].move.from_rank &&
                e->to_file == roots[i].move.to_file && e->to_rank == roots[i].move.to_rank)
                move_root_to(i, 1);
    }
}

// Stable sort of roots[from..to] by this iteration's score, best first.
void sort_roots(int from, int to) {
    for (int i = from + 1; i <= to; ++i) {
        int j = i;
        while (j > from && roots[j].score > roots[j - 1].score) {
            const RootMove t = roots[j];
            roots[j] = roots[j - 1];
            roots[j - 1] = t;
            --j;
        }
    }
}

void bring_clock_up_to_date() {
    update_elapsed_time();
    mark_last_reading();
}

}  // namespace

void clear_full_search() {
    clear_table();
    for (auto& by_side : history_score)
        for (auto& by_from : by_side)
            for (int& v : by_from) v = 0;
    for (auto& k : killer) k[0] = k[1] = Move{};
}

void full_search_root(bool side, Move& move, int16_t& score, int32_t budget) {
    // Step 1. The clock, the counters and the tree's root.
    start_node_count();
    mark_last_reading();
    elapsed_cs = 0;
    budget_cs = budget == 0 ? 2 : budget;
    budget_start_cs = 0;
    time_up = false;
    stop_search = false;
    iter_depth = 1;
#ifdef ROOKERY_BOARD_CHECK
    const PositionGuard board_check("the full search");
#endif
    read_technique_switches();
    if (reduction[2][2] == 0 && reduction[63][63] == 0) initialise_reductions();
    ensure_table();
    age_table();
    for (auto& k : killer) k[0] = k[1] = Move{};
    for (auto& by_side : history_score)
        for (auto& by_from : by_side)
            for (int& v : by_from) v /= 8;
    set_up_tree(side);
    collect_root_moves(side);
    if (root_count == 0) return;  // mated or stalemated: move_count[1] says which

    // Step 2. Iterative deepening; each iteration's result is kept whole, and
    // an iteration cut short by the clock adds only a root move that it
    // searched to the end and found better.
    const int lines = multi_pv < root_count ? multi_pv : root_count;
    // A node limit of one is spent on the root's list: its first move is
    // played unsearched.
    const int depth_limit =
        node_limit_reached ? 0 : max_depth < FULL_SEARCH_MAX_DEPTH ? max_depth : FULL_SEARCH_MAX_DEPTH;
    int completed_depth = 0;
    int previous_score = 0;
    for (int depth = 1; depth <= depth_limit; ++depth) {
        iter_depth = static_cast<int16_t>(depth);
        for (int k = 1; k <= lines; ++k) {
            // Aspiration window: a narrow window around the last score makes
            // the root search cheaper; a score outside it widens the window
            // on that side and searches again.
            int delta = 25;
            int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
            if (techniques.aspiration && lines == 1 && depth >= 4 && std::abs(previous_score) < MATE_FOUND) {
                alpha = previous_score - delta;
                beta = previous_score + delta;
            }
            for (;;) {
                const int s = search_root_moves(alpha, beta, depth, k, side);
                if (time_up) break;
                if (s <= alpha && alpha > -INFINITE_SCORE) {
                    alpha = s - delta > -INFINITE_SCORE ? s - delta : -INFINITE_SCORE;
                } else if (s >= beta && beta < INFINITE_SCORE) {
                    beta = s + delta < INFINITE_SCORE ? s + delta : INFINITE_SCORE;
                } else {
                    break;
                }
                delta *= 2;
            }
            if (time_up) break;
            sort_roots(k, root_count);
            roots[k].completed_score = roots[k].score;
        }
        if (time_up) {
            // A first move that beat the bound in the unfinished iteration
            // stands in for the last completed result.
            if (roots[1].score > -INFINITE_SCORE && completed_depth > 0 && lines == 1 &&
                roots[1].score > previous_score - 300)
                roots[1].completed_score = roots[1].score;
            break;
        }
        completed_depth = depth;
        previous_score = roots[1].score;
        bring_clock_up_to_date();

        if (post_mode) {
            if (lines == 1) {
                set_pv_text(roots[1]);
                thinking_printer(roots[1].score);
            } else {
                for (int k = 1; k <= lines; ++k) {
                    set_pv_text(roots[k]);
                    if (ranked_line_printer != nullptr) ranked_line_printer(k, depth, roots[k].score);
                    else thinking_printer(roots[k].score);
                }
            }
        }

        // Step 3. Whether to start another iteration: not past the share of
        // the budget after which the next one would rarely finish, not once
        // the shortest mate is proven, not with a single legal move.
        const int64_t used = static_cast<int64_t>(elapsed_cs) - budget_start_cs;
        const int64_t allowed = static_cast<int64_t>(budget_cs) - budget_start_cs;
        if (used > allowed * 45 / 100) break;
        if (std::abs(previous_score) > MATE_FOUND && depth >= MATE - std::abs(previous_score)) break;
        if (root_count == 1 && depth >= 4) break;
    }

    // Step 4. The move, its score and the last line.
    stop_search = true;
    iter_depth = static_cast<int16_t>(completed_depth > 0 ? completed_depth : 1);
    const RootMove& chosen = roots[1];
    move = chosen.move;
    const int final_score = chosen.completed_score > -INFINITE_SCORE ? chosen.completed_score : chosen.score;
    score = static_cast<int16_t>(final_score > -INFINITE_SCORE ? final_score : 0);
    set_pv_text(chosen);
    update_elapsed_time();
    if (post_mode && lines == 1) thinking_printer(score);
}
