// The full search's position bookkeeping: keys, rights, make and unmake.

#include "full_search/tree.h"

#include <array>

#include "board/movegen.h"
#include "board/position.h"

namespace full_search {

// Two slots past MAX_TREE_PLY, so a make at ply MAX_TREE_PLY still has tree[ply + 1]; makes write
// only the next slot, so unmaking restores no tree state.
TreeState tree[MAX_TREE_PLY + 2];
bool root_side;

namespace {

// The generator's slot that the full search borrows: its list is copied out
// at once, so one slot serves every ply of the tree.
constexpr int16_t GENERATION_SLOT = MAX_PLY;

// Fixed keys from a splitmix64 sequence: the same in every run, so that node
// counts repeat.
struct Keys {
    uint64_t piece[13][64];  // [code + 6][(rank - 1) * 8 + file - 1]
    uint64_t black_to_move;
    uint64_t castling[16];
    uint64_t ep[9];  // file 1..8; entry 0 for none
};

// One splitmix64 step: adds a fixed increment to the state and mixes the sum; constexpr, so
// make_keys runs at compile time.
constexpr uint64_t next_key(uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Draws piece, side, castling and ep keys in a fixed order; zeroing castling[0] and ep[0] makes
// table_key add nothing when no right or ep file is held.
constexpr Keys make_keys() {
    Keys k{};
    uint64_t state = 0x726f6f6b65727921ULL;
    for (auto& row : k.piece)
        for (auto& key : row) key = next_key(state);
    for (int i = 0; i < 64; ++i) k.piece[6][i] = 0;  // an empty square adds nothing
    k.black_to_move = next_key(state);
    for (auto& key : k.castling) key = next_key(state);
    k.castling[0] = 0;
    for (auto& key : k.ep) key = next_key(state);
    k.ep[0] = 0;
    return k;
}
constexpr Keys KEYS = make_keys();

// code + 6 maps the codes to rows 0..12, and squares run rank by rank: file 5 rank 1 gives index
// 4.
inline uint64_t piece_key(int8_t code, int file, int rank) {
    return KEYS.piece[code + 6][(rank - 1) * 8 + file - 1];
}

// The rights lost when a move leaves or lands on a square.
inline uint8_t rights_lost(int file, int rank) {
    if (rank == 1) {
        if (file == 5) return WHITE_SHORT | WHITE_LONG;
        if (file == 8) return WHITE_SHORT;
        if (file == 1) return WHITE_LONG;
    } else if (rank == 8) {
        if (file == 5) return BLACK_SHORT | BLACK_LONG;
        if (file == 8) return BLACK_SHORT;
        if (file == 1) return BLACK_LONG;
    }
    return 0;
}

// Keys of the game's earlier positions (from both histories).
uint64_t game_keys[2 * HISTORY_SIZE + 1];
int game_key_count = 0;

// Uses the same piece and side keys as board_key, with no castling or ep part, so game keys
// compare directly with tree keys; the image runs file by file, unlike piece_key's index.
uint64_t key_of_image(const BoardImage& image, bool white_to_move_there) {
    uint64_t key = white_to_move_there ? 0 : KEYS.black_to_move;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank) {
            const int8_t code = static_cast<int8_t>(image[(file - 1) * 8 + rank - 1] - 75);
            if (code != EMPTY) key ^= piece_key(code, file, rank);
        }
    return key;
}

}  // namespace

uint64_t table_key(int ply) {
    const TreeState& s = tree[ply];
    return s.board_key ^ KEYS.castling[s.castling] ^ KEYS.ep[s.ep_file >= 1 && s.ep_file <= 8 ? s.ep_file : 0];
}

void set_up_tree(bool side) {
    root_side = side;
    TreeState& s = tree[0];
    s.board_key = side ? 0 : KEYS.black_to_move;
    for (int file = 1; file <= 8; ++file)
        for (int rank = 1; rank <= 8; ++rank)
            if (board[file][rank] != EMPTY) s.board_key ^= piece_key(board[file][rank], file, rank);
    s.castling = 0;
    // A right counts only when the king and that rook stand on their home squares and the game's
    // flags say neither has moved.
    if (board[5][1] == KING && !white_king_moved) {
        if (board[8][1] == ROOK && !h1_rook_moved) s.castling |= WHITE_SHORT;
        if (board[1][1] == ROOK && !a1_rook_moved) s.castling |= WHITE_LONG;
    }
    if (board[5][8] == -KING && !black_king_moved) {
        if (board[8][8] == -ROOK && !h8_rook_moved) s.castling |= BLACK_SHORT;
        if (board[1][8] == -ROOK && !a8_rook_moved) s.castling |= BLACK_LONG;
    }
    s.ep_file = ep_file[1];
    s.fifty = halfmove_clock;

    // The histories hold images after the engine's moves (the other side to
    // move) and after the opponent's (the engine's side to move).
    const BoardImage filler = filler_image();
    game_key_count = 0;
    for (int j = 1; j <= HISTORY_SIZE; ++j) {
        // game_keys fills from index 1 and skips filler slots.
        if (history[j] != filler) game_keys[++game_key_count] = key_of_image(history[j], !side);
        if (opponent_history[j] != filler) game_keys[++game_key_count] = key_of_image(opponent_history[j], side);
    }
}

int generate_tree_moves(bool side, int ply, Move* list) {
    // The generator reads the ep file from its own slot, so the tree's file is copied there first.
    ep_file[GENERATION_SLOT] = tree[ply].ep_file;
    generate_legal_moves(side, GENERATION_SLOT);
    const int n = move_count[GENERATION_SLOT];
    if (n < 1) return n;
    const uint8_t rights = tree[ply].castling;
    const Move* source = move_list[GENERATION_SLOT];
    int kept = 0;
    for (int i = 1; i <= n; ++i) {
        const Move& m = source[i];
        // A king moving from file 5 to file 7 or 3 along its rank is a castle: short for file 7,
        // long for file 3.
        if (m.from_file == 5 && (m.to_file == 7 || m.to_file == 3) && m.from_rank == m.to_rank) {
            const int8_t moving = board[5][m.from_rank];
            if (moving == KING || moving == -KING) {
                const uint8_t needed = moving == KING ? (m.to_file == 7 ? WHITE_SHORT : WHITE_LONG)
                                                      : (m.to_file == 7 ? BLACK_SHORT : BLACK_LONG);
                if ((rights & needed) == 0) continue;  // a right lost inside the tree
            }
        }
        list[++kept] = m;
    }
    // The only legal moves were castles the rights do not allow.
    if (kept == 0) return king_attacked(side) ? -1 : -2;
    return kept;
}

int8_t captured_piece(const Move& m) {
    const int8_t target = board[m.to_file][m.to_rank];
    if (target != EMPTY) return target;
    const int8_t moving = board[m.from_file][m.from_rank];
    // A pawn moving diagonally onto an empty square takes en passant, so the captured piece is the
    // opposing pawn, -moving.
    if ((moving == PAWN || moving == -PAWN) && m.from_file != m.to_file) return static_cast<int8_t>(-moving);
    return EMPTY;
}

bool is_promotion(const Move& m) {
    const int8_t moving = board[m.from_file][m.from_rank];
    // Only the mover's last rank is checked; make_tree_move always places a queen.
    return (moving == PAWN && m.to_rank == 8) || (moving == -PAWN && m.to_rank == 1);
}

TreeUndo make_tree_move(const Move& m, int ply) {
    const int8_t ff = m.from_file, fr = m.from_rank, tf = m.to_file, tr = m.to_rank;
    const TreeState& s = tree[ply];
    TreeState& n = tree[ply + 1];
    const int8_t moving = board[ff][fr];
    // Read before the board changes; for en passant it is EMPTY, and the taken pawn is removed
    // separately.
    const int8_t captured = board[tf][tr];
    // Flips the side and removes the mover from its origin; the mover, or its queen, is added at
    // the target below.
    uint64_t key = s.board_key ^ KEYS.black_to_move ^ piece_key(moving, ff, fr);
    if (captured != EMPTY) key ^= piece_key(captured, tf, tr);
    const bool pawn = moving == PAWN || moving == -PAWN;
    // The pawn taken en passant stands on the target file and the origin rank, at (tf, fr).
    if (pawn && captured == EMPTY && tf != ff) {
        key ^= piece_key(board[tf][fr], tf, fr);
        board[tf][fr] = EMPTY;
    }
    int8_t placed = moving;
    if (moving == PAWN && tr == 8) placed = QUEEN;
    if (moving == -PAWN && tr == 1) placed = -QUEEN;
    key ^= piece_key(placed, tf, tr);
    board[ff][fr] = EMPTY;
    board[tf][tr] = placed;

    if (moving == KING || moving == -KING) {
        const int8_t rook = moving == KING ? ROOK : -ROOK;
        // The rook goes from file 8 to file 6 on a short castle and from file 1 to file 4 on a
        // long one, and its key moves with it.
        if (ff == 5 && (fr == 1 || fr == 8) && tf == 7) {
            board[8][fr] = EMPTY;
            board[6][fr] = rook;
            key ^= piece_key(rook, 8, fr) ^ piece_key(rook, 6, fr);
        } else if (ff == 5 && (fr == 1 || fr == 8) && tf == 3) {
            board[1][fr] = EMPTY;
            board[4][fr] = rook;
            key ^= piece_key(rook, 1, fr) ^ piece_key(rook, 4, fr);
        }
        if (moving == KING) {
            white_king_file = tf;
            white_king_rank = tr;
        } else {
            black_king_file = tf;
            black_king_rank = tr;
        }
    }
    n.board_key = key;
    // Both squares count, so capturing an unmoved rook on its corner also removes the opponent's
    // right.
    n.castling = static_cast<uint8_t>(s.castling & ~(rights_lost(ff, fr) | rights_lost(tf, tr)));
    // Only a two-square pawn advance sets an ep file: the origin file, which equals the target
    // file.
    n.ep_file = pawn && (tr - fr == 2 || fr - tr == 2) ? ff : 100;
    // Captures and pawn moves reset the counter that bounds the repetition search.
    n.fifty = pawn || captured != EMPTY ? 0 : static_cast<int16_t>(s.fifty + 1);
    return TreeUndo{moving, captured};
}

// Needs the board as make_tree_move left it; restoring u.moving at the origin also undoes a
// promotion, and because u.captured is EMPTY after en passant, the pawn is put back at (tf, fr)
// separately.
void unmake_tree_move(const Move& m, const TreeUndo& u) {
    const int8_t ff = m.from_file, fr = m.from_rank, tf = m.to_file, tr = m.to_rank;
    board[ff][fr] = u.moving;
    board[tf][tr] = u.captured;
    if ((u.moving == PAWN || u.moving == -PAWN) && u.captured == EMPTY && tf != ff)
        board[tf][fr] = static_cast<int8_t>(-u.moving);
    if (u.moving == KING || u.moving == -KING) {
        const int8_t rook = u.moving == KING ? ROOK : -ROOK;
        if (ff == 5 && (fr == 1 || fr == 8) && tf == 7) {
            board[8][fr] = rook;
            board[6][fr] = EMPTY;
        } else if (ff == 5 && (fr == 1 || fr == 8) && tf == 3) {
            board[1][fr] = rook;
            board[4][fr] = EMPTY;
        }
        if (u.moving == KING) {
            white_king_file = ff;
            white_king_rank = fr;
        } else {
            black_king_file = ff;
            black_king_rank = fr;
        }
    }
}

// Changes no square; only tree[ply + 1] is written, with the side flipped, no ep file and the
// counter advanced.
void make_null_move(int ply) {
    const TreeState& s = tree[ply];
    TreeState& n = tree[ply + 1];
    n.board_key = s.board_key ^ KEYS.black_to_move;
    n.castling = s.castling;
    n.ep_file = 100;
    n.fifty = static_cast<int16_t>(s.fifty + 1);
}

// Steps back two plies at a time, to positions with the same side to move, no further than the
// counter allows. Example: at ply 6 with fifty 3, only ply 4 is checked, and since 3 < 6 the
// game's keys are skipped, because the tree made a capture or pawn move.
bool repeats_earlier_position(int ply) {
    const uint64_t key = tree[ply].board_key;
    const int fifty = tree[ply].fifty;
    // Only positions since the last capture or pawn move can come again.
    for (int p = ply - 2; p >= 0 && ply - p <= fifty; p -= 2)
        if (tree[p].board_key == key) return true;
    if (fifty < ply) return false;
    for (int j = 1; j <= game_key_count; ++j)
        if (game_keys[j] == key) return true;
    return false;
}

}  // namespace full_search
