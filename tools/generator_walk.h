// The counting generator against the list generator, side by side at every
// node of a tree, with the per-ply state of the counting generator kept
// between calls as the search keeps it: the same ply is answered for one
// position after another, a leaf's captures are listed or not, the replies
// to a capture are counted at the ply a pending analysis lives on, and a
// node's list is completed from the counting. Every answer the search reads
// is compared: the count (or -1 / -2), max_moves, the node count, the quiet
// flag, the captures and promotions in order, the completed list, the reply
// count with the recapture answer for every square an enemy piece holds, the
// planes the static score reads, and the board, which must not change.
//
// Also the positions the walk starts from: random games (a seeded generator
// of its own, so the engine's generator is left alone) from the initial
// position and from starts chosen for what the counting must get right:
// castling rights with checks and double checks, en passant, promotions,
// pins, few pieces.
//
// Shared by the unit test, the slow run (tools/generator_walk), the fuzz
// target and the search identity tool.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/game.h"
#include "search/make.h"
#include "search/state.h"

namespace generator_walk {

// splitmix64: a small generator of the walk's own.
struct WalkRandom {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

// Starts whose trees hold what the counting must get right.
inline const std::vector<std::string>& tricky_starts() {
    static const std::vector<std::string> starts = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        // Castling rights beside checks and double checks.
        "r3k2r/8/8/8/4N3/8/8/4R1K1 w kq - 0 1",
        "k7/8/8/8/8/8/8/r1n1K2R b K - 0 1",
        "k7/8/8/8/8/8/7P/r1n1K2R w K - 0 1",
        "r1b1kb2/5p1r/2n5/p1pPpnPp/Pp2PPP1/1P6/3QN2R/RNB1K3 b Qq - 0 18",
        "1nq1kbnr/2r4p/b3P3/2pP4/p5KP/2P5/4N1B1/RNBQ3R b k - 0 22",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1",
        "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",
        "r3k2r/ppp2ppp/8/8/1n2N3/8/PPP2PPP/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/5n2/8/R3K2R w KQkq - 0 1",
        "4k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        // En passant, with pins along the rank and the diagonal.
        "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1",
        "4k3/8/8/2pP4/8/8/8/K5B1 w - c6 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        // Promotions.
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "3r1k2/4P3/8/8/8/8/4p3/3RK3 w - - 0 1",
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
        // Few pieces.
        "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
        "r3k3/8/8/8/8/8/8/4K3 b q - 0 1",
        "8/8/4k3/8/2p5/8/B2P4/4K3 w - - 0 1",
        "8/8/8/3k4/8/8/2q5/K7 w - - 0 1",
    };
    return starts;
}

// A position to start from: a FEN and the moves of a random game after it,
// in UCI text (a promotion with its letter).
struct GameStart {
    std::string fen;
    std::vector<std::string> moves;
};

inline std::string uci_move_text(const Move& m, int8_t promotion) {
    std::string text = move_text(m);
    if (promotion != 0) text += "?qrbn"[promotion - 1];
    return text;
}

// Sets `start` up as the game: the FEN, then each move applied as a game
// move (castling flags, en passant, promotions as the game makes them).
// Returns false when the FEN is not usable or a move is not legal.
inline bool set_up_game(const GameStart& start, bool& side) {
    if (!set_position_from_fen(start.fen, side)) return false;
    white_to_move = side;
    for (const std::string& text : start.moves) {
        generate_legal_moves(side, 1);
        int found = 0;
        for (int i = 1; i <= move_count[1]; ++i)
            if (move_text(move_list[1][i]) == text.substr(0, 4)) found = i;
        if (found == 0) return false;
        int8_t promotion = QUEEN;
        if (text.size() > 4) promotion = text[4] == 'r' ? ROOK : text[4] == 'b' ? BISHOP : text[4] == 'n' ? KNIGHT : QUEEN;
        apply_game_move(move_list[1][found], promotion);
        side = !side;
    }
    return true;
}

// A random game of up to `plies` moves from `fen` (it ends early at a mate
// or stalemate); a promotion is a queen seven times in ten, else a rook,
// bishop or knight. Leaves the game's last position on the board.
inline GameStart play_random_game(const std::string& fen, int plies, WalkRandom& random) {
    GameStart game{fen, {}};
    bool side = true;
    set_position_from_fen(fen, side);
    white_to_move = side;
    for (int p = 0; p < plies; ++p) {
        generate_legal_moves(side, 1);
        if (move_count[1] < 1) break;
        const Move m = move_list[1][1 + random.below(move_count[1])];
        const int8_t moving = board[m.from_file][m.from_rank];
        int8_t promotion = 0;
        if ((moving == PAWN && m.to_rank == 8) || (moving == -PAWN && m.to_rank == 1)) {
            const int r = random.below(10);
            promotion = r < 7 ? QUEEN : r == 7 ? ROOK : r == 8 ? BISHOP : KNIGHT;
        }
        apply_game_move(m, promotion == 0 ? QUEEN : promotion);
        game.moves.push_back(uci_move_text(m, promotion));
        side = !side;
    }
    return game;
}

// The n-th start of a seeded series: every third from the initial position
// (games of 0 to 60 plies), the others from a tricky start (0 to 12 plies).
inline GameStart random_start(WalkRandom& random) {
    const auto& starts = tricky_starts();
    if (random.below(3) == 0) return play_random_game(starts[0], random.below(61), random);
    return play_random_game(starts[1 + random.below(static_cast<int>(starts.size()) - 1)], random.below(13),
                            random);
}

struct WalkFigures {
    uint64_t positions = 0;  // nodes of the trees at which both generators answered
    uint64_t queries = 0;    // reply counts asked (count_legal_moves calls)
    std::string difference;  // the first difference found, empty when none
};

class Walker {
public:
    Walker(WalkFigures& figures, WalkRandom& random) : figures_(figures), random_(random) {}

