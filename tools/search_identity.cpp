// search_identity POSITIONS DEPTH [SECOND_DEPTH] [SEED]: runs the same UCI
// session with the counting generator on and off for POSITIONS seeded random
// positions (random games from the initial position and from tricky starts)
// and compares everything the engine printed, times masked. The session is
// `rookery --uci --seed SEED` answering
//
//   setoption name OwnBook value false
//   position fen FEN moves ...
//   go depth DEPTH
//   go depth SECOND_DEPTH        (default 3: the board after the first search)
//
// Each session runs in a child process forked from this one before it has
// done anything else, so that both start from the state of a new engine
// process; the two sessions of a position run side by side. Prints the
// figures (positions, nodes of the searches' last info lines, seconds) and
// the first differing position, with progress every 100 positions on
// standard error; exit status 1 when any differs.
//
// The engine itself has no switch for this: its xboard mode answers every
// unknown line with "Illegal move: ".

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "search_identity.h"

#ifdef _WIN32
int main() {
    std::fputs("search_identity: needs fork(), not available on Windows\n", stderr);
    return 2;
}
#else
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a child that runs `work` and writes its text to a pipe; returns the
// read end, and the child's id in `child`.
template <typename Work>
int start_child(Work work, pid_t& child) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("search_identity: pipe");
        std::exit(2);
    }
    child = fork();
    if (child < 0) {
        std::perror("search_identity: fork");
        std::exit(2);
    }
    if (child == 0) {
        close(fds[0]);
        const std::string text = work();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    return fds[0];
}

std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

bool child_succeeded(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The scripts of the series, made in a child so that this process stays as
// a new engine process is; separated by NUL characters.
std::vector<std::string> make_scripts(int positions, int depth, int second_depth, uint64_t seed) {
    pid_t child;
    const int fd = start_child(
        [&] {
            generator_walk::WalkRandom random{seed};
            std::string all;
            for (int i = 0; i < positions; ++i) {
                all += search_identity::identity_script(generator_walk::random_start(random), depth, second_depth);
                all += '\0';
            }
            return all;
        },
        child);
    const std::string all = read_all(fd);
    if (!child_succeeded(child)) {
        std::fputs("search_identity: making the positions failed\n", stderr);
        std::exit(2);
    }
    std::vector<std::string> scripts;
    size_t start = 0;
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        scripts.push_back(all.substr(start, end - start));
    return scripts;
}

// Nodes of the last info line of each search in the output.
long long count_nodes(const std::string& output) {
    long long total = 0, last = 0;
    size_t line_start = 0;
    while (line_start < output.size()) {
        size_t line_end = output.find('\n', line_start);
        if (line_end == std::string::npos) line_end = output.size();
        const std::string line = output.substr(line_start, line_end - line_start);
        const size_t n = line.find(" nodes ");
        if (n != std::string::npos) last = std::atoll(line.c_str() + n + 7);
        if (line.rfind("bestmove", 0) == 0) {
            total += last;
            last = 0;
        }
        line_start = line_end + 1;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: search_identity POSITIONS DEPTH [SECOND_DEPTH] [SEED]\n", stderr);
        return 2;
    }
    const int positions = std::atoi(argv[1]);
    const int depth = std::atoi(argv[2]);
    const int second_depth = argc > 3 ? std::atoi(argv[3]) : 3;
    const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
    if (positions < 1 || depth < 1 || depth > 24 || second_depth < 1 || second_depth > 24) {
        std::fputs("search_identity: POSITIONS >= 1, depths 1..24\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> scripts = make_scripts(positions, depth, second_depth, seed);
    int differing = 0;
    long long nodes = 0;
    for (size_t i = 0; i < scripts.size(); ++i) {
        const std::string& script = scripts[i];
        pid_t lean_child, list_child;
        const int lean_fd = start_child([&] { return search_identity::run_uci_session(script, seed, true); }, lean_child);
        const int list_fd = start_child([&] { return search_identity::run_uci_session(script, seed, false); }, list_child);
        const std::string lean = search_identity::mask_times(read_all(lean_fd));
        const std::string list = search_identity::mask_times(read_all(list_fd));
        // Both children are reaped, whatever the first one's outcome.
        const bool lean_finished = child_succeeded(lean_child);
        const bool list_finished = child_succeeded(list_child);
        const bool finished = lean_finished && list_finished;
        nodes += count_nodes(lean);
        if (!finished || lean != list || lean.find("bestmove") == std::string::npos) {
            if (differing == 0) {
                std::printf("DIFFERS at position %zu:\n%s--- counting generator:\n%s--- list generator:\n%s", i + 1,
                            script.c_str(), lean.c_str(), list.c_str());
            }
            ++differing;
        }
        if ((i + 1) % 100 == 0)
            std::fprintf(stderr, "search_identity: %zu of %zu positions, %d differ\n", i + 1, scripts.size(), differing);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("search identity: %zu positions, go depth %d then go depth %d, seed %llu: %d differ; %lld nodes "
                "(each generator), %.1f s\n",
                scripts.size(), depth, second_depth, static_cast<unsigned long long>(seed), differing, nodes, seconds);
    return differing == 0 ? 0 : 1;
}
#endif
