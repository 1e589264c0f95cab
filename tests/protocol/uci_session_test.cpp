// The UCI mode end to end: command scripts run against the engine binary as an
// interface would send them (a "#wait TEXT" line waits for the engine's line
// beginning with TEXT). With --seed every search is repeatable, so the output
// is exact up to the times and speeds, which are masked; where the output
// depends on the time, its shape is checked.

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/moves.h"
#include "game/game.h"
#include "game/level.h"
#include "support/engine_test.h"
#include "uci/info.h"
#include "version.h"

namespace {

const std::vector<std::string> SEEDED = {"--uci", "--seed", "1"};

std::string run_uci(const std::string& script, int* status = nullptr,
                    const std::vector<std::string>& arguments = SEEDED) {
    return run_engine_session(engine_binary(), arguments, script, status);
}

// Times and speeds vary from run to run.
std::string masked(const std::string& output) {
    static const std::regex times("time \\d+ nodes (\\d+) nps \\d+");
    return std::regex_replace(output, times, "time T nodes $1 nps N");
}

const std::regex INFO_LINE(
    "info depth \\d+ score (cp|mate) -?\\d+ time \\d+ nodes \\d+ nps \\d+ pv( [a-h][1-8][a-h][1-8]q?)+");
const std::regex BESTMOVE_LINE("bestmove [a-h][1-8][a-h][1-8]q?( ponder [a-h][1-8][a-h][1-8]q?)?");

// Every line an info line or one of `others`, in that order after them, and
// the last bestmove a legal move of the side to move in `fen`.
::testing::AssertionResult searched_shape(const std::string& output, const std::vector<std::string>& others,
                                          const char* fen) {
    size_t next_other = 0;
    std::string last_bestmove;
    for (const std::string& line : lines_of(output)) {
        if (std::regex_match(line, INFO_LINE)) continue;
        if (next_other < others.size() && line == others[next_other]) {
            ++next_other;
            continue;
        }
        if (std::regex_match(line, BESTMOVE_LINE)) {
            last_bestmove = line;
            continue;
        }
        return ::testing::AssertionFailure() << "unexpected line: " << line << "\n" << output;
    }
    if (next_other != others.size()) return ::testing::AssertionFailure() << "missing lines in\n" << output;
    if (last_bestmove.empty()) return ::testing::AssertionFailure() << "no bestmove in\n" << output;
    if (is_legal_move_text(std::string_view(last_bestmove).substr(9), fen)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << last_bestmove << " is not legal in " << fen;
}

const char* const OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
const char* const MATE_IN_ONE = "k7/2P5/1K6/8/8/8/8/8 w - - 0 1";

using UciSessionTest = EngineTest;

TEST_F(UciSessionTest, HandshakeAndReady) {
    const std::string handshake =
        "id name rookery " + std::string(ENGINE_VERSION) + "\nid author the rookery developers\noption name OwnBook type check default true\n"
        "option name Ponder type check default false\noption name MultiPV type spin default 1 min 1 max 16\n"
        "option name Search type combo default classic var classic var full\n"
        "option name Hash type spin default 16 min 1 max 1024\noption name Threads type spin default 1 min 1 max 1\n"
        "option name Clear Hash type button\n"
        "option name UCI_LimitStrength type check default false\noption name UCI_Elo type spin default " +
        std::to_string(LEVEL_DEFAULT_ELO) + " min " + std::to_string(LEVEL_MIN_ELO) + " max " +
        std::to_string(LEVEL_MAX_ELO) + "\n"
        "uciok\nreadyok\n";
    int status = -1;
    EXPECT_EQ(run_uci("uci\nisready\nquit\n", &status), handshake);
    EXPECT_EQ(status, 0);
    // rookery-uci starts in the UCI mode without arguments; end of input ends it.
    EXPECT_EQ(run_engine_session(uci_engine_binary(), {}, "uci\nisready\n", &status), handshake);
    EXPECT_EQ(status, 0);
}

TEST_F(UciSessionTest, CommandLine) {
    int status = -1;
    const std::string usage = run_uci("", &status, {"--help"});
    EXPECT_EQ(usage.rfind("usage: rookery [--uci] [--search classic|full] [--seed N]\n", 0), 0u) << usage;
    EXPECT_EQ(status, 0);
    // The version, then the licence in one line.
    const std::string version = "rookery " + std::string(ENGINE_VERSION) + "\n" + ENGINE_LICENCE + "\n";
    EXPECT_EQ(run_uci("", &status, {"--version"}), version);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_engine_session(uci_engine_binary(), {"--version"}, "", &status), version);
    // rookery-uci's usage is its own: UCI from the start, no xboard mode.
    const std::string uci_usage = run_engine_session(uci_engine_binary(), {"--help"}, "", &status);
    EXPECT_EQ(uci_usage.rfind("usage: rookery-uci [--search classic|full] [--seed N]\n", 0), 0u) << uci_usage;
    EXPECT_EQ(uci_usage.find("xboard"), std::string::npos) << uci_usage;
    EXPECT_EQ(status, 0);
    // Anything else: the usage on standard error, nothing read, exit status 2.
    const std::vector<std::vector<std::string>> wrong = {
        {"--bogus"}, {"uci"}, {"--seed"}, {"--seed", "x"}, {"--seed", "-1"}, {"--seed", "99999999999999999999"},
        {"--uci", "--seed", "1", "extra"}};
    for (const auto& arguments : wrong) {
        EXPECT_EQ(run_uci("uci\nquit\n", &status, arguments), "") << arguments[0];
        EXPECT_EQ(status, 2) << arguments[0];
    }
    // The xboard mode takes the seed too and stays as it was.
    const std::string first = run_engine_session(engine_binary(), {"--seed", "7"}, "e2e4\nquit\n", &status);
    EXPECT_TRUE(std::regex_match(first, std::regex("move [a-h][1-8][a-h][1-8]\n"))) << first;
    EXPECT_EQ(run_engine_session(engine_binary(), {"--seed", "7"}, "e2e4\nquit\n"), first);
}

// The same position reached by each form of the position command gives the
// same search, histories included; straight from a FEN there are no earlier
// positions, and the search sees no repetition.
TEST_F(UciSessionTest, PositionForms) {
    const std::string book_off = "setoption name OwnBook value false\n";
    const std::string go = "go depth 3\n#wait bestmove\nquit\n";
    const std::string from_moves = masked(run_uci(book_off + "position startpos moves e2e4 e7e5 g1f3 b8c6\n" + go));
    EXPECT_EQ(from_moves,
              "info depth 1 score cp -300 time T nodes 31 nps N pv f3g5\n"
              "info depth 1 score cp 0 time T nodes 63 nps N pv f3g1\n"
              "info depth 2 score cp -101 time T nodes 896 nps N pv f3g1 g8f6\n"
              "info depth 2 score cp -55 time T nodes 940 nps N pv a2a4 f8c5\n"
              "info depth 2 score cp -45 time T nodes 986 nps N pv b2b3 g8f6\n"
              "info depth 2 score cp -42 time T nodes 1031 nps N pv c2c3 f8c5\n"
              "info depth 2 score cp -16 time T nodes 1082 nps N pv d2d3 g8f6\n"
              "info depth 2 score cp 6 time T nodes 1138 nps N pv b1c3 f8c5\n"
              "info depth 2 score cp 7 time T nodes 1190 nps N pv f1c4 g8f6\n"
              "info depth 3 score cp 57 time T nodes 1903 nps N pv f1c4 g8f6 b1c3\n"
              "info depth 3 score cp 57 time T nodes 3420 nps N pv f1c4 g8f6 b1c3\n"
              "bestmove f1c4 ponder g8f6\n");
    EXPECT_EQ(masked(run_uci(book_off +
                             "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5 "
                             "g1f3 b8c6\n" + go)),
              from_moves);
    const std::string from_fen = masked(run_uci(std::string("position fen ") + OPENING + "\n" + go));
    EXPECT_NE(from_fen, from_moves);
    EXPECT_EQ(masked(run_uci("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -\n" + go)),
              from_fen);
}

TEST_F(UciSessionTest, FixedOutputs) {
    const std::vector<EngineScript> scripts = {
        // The book from the initial position, repeatable with the seed; from
        // a FEN, even of the initial position, the engine searches.
        {"book moves", "position startpos\ngo wtime 60000 btime 60000\n#wait bestmove\n"
                       "position startpos moves e2e4\ngo wtime 60000 btime 60000\n#wait bestmove\nquit\n",
         "bestmove e2e4\nbestmove d7d6\n"},
        // A bad FEN and an illegal move are named; go then knows no position
        // until a position command succeeds.
        {"bad input", std::string("position fen ") + MATE_IN_ONE +
                          "\nposition fen 8/8/8 w - - 0 1\nposition startpos moves e2e4 e7e4\ngo depth 1\n"
                          "#wait bestmove\nposition fen " + MATE_IN_ONE + "\ngo depth 1\n#wait bestmove\nquit\n",
         "info string bad FEN, board: 3 ranks instead of 8; position unchanged\n"
         "info string illegal move: e7e4; position unchanged\n"
         "info string no valid position\nbestmove 0000\n"
         "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\nbestmove c7c8q\n"},
        // Bad values of go are named, their pairs ignored; control bytes of
        // an echoed line are escaped.
        {"bad go values", std::string("position fen ") + MATE_IN_ONE + "\ngo depth -3 wtime abc mate\n#wait bestmove\n"
                          "\x1b[31m\x01\nquit\n",
         "info string bad value in go: depth -3; ignored\ninfo string bad value in go: wtime abc; ignored\n"
         "info string bad value in go: mate without a number; ignored\n"
         "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\nbestmove c7c8q\n"
         "info string unknown command: \\x1b[31m\\x01\n"},
        // searchmoves: only the listed legal moves.
        {"searchmoves", std::string("position fen ") + OPENING + "\ngo depth 3 searchmoves a2a3 h2h3 e2e4\n#wait bestmove\nquit\n",
         "info string searchmoves: e2e4 is not a legal move; left out\n"
         "info depth 1 score cp -100 time T nodes 33 nps N pv a2a3\n"
         "info depth 1 score cp 0 time T nodes 65 nps N pv h2h3\n"
         "info depth 2 score cp -54 time T nodes 109 nps N pv h2h3 f8c5\n"
         "info depth 3 score cp -1 time T nodes 358 nps N pv h2h3 f8c5 b1c3\n"
         "info depth 3 score cp 0 time T nodes 489 nps N pv a2a3 g8f6 b1c3\nbestmove a2a3 ponder g8f6\n"},
        // MultiPV 2: both lines at every depth, the first played.
        {"multipv", std::string("setoption name MultiPV value 2\nposition fen ") + OPENING + "\ngo depth 3\n#wait bestmove\nquit\n",
         "info depth 1 multipv 1 score cp 0 time T nodes 863 nps N pv f3g1\n"
         "info depth 1 multipv 2 score cp 0 time T nodes 863 nps N pv a2a4\n"
         "info depth 2 multipv 1 score cp 5 time T nodes 1278 nps N pv b1c3 f8c5\n"
         "info depth 2 multipv 2 score cp 5 time T nodes 1278 nps N pv f1c4 g8f6\n"
         "info depth 3 multipv 1 score cp 60 time T nodes 2652 nps N pv f1c4 g8f6 b1c3\n"
         "info depth 3 multipv 2 score cp 52 time T nodes 2652 nps N pv b1c3 g8f6 f1c4\nbestmove f1c4 ponder g8f6\n"},
        // go perft and d.
        {"perft and d", "position startpos moves e2e4\ngo perft 1\nd\nquit\n",
         "a7a6: 1\na7a5: 1\nb7b6: 1\nb7b5: 1\nc7c6: 1\nc7c5: 1\nd7d6: 1\nd7d5: 1\ne7e6: 1\ne7e5: 1\nf7f6: 1\nf7f5: 1\n"
         "g7g6: 1\ng7g5: 1\nh7h6: 1\nh7h5: 1\nb8c6: 1\nb8a6: 1\ng8h6: 1\ng8f6: 1\nnodes 20\n"
         "8 r n b q k b n r\n7 p p p p p p p p\n6 . . . . . . . .\n5 . . . . . . . .\n4 . . . . P . . .\n"
         "3 . . . . . . . .\n2 P P P P . P P P\n1 R N B Q K B N R\n  a b c d e f g h\n"
         "fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\nside to move: black\n"},
        // A line over the limit is refused whole, between searches and during one.
        {"long line", "position fen " + std::string(MATE_IN_ONE) + "\nposition startpos moves" +
                          std::string(40000, ' ') + "e2e4\ngo depth 1\n#wait bestmove\nquit\n",
         "info string line too long (40027 characters); ignored\n"
         "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\nbestmove c7c8q\n"},
        // No legal move: bestmove 0000, also after go infinite once stopped.
        {"mated", "position fen 4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1\ngo depth 3\n#wait bestmove\nquit\n",
         "info depth 0 score mate 0\nbestmove 0000\n"},
        {"stalemated", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo infinite\nstop\n#wait bestmove\nquit\n",
         "info depth 0 score cp 0\nbestmove 0000\n"},
        // The node limit stops the search at exactly that many generator
        // calls; a limit of 1 is the root's own list, its first move played.
        {"go nodes 1", std::string("position fen ") + OPENING + "\ngo nodes 1\n#wait bestmove\nquit\n",
         "info depth 1 score cp 0 time T nodes 1 nps N pv f3g5\nbestmove f3g5\n"},
        {"go nodes", std::string("position fen ") + OPENING + "\ngo nodes 20000\n#wait bestmove\nquit\n",
         "info depth 1 score cp -300 time T nodes 31 nps N pv f3g5\n"
         "info depth 1 score cp 0 time T nodes 63 nps N pv f3g1\n"
         "info depth 2 score cp -100 time T nodes 896 nps N pv f3g1 f8c5\n"
         "info depth 2 score cp -56 time T nodes 940 nps N pv a2a4 g8f6\n"
         "info depth 2 score cp -44 time T nodes 986 nps N pv b2b3 g8f6\n"
         "info depth 2 score cp -41 time T nodes 1031 nps N pv c2c3 f8c5\n"
         "info depth 2 score cp -13 time T nodes 1082 nps N pv d2d3 f8c5\n"
         "info depth 2 score cp 5 time T nodes 1138 nps N pv b1c3 f8c5\n"
         "info depth 3 score cp 51 time T nodes 1479 nps N pv b1c3 f8c5 f1c4\n"
         "info depth 3 score cp 56 time T nodes 1768 nps N pv f1c4 f8c5 b1c3\n"
         "info depth 4 score cp 13 time T nodes 8894 nps N pv f1c4 g8f6 b1c3 f8c5\n"
         "info depth 4 score cp 48 time T nodes 12254 nps N pv f1b5 f7f6 b5c6 d7c6\n"
         "info depth 4 score cp 48 time T nodes 20000 nps N pv f1b5 f7f6 b5c6 d7c6\n"
         "bestmove f1b5 ponder f7f6\n"},
        // go infinite holds the bestmove of a finished search until stop, and
        // answers isready meanwhile.
        {"infinite and stop",
         std::string("position fen ") + MATE_IN_ONE + "\ngo infinite\nisready\n#wait readyok\nstop\n#wait bestmove\nquit\n",
         "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\nreadyok\nbestmove c7c8q\n"},
        // A ponder search is answered at ponderhit.
        {"ponderhit", std::string("position fen ") + MATE_IN_ONE + "\ngo ponder\nponderhit\n#wait bestmove\nquit\n",
         "info depth 1 score mate 1 time T nodes 2 nps N pv c7c8q\nbestmove c7c8q\n"},
    };
    for (const EngineScript& script : scripts) {
        int status = -1;
        EXPECT_EQ(masked(run_uci(script.input, &status)), script.output) << script.name;
        EXPECT_EQ(status, 0) << script.name;
    }
}

// The bench, as the UCI command and on either executable's command line:
// the signature's node count, then "N nodes X nps" last. In a session it
// leaves the game and the search as they were: the search after it prints
// what it prints without it. The xboard mode does not know it.
TEST_F(UciSessionTest, Bench) {
    const std::regex bench("bench: 2325855 nodes\n2325855 nodes [1-9]\\d* nps\n");
    int status = -1;
    for (const char* binary : {engine_binary(), uci_engine_binary()}) {
        EXPECT_TRUE(std::regex_match(run_engine_session(binary, {"bench"}, "", &status), bench)) << binary;
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(run_engine_session(engine_binary(), {"bench", "4"}, "", &status), "");
    EXPECT_EQ(status, 2);

    const std::string set_up = std::string("setoption name MultiPV value 2\nposition fen ") + OPENING +
                               " moves f1c4 g8f6\ngo depth 3\n#wait bestmove\n";
    const std::string again = "go depth 4\n#wait bestmove\nquit\n";
    const std::string plain = masked(run_uci(set_up + again));
    const std::string with_bench = masked(run_uci(set_up + "bench\n" + again));
    const size_t at = plain.find("bestmove") + plain.substr(plain.find("bestmove")).find('\n') + 1;
    EXPECT_TRUE(std::regex_match(with_bench.substr(at, with_bench.find("nps\n", at) + 4 - at), bench)) << with_bench;
    EXPECT_EQ(with_bench.substr(0, at) + with_bench.substr(with_bench.find("nps\n", at) + 4), plain);

    // The xboard mode has no bench (the web build has no xboard mode: its
    // rookery-uci stands for both engines there).
    if (std::string(engine_binary()) != uci_engine_binary()) {
        EXPECT_EQ(run_engine_session(engine_binary(), {}, "bench\nquit\n"), "Illegal move: bench\n");
    }
}

// The restricted root equals the plain one when every legal move is listed:
// the same lines, node counts and moves, position after position, in one
// process (killers and the predicted move carry over as in a game).
TEST_F(UciSessionTest, AllMovesListedSearchAsNone) {
    std::ifstream data(std::string(ROOKERY_TEST_DATA) + "/perft.txt");
    std::string plain = "setoption name OwnBook value false\n", listed = plain, line;
    int positions = 0;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string fen = line.substr(0, line.find(" ;"));
        set_position(fen);
        generate_legal_moves(white_to_move, 1);
        std::string all;
        for (int i = 1; i <= move_count[1]; ++i) {
            all += ' ';
            all += uci_move_text(move_list[1][i]);
        }
        for (const char* go : {"go depth 4", "go nodes 30000"}) {
            plain += "position fen " + fen + "\n" + go + "\n#wait bestmove\n";
            listed += "position fen " + fen + "\n" + go + " searchmoves" + all + "\n#wait bestmove\n";
        }
        ++positions;
    }
    ASSERT_GE(positions, 5);
    const std::string expected = masked(run_uci(plain + "quit\n"));
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 10 * positions) << expected;
    EXPECT_EQ(masked(run_uci(listed + "quit\n")), expected);
}