    // Compares at every node of the tree `depth` plies below the position on
    // the board (`side` to move, at ply 1). Returns false at the first
    // difference, described in figures.difference.
    bool walk(bool side, int depth) {
        budget_cs = 1 << 30;  // the clock check never stops anything
        iter_depth = 1;
        line_.clear();
        return walk_from(side, 1, depth);
    }

private:
    WalkFigures& figures_;
    WalkRandom& random_;
    std::vector<std::string> line_;

    static int32_t nodes() { return node_hundreds * 100 + node_units; }

    bool differ(const std::string& what) {
        std::string text = what + " after the line";
        for (const std::string& m : line_) text += " " + m;
        if (line_.empty()) text += " (none)";
        figures_.difference = text;
        return false;
    }

    static bool same_move(const Move& a, const Move& b) { return same_squares(a, b) && a.order == b.order; }

    bool walk_from(bool side, int ply, int depth) {
        if (!compare_at(side, ply, depth > 0)) return false;
        if (depth == 0 || move_count[ply] < 1) return true;
        const int count = move_count[ply];
        for (int i = 1; i <= count; ++i) {
            const Move m = move_list[ply][i];
            const int16_t score = eval_score;
            const search_detail::UndoInfo undo = search_detail::make_line_move(m, ply, 0);
            line_.push_back(move_text(m));
            const bool same = walk_from(!side, ply + 1, depth - 1);
            line_.pop_back();
            search_detail::unmake_line_move(m, undo);
            eval_score = score;
            if (!same) return false;
        }
        return true;
    }

    // Both generators at one position; on return move_list[ply] holds the
    // whole list when the tree goes on from here.
    bool compare_at(bool side, int ply, bool node) {
        ++figures_.positions;
        const int16_t at = static_cast<int16_t>(ply);
        const Board board_before = board;
        const int8_t kings_before[4] = {white_king_file, white_king_rank, black_king_file, black_king_rank};
        const BoardPlanes planes = read_board_planes();
        // A ply maximum that some counts exceed and others do not.
        static constexpr int16_t START_MAX[4] = {0, 2, 20, 60};
        const int16_t start_max = START_MAX[random_.below(4)];

        // The list generator's answers.
        max_moves[ply] = start_max;
        int32_t n0 = nodes();
        generate_legal_moves(side, at);
        if (nodes() != n0 + 1) return differ("list generator node count");
        const int16_t count = move_count[ply];
        const int16_t list_max = max_moves[ply];
        Move list[MAX_MOVES + 1];
        Move captures[MAX_MOVES + 1];
        int capture_total = 0;
        bool quiet = false;
        for (int i = 1; i <= count; ++i) {
            list[i] = move_list[ply][i];
            if (list[i].order < 3) captures[++capture_total] = list[i];
            if (list[i].order == 3) quiet = true;
        }

        // What the search asks of a position, in the orders it asks: the
        // replies first (a capture's replies at a leaf are counted while the
        // ply still keeps the analysis of another position), the leaf count,
        // then its captures (a leaf's own, or the threats the node two plies
        // up looks at), the replies after them, both or neither (a leaf cut
        // off by its quiet move). Replies are never asked before the
        // captures of the same position: the list generator that answers
        // positions off the counting's ground lists them in move_list, and
        // the search reads a position's captures before anything else is
        // asked at its ply.
        const int plan = random_.below(6);
        if (plan >= 4 && !compare_replies(side, ply, count, list, start_max)) return false;

        // The counting generator, as the search calls it.
        max_moves[ply] = start_max;
        n0 = nodes();
        generate_leaf_moves(side, at);
        if (nodes() != n0 + 1) return differ("leaf node count");
        if (move_count[ply] != count)
            return differ("leaf count " + std::to_string(move_count[ply]) + " against " + std::to_string(count));
        if (max_moves[ply] != list_max) return differ("leaf max_moves");
        if (has_quiet_move[ply] != quiet) return differ("quiet flag");
        const BoardPlanes& recalled = recall_leaf_planes(at);
        if (recalled.sign != planes.sign || recalled.low0 != planes.low0 || recalled.low1 != planes.low1 ||
            recalled.low2 != planes.low2)
            return differ("leaf planes");
        if (!board_unchanged(board_before, kings_before)) return differ("board changed by the leaf count");

        if ((plan == 1 || plan == 3 || plan == 5) && !compare_captures(ply, captures, capture_total)) return false;
        if ((plan == 2 || plan == 3) && !compare_replies(side, ply, count, list, start_max)) return false;
        if (!board_unchanged(board_before, kings_before)) return differ("board changed by the reply counts");

        if (!node) return true;
        // Completing the list: the same list, not counted, max_moves left alone.
        max_moves[ply] = start_max;
        n0 = nodes();
        complete_leaf_moves(side, at);
        if (nodes() != n0) return differ("completion counted");
        if (max_moves[ply] != start_max) return differ("completion changed max_moves");
        if (move_count[ply] != count) return differ("completed count");
        for (int i = 1; i <= count; ++i)
            if (!same_move(move_list[ply][i], list[i]))
                return differ("completed list entry " + std::to_string(i) + ": " + move_text(move_list[ply][i]) +
                              " against " + move_text(list[i]));
        if (!board_unchanged(board_before, kings_before)) return differ("board changed by the completion");
        max_moves[ply] = list_max;
        return true;
    }

