// The UCI commands in process: the game a position command builds (moves
// applied as game moves, histories as if the engine played the side to move
// at the end), bad input that changes nothing, options and the book.

#include "uci/uci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "game/game.h"
#include "game/level.h"
#include "game/settings.h"
#include "full_search/transposition.h"
#include "board/search_clock.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/root.h"
#include "support/engine_test.h"
#include "uci/go_limits.h"
#include "uci/search_input.h"
#include "version.h"

namespace {

class UciTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        console_use_strings("", &output);
        start_uci(1);
    }
    void TearDown() override {
        shut_down_uci();
        EngineTest::TearDown();
    }
    // The output of one line, which must not end the engine.
    std::string run(const std::string& line) {
        output.clear();
        EXPECT_TRUE(handle_uci_line(line)) << line;
        return output;
    }
    std::string output;
};

// The first move of an info line's pv, "" when it has none.
std::string first_pv_move(const std::string& line) {
    const size_t at = line.find(" pv ");
    if (at == std::string::npos) return "";
    return line.substr(at + 4, line.find(' ', at + 4) - (at + 4));
}

std::string bestmove_of(const std::string& output) {
    const size_t at = output.rfind("bestmove ");
    if (at == std::string::npos) return "";
    return output.substr(at + 9, output.find_first_of(" \n", at + 9) - (at + 9));
}

const char* const OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

int filled_entries(const BoardImage (&hist)[HISTORY_SIZE + 1]) {
    int n = 0;
    for (int i = 1; i <= HISTORY_SIZE; ++i)
        if (hist[i] != filler_image()) ++n;
    return n;
}

TEST_F(UciTest, PositionMovesAreGameMoves) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"), "");
    // Castling brought the rook round and ended White's castling.
    EXPECT_EQ(board[7][1], KING);
    EXPECT_EQ(board[6][1], ROOK);
    EXPECT_EQ(board[8][1], EMPTY);
    EXPECT_TRUE(white_king_moved);
    EXPECT_FALSE(black_king_moved);
    EXPECT_FALSE(white_to_move);
    EXPECT_FALSE(opponent_is_white == white_to_move);
    EXPECT_EQ(game_line, "e2e4e7e5g1f3b8c6f1c4g8f6e1g1");
    EXPECT_EQ(game_ply, 7);
    EXPECT_EQ(halfmove_clock, 5);
    EXPECT_EQ(white_material, 3900);
    EXPECT_EQ(black_material, 3900);
    // Black moves at the end, so Black's three moves are the engine's.
    EXPECT_EQ(filled_entries(history), 3);
    EXPECT_EQ(filled_entries(opponent_history), 4);
    EXPECT_EQ(opponent_history[1], board_image());

    // From a FEN with White to move, three moves leave Black to move: Black's
    // move is the engine's, White's two the opponent's.
    EXPECT_EQ(run("position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30 moves e5d6 e8d8 e1e2"), "");
    EXPECT_EQ(board[4][5], EMPTY);  // taken en passant
    EXPECT_EQ(board[4][6], PAWN);
    EXPECT_EQ(game_line, "e5d6e8d8e1e2");
    EXPECT_EQ(game_ply, 58 + 3);
    EXPECT_EQ(filled_entries(history), 1);
    EXPECT_EQ(filled_entries(opponent_history), 2);
    EXPECT_EQ(opponent_history[1], board_image());

    // Tabs separate the words as blanks do, "moves" included.
    EXPECT_EQ(run("position fen 4k3/8/8/3pP3/8/8/8/4K3\tw - d6 0 30\tmoves\te5d6"), "");
    EXPECT_EQ(board[4][6], PAWN);
    EXPECT_EQ(game_line, "e5d6");

    // The counters may be left out.
    EXPECT_EQ(run("position fen 4k3/8/8/8/8/8/8/4K2R w K -"), "");
    EXPECT_EQ(board[8][1], ROOK);
    EXPECT_FALSE(h1_rook_moved);
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(filled_entries(history) + filled_entries(opponent_history), 0);
}