TEST_F(UciSessionTest, TimedSearches) {
    const std::string position = std::string("position fen ") + MIDDLEGAME + "\n";
    EXPECT_TRUE(searched_shape(run_uci(position + "go movetime 300\n#wait bestmove\nquit\n"), {}, MIDDLEGAME));
    EXPECT_TRUE(searched_shape(run_uci(position + "go wtime 2000 btime 2000 winc 100 binc 100\n#wait bestmove\nquit\n"),
                               {}, MIDDLEGAME));
    // stop ends a long search at once with a legal move; so does ponderhit a
    // ponder search. isready is answered during the search.
    EXPECT_TRUE(searched_shape(
        run_uci(position + "go infinite\n#wait info depth 5\nisready\n#wait readyok\nstop\n#wait bestmove\nquit\n"),
        {"readyok"}, MIDDLEGAME));
    EXPECT_TRUE(searched_shape(run_uci(position + "go depth 24\n#wait info depth 5\nstop\n#wait bestmove\nquit\n"), {},
                               MIDDLEGAME));
    EXPECT_TRUE(searched_shape(
        run_uci(position + "go ponder wtime 60000 btime 60000\n#wait info depth 5\nponderhit\n#wait bestmove\nquit\n"),
        {}, MIDDLEGAME));
}

