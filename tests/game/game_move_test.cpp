// Applying a move to the game: a king's two-file step brings the rook round
// only from the king's home square.

#include <string>

#include "game/game.h"
#include "search/search_support.h"
#include "support/engine_test.h"

namespace {

using GameMoveTest = EngineTest;

TEST_F(GameMoveTest, TwoFileKingStepCastlesOnlyFromTheHomeSquare) {
    const struct {
        const char* fen;
        const char* move;
        const char* after;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
        // Not from the home square (no legal move; the guard alone): no rook moves.
        {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", "d1f1", "4k3/8/8/8/8/8/8/R4K1R b - - 1 1"},
        {"r2k3r/8/8/8/8/8/8/4K3 b - - 0 1", "d8b8", "rk5r/8/8/8/8/8/8/4K3 w - - 1 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        set_position(c.after);
        const BoardSnapshot expected;
        set_position(c.fen);
        apply_game_move(search_test::move_from_text(c.move), QUEEN);
        EXPECT_TRUE(BoardSnapshot() == expected);
    }
}

}  // namespace