TEST_F(UciTest, PromotionLetters) {
    const struct {
        const char* move;
        int8_t piece;
    } cases[] = {{"a7a8q", QUEEN}, {"a7a8r", ROOK}, {"a7b8b", BISHOP}, {"a7a8n", KNIGHT}, {"a7a8", QUEEN}};
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves ") + c.move), "") << c.move;
        EXPECT_EQ(board[c.move[2] - 'a' + 1][8], c.piece) << c.move;
    }
}

TEST_F(UciTest, BadInputLeavesThePreviousGame) {
    const std::string start = "position startpos moves e2e4 c7c5";
    const char* const unchanged = "; position unchanged\n";
    // FENs each wrong in one field, with a word the message must hold.
    const struct {
        const char* fen;
        const char* field;
    } fens[] = {
        {"", "board"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "missing field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", "extra field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1", "king"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on a8"},
        {"4k3/8/8/8/8/8/8/4K2R b K - 0 1 moves", ""},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "check"},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "castling"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "en passant"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 999 1", "halfmove"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "fullmove"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side"},
    };
    // Illegal moves, each named.
    const struct {
        const char* command;
        const char* move;
    } moves[] = {
        {"position startpos moves e2e5", "e2e5"},
        {"position startpos moves e2e4 e2e4", "e2e4"},
        {"position startpos moves e7e5", "e7e5"},
        {"position startpos moves e2e4q", "e2e4q"},
        {"position startpos moves 0000", "0000"},
        {"position startpos moves e1g1", "e1g1"},
        {"position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8k", "a7a8k"},
        {"position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8Q", "a7a8Q"},
        // The king has moved and come back: no castling any more.
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1f1 e8e7 f1e1 e7e8 e1g1", "e1g1"},
    };

    auto expect_unchanged = [&](const std::string& command, const std::string& expected) {
        run(start);
        const BoardImage image = board_image();
        const std::string line = game_line;
        const BoardImage newest = history[1], newest_opponent = opponent_history[1];
        EXPECT_EQ(run(command), expected) << command;
        EXPECT_EQ(board_image(), image) << command;
        EXPECT_EQ(game_line, line) << command;
        EXPECT_TRUE(white_to_move) << command;
        EXPECT_EQ(history[1], newest) << command;
        EXPECT_EQ(opponent_history[1], newest_opponent) << command;
    };
    for (const auto& f : fens) {
        const std::string fen = f.fen;
        if (std::string(f.field).empty()) {
            // Valid: "moves" with nothing after it is no fault.
            EXPECT_EQ(fen_error(fen.substr(0, fen.find(" moves"))), "") << fen;
            continue;
        }
        const std::string error = fen_error(fen);
        EXPECT_NE(error.find(f.field), std::string::npos) << fen << ": " << error;
        expect_unchanged("position fen " + fen, "info string bad FEN, " + error + unchanged);
    }
    for (const auto& m : moves)
        expect_unchanged(m.command, std::string("info string illegal move: ") + m.move + unchanged);
    expect_unchanged("position", std::string("info string position needs startpos or fen") + unchanged);
    expect_unchanged("position startpos e2e4", std::string("info string position startpos takes only moves after it") +
                                                   unchanged);
}

