// The opponent's moves: decoding a line, the promotion letter, applying a
// legal move to the game, and the answer to everything else. The first tests
// call apply_opponent_move in the process; the last ones drive the engine binary in
// force mode.

#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "game/game.h"
#include "platform/console.h"
#include "support/engine_test.h"
#include "xboard/input_line.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sends one line to apply_opponent_move and returns what it printed.
std::string play(const std::string& line) {
    std::string output;
    console_use_strings("", &output);
    input_line = line;
    apply_opponent_move();
    console_use_stdio();
    return output;
}

// The whole game state a move may change.
struct GameState {
    int8_t cells[sizeof board.cells];
    int8_t kings[4];
    bool flags[6];
    int8_t ep;
    int16_t clock, ply;
    bool white;
    BoardImage newest, second;
    std::string line;
    GameState() {
        std::memcpy(cells, board.cells, sizeof cells);
        kings[0] = white_king_file;
        kings[1] = white_king_rank;
        kings[2] = black_king_file;
        kings[3] = black_king_rank;
        const bool f[6] = {white_king_moved, black_king_moved, a1_rook_moved,
                           h1_rook_moved,    a8_rook_moved,    h8_rook_moved};
        std::memcpy(flags, f, sizeof flags);
        ep = ep_file[1];
        clock = halfmove_clock;
        ply = game_ply;
        white = white_to_move;
        newest = opponent_history[1];
        second = opponent_history[2];
        line = game_line;
    }
    bool operator==(const GameState& o) const {
        return std::memcmp(cells, o.cells, sizeof cells) == 0 &&
               std::memcmp(kings, o.kings, sizeof kings) == 0 &&
               std::memcmp(flags, o.flags, sizeof flags) == 0 && ep == o.ep && clock == o.clock &&
               ply == o.ply && white == o.white && newest == o.newest && second == o.second &&
               line == o.line;
    }
};

}  // namespace

class PlayerMoveTest : public EngineTest {};

TEST_F(PlayerMoveTest, LinesThatAreNoLegalMoveChangeNothing) {
    const std::string long_line(255, 'z');
    const std::string lines[] = {"e2e5", "E2E4", "O-O", "", "e", "e2e", "e7e5", "e1e2",
                                 "i2i4", "e2-e4", "\xff\xff\xff\xff", "e0e1", "a9a1", long_line};
    for (const std::string& line : lines) {
        set_position(START);
        const GameState before;
        EXPECT_EQ(play(line), ("Illegal move: " + line).substr(0, 255) + "\n") << line;
        EXPECT_TRUE(GameState() == before) << line;
    }
}

TEST_F(PlayerMoveTest, OnlyTheFirstFourCharactersNameTheSquares) {
    for (const std::string line : {"e2e4", "e2e4 ", "e2e4xyz", "e2e4q", "e2e4n"}) {
        set_position(START);
        EXPECT_EQ(play(line), "") << line;
        EXPECT_EQ(board[5][4], PAWN) << line;
        EXPECT_EQ(board[5][2], EMPTY) << line;
        EXPECT_EQ(game_line, "e2e4") << line;
        game_line.clear();
    }
}

TEST_F(PlayerMoveTest, ALegalMoveIsAppliedToTheGame) {
    set_position(START);
    halfmove_clock = 7;
    const BoardImage start_image = board_image();
    opponent_history[1] = start_image;
    EXPECT_EQ(play("e2e4"), "");
    EXPECT_FALSE(white_to_move);
    EXPECT_EQ(game_ply, 1);
    EXPECT_EQ(halfmove_clock, 0);  // a pawn move
    EXPECT_EQ(ep_file[1], 5);
    EXPECT_EQ(opponent_history[1], board_image());
    EXPECT_EQ(opponent_history[2], start_image);
    EXPECT_EQ(game_line, "e2e4");

    EXPECT_EQ(play("g8f6"), "");  // Black's move in its turn
    EXPECT_TRUE(white_to_move);
    EXPECT_EQ(game_ply, 2);
    EXPECT_EQ(halfmove_clock, 1);
    EXPECT_EQ(ep_file[1], 100);
    EXPECT_EQ(board[6][6], -KNIGHT);
    EXPECT_EQ(game_line, "e2e4g8f6");
    EXPECT_FALSE(black_king_moved || h8_rook_moved);

    EXPECT_EQ(play("e4e5"), "");
    EXPECT_EQ(ep_file[1], 100);  // one square only
    EXPECT_EQ(play("f6e4"), "");
    EXPECT_EQ(play("d2d3"), "");
    EXPECT_EQ(play("e4f2"), "");  // a capture
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(play("e1f2"), "");  // the king takes back
    EXPECT_TRUE(white_king_moved);
    EXPECT_EQ(white_king_file, 6);
    EXPECT_EQ(white_king_rank, 2);
    EXPECT_EQ(board[6][2], KING);
    EXPECT_EQ(game_line, "e2e4g8f6e4e5f6e4d2d3e4f2e1f2");
}

