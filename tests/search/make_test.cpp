// The line-move code: a king's two-file step is a castle only from the
// king's home square, and unmaking restores the board.

#include "search/make.h"

#include <string>

#include "search/search_support.h"
#include "support/engine_test.h"

namespace {

using MakeTest = EngineTest;

TEST_F(MakeTest, TwoFileKingStepCastlesOnlyFromTheHomeSquare) {
    const struct {
        const char* fen;
        const char* move;
        const char* after;  // the board after the move
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "4k3/8/8/8/8/8/8/R4RK1 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "4k3/8/8/8/8/8/8/2KR3R b - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", "r4rk1/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/4K3 w - - 0 1"},
        // Not from the home square: no rook moves.
        {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", "d1f1", "4k3/8/8/8/8/8/8/R4K1R b - - 0 1"},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", "4k3/8/8/8/8/8/8/R4RK1 b - - 0 1"},
        {"r2k3r/8/8/8/8/8/8/4K3 b - - 0 1", "d8b8", "rk5r/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/4K2R/8 w - - 0 1", "e2g2", "4k3/8/8/8/8/8/6KR/8 b - - 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        set_position(c.after);
        const BoardSnapshot expected;
        set_position(c.fen);
        const BoardSnapshot before;
        const Move m = search_test::move_from_text(c.move);
        const search_detail::UndoInfo undo = search_detail::make_line_move(m, 1, 0);
        EXPECT_TRUE(BoardSnapshot() == expected);
        search_detail::unmake_line_move(m, undo);
        EXPECT_TRUE(BoardSnapshot() == before);
    }
}

}  // namespace