TEST_F(UciTest, CommandsAndOptions) {
    EXPECT_EQ(run("uci"),
              "id name rookery " + std::string(ENGINE_VERSION) + "\nid author the rookery developers\n"
              "option name OwnBook type check default true\noption name Ponder type check default false\n"
              "option name MultiPV type spin default 1 min 1 max 16\n"
              "option name Search type combo default classic var classic var full\n"
              "option name Hash type spin default 16 min 1 max 1024\noption name Threads type spin default 1 min 1 max 1\n"
              "option name Clear Hash type button\n"
              "option name UCI_LimitStrength type check default false\n"
              "option name UCI_Elo type spin default " + std::to_string(LEVEL_DEFAULT_ELO) + " min " +
                  std::to_string(LEVEL_MIN_ELO) + " max " + std::to_string(LEVEL_MAX_ELO) + "\nuciok\n");
    EXPECT_EQ(run("isready"), "readyok\n");
    EXPECT_EQ(run("  \t "), "");
    EXPECT_EQ(run("stop"), "");
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_EQ(run("debug on"), "");
    EXPECT_EQ(run("xyzzy 1 2"), "info string unknown command: xyzzy\n");
    EXPECT_EQ(run("setoption name Hashes value 16"), "info string unknown option: Hashes\n");
    EXPECT_EQ(run("setoption name ownbook value maybe"), "info string OwnBook takes true or false\n");
    EXPECT_EQ(run("setoption value true"), "info string setoption needs a name\n");
    EXPECT_EQ(run("setoption name Ponder value true"), "");
    EXPECT_EQ(run("setoption name Ponder value 1"), "info string Ponder takes true or false\n");
    EXPECT_EQ(run("setoption name MultiPV value 16"), "");
    EXPECT_EQ(multi_pv, 16);
    for (const char* bad : {"0", "17", "-1", "3x", "", "99999999999"}) {
        EXPECT_EQ(run(std::string("setoption name multipv value ") + bad),
                  "info string MultiPV takes a number from 1 to 16\n")
            << bad;
        EXPECT_EQ(multi_pv, 16) << bad;
    }
    EXPECT_EQ(run("setoption name MultiPV value 1"), "");
    // Control bytes of an echoed line are shown escaped.
    EXPECT_EQ(run(std::string("xy\x01\x1b[2J\x7f") + "z"), "info string unknown command: xy\\x01\\x1b[2J\\x7fz\n");
    EXPECT_FALSE(handle_uci_line("quit"));
}

// A level searches only with UCI_LimitStrength on, prints one line for the
// move it chose, and keeps no depth cap or line count after its turn. A
// rating out of range takes the nearest end of the range.
TEST_F(UciTest, StrengthLevels) {
    const std::string min = std::to_string(LEVEL_MIN_ELO), max = std::to_string(LEVEL_MAX_ELO);
    EXPECT_EQ(run("setoption name UCI_LimitStrength value yes"),
              "info string UCI_LimitStrength takes true or false\n");
    for (const char* bad : {"", "abc", "-100", "1500.5"})
        EXPECT_EQ(run(std::string("setoption name UCI_Elo value ") + bad),
                  "info string UCI_Elo takes a number from " + min + " to " + max + "\n")
            << bad;
    EXPECT_EQ(run("setoption name UCI_Elo value 1"), "info string UCI_Elo set to " + min + "\n");
    EXPECT_EQ(run("setoption name uci_elo value 99999"), "info string UCI_Elo set to " + max + "\n");
    EXPECT_EQ(run("setoption name UCI_Elo value " + min), "");
    EXPECT_EQ(run("setoption name OwnBook value false"), "");
    run("position startpos moves e2e4 e7e5 g1f3");
    // The rating alone changes nothing: the search prints its iterations.
    EXPECT_GT(lines_of(run("go depth 3")).size(), 3u);
    EXPECT_EQ(run("setoption name UCI_LimitStrength value true"), "");
    const std::vector<std::string> lines = lines_of(run("go depth 3"));
    ASSERT_EQ(lines.size(), 2u) << output;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("info depth [23] score cp .* pv .*"))) << lines[0];
    EXPECT_EQ(first_pv_move(lines[0]), bestmove_of(output));
    EXPECT_EQ(multi_pv, 1);
    EXPECT_EQ(max_depth, 3);
    EXPECT_EQ(run("setoption name UCI_LimitStrength value false"), "");
    EXPECT_GT(lines_of(run("go depth 3")).size(), 3u);
}