    bool compare_captures(int ply, const Move* captures, int total) {
        const int16_t at = static_cast<int16_t>(ply);
        const int32_t n0 = nodes();
        list_leaf_captures(at);
        list_leaf_captures(at);  // a second call changes nothing
        if (nodes() != n0) return differ("capture listing counted");
        if (capture_count[ply] != total) return differ("capture count");
        for (int i = 1; i <= total; ++i)
            if (!same_move(move_list[ply][i], captures[i]))
                return differ("capture " + std::to_string(i) + ": " + move_text(move_list[ply][i]) + " against " +
                              move_text(captures[i]));
        return true;
    }

    // count_legal_moves for every square an enemy piece holds, and for none.
    bool compare_replies(bool side, int ply, int count, const Move* list, int16_t start_max) {
        const int16_t at = static_cast<int16_t>(ply);
        const int8_t enemy_sign = side ? -1 : 1;
        for (int8_t f = 0; f <= 8; ++f) {
            for (int8_t r = 1; r <= 8; ++r) {
                if (f > 0 && board[f][r] * enemy_sign <= 0) continue;
                bool lands = false;
                for (int i = 1; i <= count; ++i)
                    if (list[i].order < 3 && list[i].to_file == f && list[i].to_rank == r) lands = true;
                max_moves[ply] = start_max;
                const int16_t before_max = start_max > count ? start_max : static_cast<int16_t>(count);
                const int32_t n0 = nodes();
                const bool reached = f == 0 ? count_legal_moves(side, at) : count_legal_moves(side, at, f, r);
                ++figures_.queries;
                if (nodes() != n0 + 1) return differ("reply count node count");
                if (move_count[ply] != count) return differ("reply count");
                if (max_moves[ply] != before_max) return differ("reply count max_moves");
                if (reached != lands)
                    return differ(std::string("recapture answer on ") + static_cast<char>(f + 96) +
                                  static_cast<char>(r + 48));
                if (f == 0) break;  // file 0 asks nothing, once
            }
        }
        return true;
    }

    static bool board_unchanged(const Board& before, const int8_t (&kings)[4]) {
        return std::memcmp(board.cells, before.cells, sizeof board.cells) == 0 && white_king_file == kings[0] &&
               white_king_rank == kings[1] && black_king_file == kings[2] && black_king_rank == kings[3];
    }
};

// Walks `positions` seeded random starts, each `depth` plies deep (one more
// where the side to move has at most 12 moves). Returns false at the first
// difference; figures count what was compared.
inline bool walk_random_starts(uint64_t seed, int positions, int depth, WalkFigures& figures,
                               std::string* failed_start = nullptr) {
    WalkRandom random{seed};
    for (int n = 0; n < positions; ++n) {
        const GameStart start = random_start(random);
        bool side = true;
        if (!set_up_game(start, side)) continue;
        generate_legal_moves(side, 1);
        const int d = move_count[1] <= 12 ? depth + 1 : depth;
        Walker walker(figures, random);
        if (!walker.walk(side, d)) {
            if (failed_start != nullptr) {
                *failed_start = "position fen " + start.fen + " moves";
                for (const std::string& m : start.moves) *failed_start += " " + m;
            }
            return false;
        }
    }
    return true;
}

}  // namespace generator_walk