TEST_F(PlayerMoveTest, PromotionLetter) {
    const struct {
        const char* line;
        int8_t piece;
    } cases[] = {
        {"e7e8n", KNIGHT}, {"e7e8N", KNIGHT}, {"e7e8r", ROOK},   {"e7e8R", ROOK},
        {"e7e8b", BISHOP}, {"e7e8B", BISHOP}, {"e7e8q", QUEEN},  {"e7e8Q", QUEEN},
        {"e7e8", QUEEN},   {"e7e8x", QUEEN},  {"e7e8=N", QUEEN}, {"e7e8 ", QUEEN},
    };
    for (const auto& c : cases) {
        set_position("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
        EXPECT_EQ(play(c.line), "") << c.line;
        EXPECT_EQ(board[5][8], c.piece) << c.line;
        EXPECT_EQ(board[5][7], EMPTY) << c.line;
        EXPECT_EQ(game_line, "e7e8") << c.line;
        game_line.clear();
    }
    // Black, and a promotion that captures.
    set_position("4k3/8/8/8/8/8/4p3/K4R2 b - - 0 1");
    EXPECT_EQ(play("e2f1n"), "");
    EXPECT_EQ(board[6][1], -KNIGHT);
    EXPECT_EQ(halfmove_clock, 0);
    set_position("4k3/8/8/8/8/8/4p3/K7 b - - 0 1");
    EXPECT_EQ(play("e2e1"), "");
    EXPECT_EQ(board[5][1], -QUEEN);
}

TEST_F(PlayerMoveTest, CastlingMovesTheRookAndEndsTheRights) {
    const struct {
        const char* fen;
        const char* line;
        int king_file, king_rank, rook_from, rook_to;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 7, 1, 8, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 3, 1, 1, 4},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 7, 8, 8, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 3, 8, 1, 4},
    };
    for (const auto& c : cases) {
        set_position(c.fen);
        const int8_t sign = c.king_rank == 1 ? 1 : -1;
        EXPECT_EQ(play(c.line), "") << c.line;
        EXPECT_EQ(board[c.king_file][c.king_rank], sign * KING) << c.line;
        EXPECT_EQ(board[c.rook_to][c.king_rank], sign * ROOK) << c.line;
        EXPECT_EQ(board[c.rook_from][c.king_rank], EMPTY) << c.line;
        EXPECT_EQ(board[5][c.king_rank], EMPTY) << c.line;
        EXPECT_EQ(sign > 0 ? white_king_file : black_king_file, c.king_file) << c.line;
        EXPECT_TRUE(sign > 0 ? white_king_moved : black_king_moved) << c.line;
        EXPECT_EQ(halfmove_clock, 1) << c.line;
    }
    // Moves from and onto the corners: each ends that corner's castling.
    const struct {
        const char* fen;
        const char* line;
        bool* flag;
    } corners[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", &a1_rook_moved},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", &h1_rook_moved},
        {"r3k2r/8/6N1/8/8/8/8/4K3 w kq - 0 1", "g6h8", &h8_rook_moved},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", &a8_rook_moved},
    };
    for (const auto& c : corners) {
        set_position(c.fen);
        EXPECT_EQ(play(c.line), "") << c.line;
        EXPECT_TRUE(*c.flag) << c.line;
    }
    // The knight's capture on h8 ended Black's short castling for good: even
    // with a rook back on h8 it is not generated.
    set_position("r3k2r/8/6N1/8/8/8/8/4K3 w kq - 0 1");
    EXPECT_EQ(play("g6h8"), "");
    EXPECT_TRUE(h8_rook_moved && !a8_rook_moved);
    board[8][8] = -ROOK;
    EXPECT_EQ(play("e8g8"), "Illegal move: e8g8\n");
    EXPECT_EQ(play("e8c8"), "");
}