// Hash is kept for a search with a table, which hears of each new size and
// of each Clear Hash and ucinewgame through the hooks; Threads takes 1 only.
int resized_to = 0;
int clears = 0;
TEST_F(UciTest, HashAndThreads) {
    resized_to = clears = 0;
    hash_resize_hook = [] { resized_to = hash_megabytes; };
    hash_clear_hook = [] { ++clears; };
    EXPECT_EQ(hash_megabytes, 16);
    EXPECT_EQ(run("setoption name Hash value 1024"), "");
    EXPECT_EQ(resized_to, 1024);
    EXPECT_EQ(run("setoption name hash value 1"), "");
    EXPECT_EQ(resized_to, 1);
    for (const char* bad : {"0", "1025", "-16", "16MB", "", "99999999999"}) {
        EXPECT_EQ(run(std::string("setoption name Hash value ") + bad),
                  "info string Hash takes a number of megabytes from 1 to 1024\n")
            << bad;
    }
    EXPECT_EQ(hash_megabytes, 1);
    EXPECT_EQ(resized_to, 1);
    EXPECT_EQ(run("setoption name Threads value 1"), "");
    for (const char* bad : {"2", "0", ""})
        EXPECT_EQ(run(std::string("setoption name Threads value ") + bad),
                  "info string Threads takes 1: the engine searches on one thread\n")
            << bad;
    EXPECT_EQ(run("setoption name Clear Hash"), "");
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(run("ucinewgame"), "");
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(run("isready"), "readyok\n");
}

// With the full search in use, Hash is its table's size (16-byte entries,
// a power of two of them), set before or after the search is chosen.
TEST_F(UciTest, HashSizesTheFullSearchTable) {
    EXPECT_EQ(run("setoption name Hash value 2"), "");
    EXPECT_EQ(run("setoption name Search value full"), "");
    EXPECT_EQ(full_search::table_entries(), (2u << 20) / sizeof(full_search::TableEntry));
    EXPECT_EQ(run("setoption name Hash value 4"), "");
    EXPECT_EQ(full_search::table_entries(), (4u << 20) / sizeof(full_search::TableEntry));
    EXPECT_EQ(run("setoption name Clear Hash"), "");
    EXPECT_EQ(run("setoption name Search value classic"), "");
    EXPECT_EQ(full_search::table_entries(), 0u);
    EXPECT_EQ(run("setoption name Hash value 8"), "");
    EXPECT_EQ(full_search::table_entries(), 0u);
}

