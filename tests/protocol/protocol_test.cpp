// The command loop end to end: short scripts run against the engine binary,
// each with the exact output expected. The scripts keep the engine from
// moving (force mode, or the opponent to move), so every output is fixed.

#include <string>
#include <vector>

#include "support/engine_test.h"

namespace {

using Script = EngineScript;

std::string illegal(const std::string& line) { return "Illegal move: " + line + "\n"; }

const std::string LONG_LINE = [] {
    std::string line;
    for (int i = 0; i < 300; ++i) line.push_back(static_cast<char>('a' + i % 26));
    return line;
}();

const std::vector<Script> SCRIPTS = {
    // Silence and shutdown.
    {"start-up is silent, end of input ends the engine", "", ""},
    {"quit at once", "quit\n", ""},
    {"nothing after quit is read", "quit\nfoo\n", ""},
    {"quit in force mode mid-game", "force\ne2e4\ne7e5\nquit\nbar\n", ""},
    {"quit with Black to move", "black\nquit\n", ""},
    {"end of input in force mode", "force\ne2e4\n", ""},
    {"end of input after a last line without a line feed", "force\nfoo", illegal("foo")},

    // Ignored commands print nothing and change nothing: White is still to
    // move afterwards, so e2e4 is accepted.
    {"ignored commands",
     "xboard\nhint\nhard\neasy\nresult 1-0 {White mates}\nresume\nforce\ne2e4\nquit\n", ""},

    // Each row of the table.
    {"force: both sides' moves are applied silently", "force\ne2e4\ne7e5\ng1f3\nquit\n", ""},
    {"new restores the start position", "force\ne2e4\nnew\nforce\ne2e4\ne7e5\nquit\n", ""},
    {"post and nopost print nothing", "post\nnopost\npost\nquit\n", ""},
    {"white: White to move", "force\ne2e4\nwhite\ne7e5\nd2d4\nquit\n", illegal("e7e5")},
    {"black: Black to move", "force\nblack\ne2e4\ne7e5\nquit\n", illegal("e2e4")},
    {"black outside force mode: the engine plays White and waits", "black\ne2e4\nquit\n",
     illegal("e2e4")},
    {"resu: first four characters", "resu\nresult 1/2-1/2 {Draw}\nres\nquit\n", illegal("res")},
    {"sd, st, level print nothing", "sd 4\nst 1\nlevel 40 5 0\nlevel 0 2 12\nsd 26\nquit\n", ""},

    // Lines that look like commands but are none.
    {"near misses",
     "new \nNew\nNEW\n new\nsd\nst\nquit \n quit\nQuit\nforce \nForce\ngo \nGo\nwhite \nBlack\nxboard \n"
     "post \nres\nleve\n\nquit\n",
     illegal("new ") + illegal("New") + illegal("NEW") + illegal(" new") + illegal("sd") +
         illegal("st") + illegal("quit ") + illegal(" quit") + illegal("Quit") + illegal("force ") +
         illegal("Force") + illegal("go ") + illegal("Go") + illegal("white ") + illegal("Black") +
         illegal("xboard ") + illegal("post ") + illegal("res") + illegal("leve") + illegal("")},

    // Protocol commands the engine does not know.
    {"unknown protocol commands",
     "protover 2\ntime 6000\notim 6000\nrandom\ncomputer\n?\nping 1\naccepted done\nquit\n",
     illegal("protover 2") + illegal("time 6000") + illegal("otim 6000") + illegal("random") +
         illegal("computer") + illegal("?") + illegal("ping 1") + illegal("accepted done")},

    // Line ends and lengths.
    {"CR LF line ends", "force\r\ne2e4\r\ne7e5\r\nfoo\r\nquit\r\nbar\r\n", illegal("foo")},
    {"a 300-character line: the printed line is cut to 255 characters", LONG_LINE + "\nquit\n",
     ("Illegal move: " + LONG_LINE).substr(0, 255) + "\n"},
    {"the rest of a long line is discarded, not read as a line", std::string(255, 'x') + "quit\nquit\n",
     ("Illegal move: " + std::string(255, 'x')).substr(0, 255) + "\n"},
};

using ProtocolTest = EngineTest;

TEST_F(ProtocolTest, Scripts) {
    expect_scripts(SCRIPTS);
}

}  // namespace

// xboard interrupts the engine before every opponent move: the engine must
// live on and answer the lines that follow.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(ProtocolTest, SurvivesAnInterrupt) {
    int to_engine[2], from_engine[2];
    ASSERT_EQ(pipe(to_engine), 0);
    ASSERT_EQ(pipe(from_engine), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_engine[0], 0);
        dup2(from_engine[1], 1);
        close(to_engine[1]);
        close(from_engine[0]);
        execl(engine_binary(), engine_binary(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_engine[0]);
    close(from_engine[1]);
    // A first line answered shows that the engine has started and ignores
    // the signal from then on.
    const std::string first = "force\nfoo\n";
    ASSERT_EQ(write(to_engine[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::string output;
    char buffer[256];
    while (output.find('\n') == std::string::npos) {
        const ssize_t n = read(from_engine[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        output.append(buffer, static_cast<size_t>(n));
    }
    kill(pid, SIGINT);
    // Where the interrupt is handed on to the process by a thread of its own
    // (Wine turns it into a Ctrl-C event), a dying engine may still answer
    // lines sent at once; half a second lets it take effect first.
    usleep(500000);
    const std::string rest = "bar\nquit\n";
    // A dead engine would leave the pipe without reader; the test ignores
    // SIGPIPE for this write and reads the outcome from the exit status.
    signal(SIGPIPE, SIG_IGN);
    (void)!write(to_engine[1], rest.data(), rest.size());
    close(to_engine[1]);
    ssize_t n;
    while ((n = read(from_engine[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(from_engine[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the engine died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output, "Illegal move: foo\nIllegal move: bar\n");
}

}  // namespace
