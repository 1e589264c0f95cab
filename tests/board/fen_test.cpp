/*
 * Tests the FEN checks and the FEN setter. fen_error returns a message naming the field at fault,
 * or empty text for a playable position. set_position_from_fen sets up the board, side to move,
 * counters and en passant file. The tests also check that fen_error leaves the game already on the
 * board untouched. They check that the setter still accepts positions the check refuses, failing
 * only on two of the cases shown.
 */
#include "board/fen.h"

#include "board/position.h"
#include "support/engine_test.h"

namespace {

using FenTest = EngineTest;

// Each bad FEN is paired with the exact message expected, so a change in wording fails here as
// well as a change in what is refused.
TEST_F(FenTest, RefusesEachKindOfBadFenNamingTheField) {
    struct Case {
        const char* fen;
        const char* error;
    };
    // The table has some telling cases. "44" on rank 5 adds up to eight squares and passes, so the
    // error falls on rank 1 with its seven squares. "9" is refused as an unknown letter rather
    // than a count. Ten queens and three pawns are refused, while nine queens and no pawns pass in
    // the second test. Kings standing next to each other count as a check on the side not to move.
    // A number too long to quote is cut to sixteen digits and "...".
    const Case cases[] = {
        // Fields.
        {"", "missing field: board"},
        {"  \t ", "missing field: board"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "missing field: side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "missing field: en passant"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", "missing field: fullmove number"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves",
         "extra field: 'moves'"},
        // Board.
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "board: 7 ranks instead of 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "board: more than 8 ranks"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "board: rank 7 has 7 squares"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "board: unknown letter '9'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",
         "board: rank 1 has more than 8 squares"},
        {"rnbqkbnr/pppppppp/8/44/8/8/PPPPPPPP/RNBQKBN w Qkq - 0 1", "board: rank 1 has 7 squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNx w KQkq - 0 1", "board: unknown letter 'x'"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "board: no white king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "board: 2 white kings"},
        {"8/8/8/8/8/8/8/3K4 w - - 0 1", "board: no black king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "board: white pawn on a8"},
        {"4k3/8/8/8/8/8/8/4K2p b - - 0 1", "board: black pawn on h1"},
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "board: more than 8 white pawns"},
        {"QQQQk3/QQQQ4/QQ6/8/8/8/PPP5/4K3 w - - 0 1",
         "board: more white pieces than promotions allow"},
        // Side to move, and the king that would be captured.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
         "side to move: 'x' is neither w nor b"},
        {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", "side to move: the white king is in check with Black to move"},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "side to move: the black king is in check with White to move"},
        {"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "side to move: the black king is in check with White to move"},
        {"4k3/8/8/8/8/8/4p3/3K4 b - - 0 1", "side to move: the white king is in check with Black to move"},
        {"4k3/8/8/8/B7/8/8/4K3 w - - 0 1", "side to move: the black king is in check with White to move"},
        {"4k3/8/5N2/8/8/8/8/4K3 w - - 0 1", "side to move: the black king is in check with White to move"},
        {"8/8/8/8/8/8/3k4/4K3 b - - 0 1", "side to move: the white king is in check with Black to move"},
        // Castling.
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", "castling: K without a king on e1 and a rook on h1"},
        {"r3k2r/8/8/8/8/8/8/R2K3R w Q - 0 1", "castling: Q without a king on e1 and a rook on a1"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R b q - 0 1", "castling: q without a king on e8 and a rook on a8"},
        {"r3k2R/8/8/8/8/8/8/R3K2R b k - 0 1", "castling: k without a king on e8 and a rook on h8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", "castling: K twice"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQx - 0 1", "castling: unknown letter 'x'"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w -- - 0 1", "castling: unknown letter '-'"},
        // En passant.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "en passant: d3 is not on rank 6 with White to move"},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", "en passant: d6 is not on rank 3 with Black to move"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "en passant: no black pawn on d5"},
        {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", "en passant: no black pawn on d5"},
        {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6 0 1", "en passant: d7 is occupied"},
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", "en passant: d6 is occupied"},
        {"4k3/8/8/8/3Pp3/8/3N4/4K3 b - d3 0 1", "en passant: d2 is occupied"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", "en passant: 'd9' is not a square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d66 0 1", "en passant: 'd66' is not a square"},
        // Counters.
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "halfmove clock: '-1' is not a number from 0 to 150"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 151 1", "halfmove clock: '151' is not a number from 0 to 150"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "halfmove clock: 'x' is not a number from 0 to 150"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "fullmove number: '0' is not a number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 10000",
         "fullmove number: '10000' is not a number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999",
         "fullmove number: '9999999999999999...' is not a number from 1 to 9999"},
    };
    // Streaming the FEN names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(fen_error(c.fen), c.error) << c.fen;
}

// Each playable FEN must pass the check and then be set up, with the side, counters and en passant
// file read back.
TEST_F(FenTest, AcceptsPlayablePositionsAndSetsThemUp) {
    struct Case {
        const char* fen;
        bool white_to_move;
        // game_ply is twice the fullmove number less one, plus one with Black to move. For
        // example, "w ... 7 12" gives 2 × 11 = 22, "b ... 0 1" gives 1, and "w ... 0 60" gives
        // 118.
        int16_t halfmove_clock, game_ply;
        // The file of the en passant square, a as 1, so e3 gives 5 and f6 gives 6. With "-" the
        // setter leaves 100.
        int8_t ep_file;
    };
    // The four-field case takes the counters 0 and 1. A mated or stalemated side to move is
    // accepted, since the engine must still answer it.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 0, 0, 100},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", false, 0, 1, 5},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", true, 0, 4, 6},
        // Four fields: counters 0 and 1; tabs and runs of blanks separate fields.
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", false, 0, 1, 100},
        {" r3k2r/8/8/8/8/8/8/R3K2R\tw  Kq - 7\t12 ", true, 7, 22, 100},
        // Mated and stalemated sides to move are positions to answer.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, 0, 1, 100},
        {"k7/1R6/2K5/8/8/8/8/8 w - - 0 60", true, 0, 118, 100},
        {"8/8/8/8/8/8/8/K6k w - - 150 9999", true, 150, 19996, 100},
        // Pieces that would give check if nothing stood between.
        {"4k3/3pp3/8/8/B7/8/8/4R1K1 w - - 0 1", true, 0, 0, 100},
        // Eight promoted queens, no pawns.
        {"QQQQk3/QQQQ4/Q7/8/8/8/8/4K3 b - - 0 1", false, 0, 1, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fen_error(c.fen), "") << c.fen;
        // Starting from the opposite side proves the setter writes the flag rather than leaving
        // it.
        bool white_to_move = !c.white_to_move;
        ASSERT_TRUE(set_position_from_fen(c.fen, white_to_move)) << c.fen;
        EXPECT_EQ(white_to_move, c.white_to_move) << c.fen;
        EXPECT_EQ(halfmove_clock, c.halfmove_clock) << c.fen;
        EXPECT_EQ(game_ply, c.game_ply) << c.fen;
        // The setter's en passant file is read at index 1 of ep_file.
        EXPECT_EQ(ep_file[1], c.ep_file) << c.fen;
    }
}

// Checking a FEN, whether it fails or passes, must not disturb the position set up before it.
TEST_F(FenTest, CheckLeavesThePositionAlone) {
    set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 20");
    const BoardImage before = board_image();
    EXPECT_NE(fen_error("4k3/8/8/8/8/8/8/4K3 w - - 0 0"), "");
    EXPECT_EQ(fen_error("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "");
    EXPECT_EQ(board_image(), before);
    // Fullmove 20 with White to move gives 2 × 19 = 38. The halfmove clock keeps the 3 set up.
    EXPECT_EQ(game_ply, 38);
    EXPECT_EQ(halfmove_clock, 3);
}

// Tests and tools set up positions that the strict check refuses.
TEST_F(FenTest, SetterStaysLenient) {
    // The setter takes a side in check, castling rights without their pieces, an en passant square
    // on the wrong rank and a halfmove clock of 900. Fullmove 0 gives game_ply 0, as fullmove 1
    // would.
    bool white_to_move = false;
    EXPECT_TRUE(set_position_from_fen("4k3/4R3/8/8/8/8/8/4K3 w KQ e3 900 0", white_to_move));
    EXPECT_TRUE(white_to_move);
    EXPECT_EQ(halfmove_clock, 900);
    EXPECT_EQ(game_ply, 0);
    // Two white kings, or a side to move that is neither w nor b, still make the setter fail.
    EXPECT_FALSE(set_position_from_fen("4k3/8/8/8/8/8/8/3KK3 w - - 0 1", white_to_move));
    EXPECT_FALSE(set_position_from_fen("4k3/8/8/8/8/8/8/4K3 - - - 0 1", white_to_move));
}

}  // namespace