// A book move comes without a search; with OwnBook off, or from a FEN, the
// engine searches. The promotion letter reaches the bestmove.
TEST_F(UciTest, BookAndSearch) {
    const std::regex book_move("bestmove (e2e4|d2d4|c2c4|g1f3|f2f4|c2c3|b2b3)\n");
    run("position startpos");
    EXPECT_TRUE(std::regex_match(run("go depth 2"), book_move)) << output;
    run("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_NE(run("go depth 1").find("info depth 1 "), std::string::npos);
    run("setoption name OwnBook value false");
    run("position startpos");
    EXPECT_NE(run("go depth 1").find("info depth 1 "), std::string::npos);

    // A mate found ends the search with one line for it, not that line again.
    const std::regex times("time \\d+ (.*) nps \\d+");
    run("position fen k7/2P5/1K6/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(std::regex_replace(run("go depth 2"), times, "time T $1 nps N"),
              "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\n"
              "bestmove c7c8q\n");
    run("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(std::regex_replace(run("go mate 1"), times, "time T $1 nps N"),
              "info depth 1 score cp 200 time T nodes 10 nps N pv a1a2\n"
              "info depth 1 score mate 1 time T nodes 56 nps N pv a1a8\n"
              "bestmove a1a8\n");
}

// Every pv and the bestmove start with one of the listed legal moves; the
// illegal ones are named and left out, and with none legal every move is
// searched. A single allowed move gets the two iterations of a single legal
// move.
TEST_F(UciTest, SearchMoves) {
    const struct {
        const char* go;
        std::vector<std::string> allowed;  // empty: any legal move
        std::vector<std::string> notes;
    } cases[] = {
        {"go depth 3 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, {}},
        {"go searchmoves a2a3 e2e5 f1b5 depth 3", {"a2a3", "f1b5"},
         {"info string searchmoves: e2e5 is not a legal move; left out"}},
        {"go depth 2 searchmoves e2e5 e1g1 xyz", {},
         {"info string searchmoves: e2e5 is not a legal move; left out",
          "info string searchmoves: e1g1 is not a legal move; left out",
          "info string searchmoves: xyz is not a legal move; left out",
          "info string searchmoves: no legal move given; all moves searched"}},
        {"go depth 6 searchmoves h2h3", {"h2h3"}, {}},
    };
    for (const auto& c : cases) {
        run(std::string("position fen ") + OPENING);
        const std::vector<std::string> lines = lines_of(run(c.go));
        size_t k = 0;
        int deepest = 0;
        for (const std::string& line : lines) {
            if (line.rfind("info string", 0) == 0) {
                ASSERT_LT(k, c.notes.size()) << c.go << ": " << line;
                EXPECT_EQ(line, c.notes[k++]) << c.go;
                continue;
            }
            const std::string move =
                line.rfind("bestmove ", 0) == 0 ? line.substr(9, line.find(' ', 9) - 9) : first_pv_move(line);
            ASSERT_FALSE(move.empty()) << c.go << ": " << line;
            if (line.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::stoi(line.substr(11)));
            if (!c.allowed.empty()) {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), move), c.allowed.end()) << c.go << ": " << line;
            }
            EXPECT_TRUE(is_legal_move_text(move, OPENING)) << c.go << ": " << line;
        }
        EXPECT_EQ(k, c.notes.size()) << c.go;
        if (c.allowed.size() == 1) {
            EXPECT_EQ(deepest, 2) << c.go;
        }
        EXPECT_EQ(allowed_root_count, 0) << "the restriction ends with its search: " << c.go;
    }
    // An under-promotion is no move the search makes.
    run("position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    const std::string promoting = run("go depth 2 searchmoves a7a8n a7b8q");
    EXPECT_NE(promoting.find("info string searchmoves: a7a8n: the engine promotes only to a queen; left out\n"),
              std::string::npos)
        << promoting;
    EXPECT_EQ(bestmove_of(promoting), "a7b8q") << promoting;
}

// With MultiPV N, each depth prints N lines numbered 1..N with distinct first
// moves, best first, and the engine plays the first line of the last depth.
// Fewer legal moves than N: one line each.
TEST_F(UciTest, MultiPvLines) {
    const struct {
        const char* fen;
        int lines;
        int expected_lines;
        const char* go;
    } cases[] = {
        {OPENING, 3, 3, "go depth 4"},
        {OPENING, 5, 5, "go depth 3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 4, "go nodes 20000"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 8, 3, "go depth 3"},
        // A mate in one ends the search after its iteration, every line scored.
        {"k7/2P5/1K6/8/8/8/8/8 w - - 0 1", 3, 3, "go depth 5"},
    };
    for (const auto& c : cases) {
        run(std::string("setoption name MultiPV value ") + std::to_string(c.lines));
        run(std::string("position fen ") + c.fen);
        const std::string out = run(c.go);
        const std::vector<std::string> lines = lines_of(out);
        ASSERT_GE(lines.size(), static_cast<size_t>(c.expected_lines + 1)) << out;
        const std::regex ranked("info depth (\\d+) multipv (\\d+) score (cp|mate) (-?\\d+) time \\d+ nodes \\d+ nps \\d+ pv .*");
        int depth = 0;
        std::vector<std::string> firsts;
        int previous = 0;
        std::string last_first;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[i], m, ranked)) << lines[i];
            const int line_depth = std::stoi(m[1]), rank = std::stoi(m[2]);
            // Mates rank above every centipawn score, nearer ones higher.
            const int mate = m[3] == "mate" ? std::stoi(m[4]) : 0;
            const int value = mate > 0 ? 100000 - mate : mate < 0 ? -100000 - mate : std::stoi(m[4]);
            EXPECT_EQ(rank, static_cast<int>(i % c.expected_lines) + 1) << out;
            if (rank == 1) {
                EXPECT_EQ(line_depth, depth + 1) << out;
                depth = line_depth;
                firsts.clear();
                last_first = first_pv_move(lines[i]);
            } else {
                EXPECT_EQ(line_depth, depth) << out;
                EXPECT_LE(value, previous) << "best first: " << out;
            }
            previous = value;
            const std::string first = first_pv_move(lines[i]);
            EXPECT_EQ(std::find(firsts.begin(), firsts.end(), first), firsts.end()) << out;
            EXPECT_TRUE(is_legal_move_text(first, c.fen)) << lines[i];
            firsts.push_back(first);
        }
        EXPECT_EQ(bestmove_of(out), last_first) << out;
    }
}

