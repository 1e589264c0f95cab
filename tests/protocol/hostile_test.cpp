// Hostile input end to end: the built engine fed what a broken or careless
// interface may send, and an interface that dies. The engine must answer as
// usual, never crash, and end cleanly (status 0) when its input ends.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/engine_test.h"

namespace {

// A position out of the book (the book opens with other first moves), so the
// engine searches; "sd 3" keeps the search short.
const std::string OUT_OF_BOOK = "new\nforce\na2a3\nh7h5\nsd 3\ngo\n";

bool is_move_line(const std::string& line) {
    return line.size() == 9 && line.compare(0, 5, "move ") == 0 && line[5] >= 'a' && line[5] <= 'h' &&
           line[6] >= '1' && line[6] <= '8' && line[7] >= 'a' && line[7] <= 'h' && line[8] >= '1' && line[8] <= '8';
}

// Runs the engine with `input` as its standard input (a file, so the input
// has ended before the engine reads it) and its standard output a pipe whose
// reading end this process closes at once: an interface that has died.
// Returns the exit status, or -1 when the engine was killed by a signal.
int run_with_dead_interface(const std::string& input) {
    char path[] = "/tmp/rookery_hostile_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return -2;
    const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(fd);
    int pipe_ends[2];
    if (!written || pipe(pipe_ends) != 0) {
        unlink(path);
        return -2;
    }
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(path, O_RDONLY);
        dup2(in, 0);
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execl(engine_binary(), engine_binary(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[0]);  // nobody will ever read what the engine writes
    close(pipe_ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    unlink(path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(HostileInputTest, OneMegabyteLinesCountOnlyTheirFirst255Characters) {
    const std::string junk(1 << 20, 'x');
    int status = -1;
    // A long line of junk is one illegal line, quoted to 255 characters in all.
    std::string out = run_engine(junk + "\nquit\n", &status);
    EXPECT_EQ(out, "Illegal move: " + std::string(241, 'x') + "\n");
    EXPECT_EQ(status, 0);
    // A long line that begins with a legal move is that move: the engine
    // answers it, and the rest of the line never reaches the next read.
    out = run_engine("e2e4" + junk + "\nquit\n", &status);
    EXPECT_TRUE(is_move_line(out.substr(0, out.size() - 1))) << out;
    EXPECT_EQ(status, 0);
}

TEST(HostileInputTest, NulAndOtherBinaryBytesAreJustText) {
    const std::string nul(1, '\0');
    struct {
        std::string line;
        std::string answer;
    } cases[] = {
        {nul + nul + nul + nul, "Illegal move: " + nul + nul + nul + nul + "\n"},
        {"quit" + nul, "Illegal move: quit" + nul + "\n"},
        {"new" + nul, "Illegal move: new" + nul + "\n"},
        {"\xff\xfe\x80\x01\x7f", "Illegal move: \xff\xfe\x80\x01\x7f\n"},
        {"\x1b[2J\r\x08", "Illegal move: \x1b[2J\r\x08\n"},  // the last CR is only dropped before the line feed
        {"sd " + nul, ""},                                    // depth 0: no output
        {"level 40 5" + nul + " 0", ""},
    };
    for (const auto& c : cases) {
        int status = -1;
        EXPECT_EQ(run_engine(c.line + "\nquit\n", &status), c.answer) << c.line.size();
        EXPECT_EQ(status, 0);
    }
    // A NUL after a legal move leaves the move legal (five characters or more).
    int status = -1;
    const std::string out = run_engine("new\nforce\ne2e4" + nul + "junk\ne2e4\nquit\n", &status);
    EXPECT_EQ(out, "Illegal move: e2e4\n");  // the second e2e4 finds the pawn gone
    EXPECT_EQ(status, 0);
}

TEST(HostileInputTest, ThousandsOfEmptyLinesEachGetTheirAnswer) {
    std::string input(5000, '\n');
    input += std::string(3000, '\r') + "\n";  // CRs inside a line: one line of junk
    input += "\r\n\r\n";
    int status = -1;
    const std::string out = run_engine(input, &status);  // no "quit": the input just ends
    std::string expected;
    for (int i = 0; i < 5000; ++i) expected += "Illegal move: \n";
    expected += "Illegal move: " + std::string(241, '\r') + "\n";
    expected += "Illegal move: \nIllegal move: \n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(status, 0);
}

TEST(HostileInputTest, InputEndingDuringASearchEndsTheEngineAfterItsMove) {
    // The input has ended while the engine searches: it prints its move and
    // then, finding no more input, exits without another line.
    for (const std::string setting : {"sd 3\n", "st 1\n"}) {
        int status = -1;
        const std::string out = run_engine("new\nforce\na2a3\nh7h5\n" + setting + "go\n", &status);
        EXPECT_TRUE(is_move_line(out.substr(0, out.size() - 1))) << out;
        EXPECT_EQ(status, 0);
    }
    // A line cut short by the end of input (no line feed) is still a line.
    int status = -1;
    EXPECT_EQ(run_engine("new\nforce\ne2e5", &status), "Illegal move: e2e5\n");
    EXPECT_EQ(status, 0);
}

TEST(HostileInputTest, ADeadInterfaceNeitherKillsNorHangsTheEngine) {
    // Output that nobody reads: thousands of answers and a searched move go to
    // a closed pipe; the engine plays on and exits cleanly at the end of input,
    // with or without "quit".
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "junk\n";
    input += OUT_OF_BOOK;
    input += "h5h4\ng2g4\n";
    EXPECT_EQ(run_with_dead_interface(input), 0);
    EXPECT_EQ(run_with_dead_interface(input + "quit\n"), 0);
}