TEST_F(PlayerMoveTest, EnPassantRemovesThePawn) {
    set_position("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(play("d7d5"), "");
    EXPECT_EQ(ep_file[1], 4);
    halfmove_clock = 5;
    EXPECT_EQ(play("e5d6"), "");
    EXPECT_EQ(board[4][6], PAWN);
    EXPECT_EQ(board[4][5], EMPTY);
    EXPECT_EQ(board[5][5], EMPTY);
    EXPECT_EQ(halfmove_clock, 0);
    // Black takes en passant too; one move later the chance is gone.
    set_position("4k3/8/8/8/3p4/8/2P1P3/4K3 w - - 0 1");
    EXPECT_EQ(play("c2c4"), "");
    EXPECT_EQ(play("e8e7"), "");
    EXPECT_EQ(play("e2e4"), "");
    EXPECT_EQ(play("d4c3"), "Illegal move: d4c3\n");
    EXPECT_EQ(play("d4e3"), "");
    EXPECT_EQ(board[5][4], EMPTY);
    EXPECT_EQ(board[5][3], -PAWN);
}

TEST_F(PlayerMoveTest, GameLineStopsAt252Characters) {
    set_position(START);
    game_line = std::string(244, 'x');
    for (const char* line : {"g1f3", "g8f6", "f3g1", "f6g8"}) EXPECT_EQ(play(line), "") << line;
    EXPECT_EQ(game_line, std::string(244, 'x') + "g1f3g8f6");
    EXPECT_EQ(game_line.size(), 252u);
    // The moves are still applied: the knights went out and came back.
    EXPECT_EQ(board[7][1], KNIGHT);
    EXPECT_EQ(board[7][8], -KNIGHT);
    EXPECT_EQ(game_ply, 4);
    EXPECT_EQ(halfmove_clock, 4);
}

TEST_F(PlayerMoveTest, ASideWithoutMovesRefusesEveryLine) {
    // Mated, and stalemated.
    for (const char* fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                            "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        set_position(fen);
        const GameState before;
        for (const char* line : {"e1f2", "h2h4", "d2d4", "h8g8", "h8h7", "a1a1"})
            EXPECT_EQ(play(line), std::string("Illegal move: ") + line + "\n") << fen;
        EXPECT_TRUE(GameState() == before) << fen;
    }
}

// "white" can hand the move to a side whose opponent stands in check; taking
// the king is still no move of a game.
TEST_F(PlayerMoveTest, ACapturedKingIsRefused) {
    set_position("rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 3");
    const GameState before;
    EXPECT_EQ(play("h5e8"), "Illegal move: h5e8\n");
    EXPECT_TRUE(GameState() == before);
    EXPECT_EQ(play("h5g6"), "");
}

// Through the engine binary: in force mode the lines are the moves of both
// sides, and only a refused line prints anything.
TEST_F(PlayerMoveTest, ForceModeThroughTheBinary) {
    struct Script {
        const char* label;
        std::string input;
        std::string output;
    };
    const Script scripts[] = {
        {"start position",
         "force\ne2e5\nE2E4\nO-O\n\ne2e\ne2e4xyz\ne7e5\ne7e5\ng1f3 \nb8c6\n",
         "Illegal move: e2e5\nIllegal move: E2E4\nIllegal move: O-O\nIllegal move: \n"
         "Illegal move: e2e\nIllegal move: e7e5\n"},
        {"castling",
         "force\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\nf8c5\nO-O\ne1g1\ng8f6\nf1e1\ne8g8\ng1h1\nf8e8\n",
         "Illegal move: O-O\n"},
        {"en passant",
         "force\ne2e4\na7a6\ne4e5\nd7d5\ne5d6\nc7d6\na2a3\nd6d5\n", ""},
        {"en passant only at once",
         "force\ne2e4\na7a6\ne4e5\nd7d5\na2a3\nb7b6\ne5d6\n", "Illegal move: e5d6\n"},
        {"knight takes on h8",
         "force\ng1f3\ng8f6\nf3g5\ng7g6\ng5f7\nf8g7\nf7h8\ne8g8\ne8f8\n",
         "Illegal move: e8g8\n"},
        {"fool's mate",
         "force\nf2f3\ne7e5\ng2g4\nd8h4\ne1f2\ng4g5\na2a3\nh4e1\n",
         "Illegal move: e1f2\nIllegal move: g4g5\nIllegal move: a2a3\nIllegal move: h4e1\n"},
    };
    for (const Script& s : scripts) EXPECT_EQ(run_engine(s.input + "quit\n"), s.output) << s.label;

    // Promotion on g8 (empty since the knight left), with each kind of
    // letter; the next move shows which piece stands there.
    const std::string to_g7 = "force\nh2h4\ng7g5\nh4g5\ng8f6\ng5g6\ne7e6\ng6g7\nd7d6\n";
    const struct {
        const char* line;
        const char* refused;   // impossible for the new piece
        const char* accepted;  // a move only that piece (or a queen) can make
    } promotions[] = {
        {"g7g8n", "g8g3", "g8h6"}, {"g7g8N", "g8g3", "g8h6"}, {"g7g8", "g8h6", "g8g3"},
        {"g7g8x", "g8h6", "g8g3"}, {"g7g8=N", "g8h6", "g8g3"}, {"g7g8r", "g8h7", "g8g3"},
        {"g7g8b", "g8g3", "g8h7"},
    };
    for (const auto& p : promotions) {
        const std::string input = to_g7 + p.line + "\na7a6\n" + p.refused + "\n" + p.accepted + "\nquit\n";
        EXPECT_EQ(run_engine(input), std::string("Illegal move: ") + p.refused + "\n") << p.line;
    }
}