TEST_F(UciSessionTest, InputDuringASearch) {
    const std::string position = std::string("position fen ") + MIDDLEGAME + "\n";
    // quit ends the engine during a search: no bestmove, exit status 0.
    int status = -1;
    const std::string quit =
        run_uci(position + "go depth 24\n#wait info depth 5\nisready\n#wait readyok\nquit\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(quit.find("bestmove"), std::string::npos) << quit;
    EXPECT_NE(quit.find("\nreadyok\n"), std::string::npos) << quit;
    // The end of input too.
    const std::string ended = run_uci(position + "go infinite\n#wait info depth 5\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ended.find("bestmove"), std::string::npos) << ended;

    // Other lines wait for the end of the search, in order.
    const std::string kept = run_uci(position + "go infinite\n#wait info depth 4\nposition fen " + MATE_IN_ONE +
                                     "\ngo depth 1\nstop\n#wait bestmove c7c8q\nquit\n");
    const std::vector<std::string> lines = lines_of(kept);
    int bestmoves = 0;
    for (const std::string& line : lines) bestmoves += line.rfind("bestmove", 0) == 0;
    EXPECT_EQ(bestmoves, 2) << kept;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove c7c8q") << kept;
    // The first search answered for its own position.
    EXPECT_TRUE(searched_shape(kept.substr(0, kept.find('\n', kept.find("bestmove")) + 1), {}, MIDDLEGAME));
}

}  // namespace