// A refused position command leaves the engine without a position for go
// until a position command succeeds.
TEST_F(UciTest, RefusedPositionState) {
    run("setoption name OwnBook value false");
    const std::string none = "info string no valid position\nbestmove 0000\n";
    for (const char* refused : {"position fen 8/8/8 w - - 0 1", "position startpos moves e2e5", "position",
                                "position startpos e2e4"}) {
        run("position startpos");
        EXPECT_NE(bestmove_of(run("go depth 1")), "0000");
        EXPECT_NE(run(refused), "") << refused;
        EXPECT_EQ(run("go depth 1"), none) << refused;
        EXPECT_EQ(run("go infinite"), none) << refused;
        EXPECT_EQ(run("go perft 1"), "info string no valid position\n") << refused;
        EXPECT_EQ(run("ucinewgame"), "");
        EXPECT_EQ(run("go depth 1"), none) << refused;
    }
    run("position startpos moves e2e4");
    EXPECT_TRUE(is_legal_move_text(bestmove_of(run("go depth 1")),
                                   "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
}

// Bad values of go are named and their pairs left out; the search goes on as
// without them.
TEST_F(UciTest, BadGoValues) {
    run("position fen k7/2P5/1K6/8/8/8/8/8 w - - 0 1");
    const std::string out = run("go depth abc nodes -1 mate 0 wtime x btime 1e3 movestogo 0 winc -5 depth");
    EXPECT_EQ(out.substr(0, out.find("info depth")),
              "info string bad value in go: depth abc; ignored\n"
              "info string bad value in go: nodes -1; ignored\n"
              "info string bad value in go: mate 0; ignored\n"
              "info string bad value in go: wtime x; ignored\n"
              "info string bad value in go: btime 1e3; ignored\n"
              "info string bad value in go: movestogo 0; ignored\n"
              "info string bad value in go: winc -5; ignored\n"
              "info string bad value in go: depth without a number; ignored\n");
    EXPECT_EQ(bestmove_of(out), "c7c8q");
}

// A line beyond the limit is refused whole, the position kept; a position
// line of a 600-move game fits.
TEST_F(UciTest, LongLines) {
    std::string moves;
    for (int i = 0; i < 300; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    std::string too_long = "position startpos moves e2e4";
    while (too_long.size() <= UCI_LINE_LIMIT) too_long += " e7e5 g1f3";
    const std::string input = "setoption name OwnBook value false\nposition startpos moves" + moves + "\n" + too_long +
                              "\r\nd\n";
    output.clear();
    console_use_strings(input, &output);
    run_uci_loop();
    console_use_strings("", &output);
    EXPECT_EQ(game_ply, 1200);
    EXPECT_EQ(output,
              "info string line too long (" + std::to_string(too_long.size()) + " characters); ignored\n"
              "8 r n b q k b n r\n7 p p p p p p p p\n6 . . . . . . . .\n5 . . . . . . . .\n"
              "4 . . . . . . . .\n3 . . . . . . . .\n2 P P P P P P P P\n1 R N B Q K B N R\n  a b c d e f g h\n"
              "fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1200 601\nside to move: white\n");
}

// go perft N prints the count of every legal move and the total; d prints
// the board, its FEN and the side to move.
TEST_F(UciTest, PerftAndDiagram) {
    run("position startpos");
    const std::vector<std::string> counts = lines_of(run("go perft 3"));
    ASSERT_EQ(counts.size(), 21u);
    EXPECT_EQ(counts[0], "a2a3: 380");
    EXPECT_EQ(counts.back(), "nodes 8902");
    run("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(lines_of(run("go perft 2")).back(), "nodes 2039");
    // Promotions carry their letter (the engine counts queens only).
    run("position fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(run("go perft 1"), "a7b8q: 1\na7a8q: 1\na1b2: 1\na1b1: 1\na1a2: 1\nnodes 5\n");
    for (const char* bad : {"go perft", "go perft 0", "go perft 9", "go perft x"})
        EXPECT_EQ(run(bad), "info string go perft takes a depth from 1 to 8\n") << bad;

    run("position startpos moves e2e4 e7e5 e1e2 e8e7");
    EXPECT_EQ(run("d"),
              "8 r n b q . b n r\n7 p p p p k p p p\n6 . . . . . . . .\n5 . . . . p . . .\n"
              "4 . . . . P . . .\n3 . . . . . . . .\n2 P P P P K P P P\n1 R N B Q . B N R\n  a b c d e f g h\n"
              "fen: rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3\nside to move: white\n");
    run("position startpos moves e2e4");
    EXPECT_NE(run("d").find("fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n"), std::string::npos);
}

// A clock that moves one centisecond at every reading, so that budgets are
// counted in clock checks.
uint32_t fake_cs = 0;
ClockReading step_clock() {
    ++fake_cs;
    return {0, 0, static_cast<uint16_t>(fake_cs / 100 % 60), static_cast<uint16_t>(fake_cs % 100)};
}

// ponderhit turns the ponder search into an ordinary one with the budget of
// its go line, counted from the ponderhit; stop answers a ponder search at
// once, and a ponder search that ended by itself waits for ponderhit.
TEST_F(UciTest, PonderHit) {
    set_clock_source(step_clock);
    run(std::string("position fen ") + OPENING);
    output.clear();
    console_use_strings("ponderhit\n", &output);
    EXPECT_TRUE(handle_uci_line("go ponder wtime 60000 btime 60000"));
    EXPECT_GT(budget_start_cs, 0);
    EXPECT_EQ(budget_cs - budget_start_cs, 166);  // a 36th of 60 s
    EXPECT_GE(elapsed_cs - budget_start_cs, 166 * 4 / 5);
    EXPECT_TRUE(is_legal_move_text(bestmove_of(output), OPENING)) << output;

    // The same go line without ponder: the budget from the start.
    run(std::string("position fen ") + OPENING);
    run("go wtime 60000 btime 60000");
    EXPECT_EQ(budget_start_cs, 0);
    EXPECT_EQ(budget_cs, 166);

    // movetime after ponderhit: no budget of the search's own.
    run(std::string("position fen ") + OPENING);
    console_use_strings("ponderhit\n", &output);
    EXPECT_TRUE(handle_uci_line("go ponder movetime 50 depth 3"));
    EXPECT_EQ(budget_cs - budget_start_cs, UNBOUNDED_BUDGET_CS);

    // A finished ponder search: the bestmove waits for ponderhit.
    run("position fen k7/2P5/1K6/8/8/8/8/8 w - - 0 1");
    output.clear();
    console_use_strings("isready\nponderhit\n", &output);
    EXPECT_TRUE(handle_uci_line("go ponder wtime 1000 btime 1000"));
    EXPECT_EQ(output.substr(output.find("readyok")), "readyok\nbestmove c7c8q\n");
    set_clock_source(nullptr);
}

}  // namespace
