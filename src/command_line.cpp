// The command line:
//
//   --uci      the UCI mode (rookery-uci starts in it)
//   --search classic|full
//              the search that chooses the moves: the classic search (the
//              default) or the full search
//   --seed N   seeds the generator with N (0 .. 2^64 - 1), so that a game or
//              an analysis repeats exactly; by default a tick count
//   --help     the usage on standard output: rookery's, or rookery-uci's,
//              which has no xboard mode to mention
//   --version  "rookery VERSION" and the licence, one line each
//   bench      the bench, as the UCI command prints it, and exit status 0
//              (the only word allowed on the line then)
//
// Anything else: the usage on standard error and exit status 2.

#include "command_line.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "game/engine_turn.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "uci/uci.h"
#include "version.h"
#include "xboard/protocol.h"

namespace {

constexpr const char USAGE[] =
    "usage: rookery [--uci] [--search classic|full] [--seed N]\n"
    "       rookery bench\n"
    "       rookery --help | --version\n"
    "\n"
    "A chess engine for the console. Without options it speaks the xboard\n"
    "protocol on standard input and output; with --uci (or as rookery-uci) it\n"
    "speaks UCI.\n"
    "\n"
    "  bench      search the bench positions, print the node count and speed\n"
    "  --uci      speak UCI\n"
    "  --search S the search that chooses the moves: classic (the default) or\n"
    "             full, the stronger one\n"
    "  --seed N   seed the random generator with N, so that games repeat\n"
    "  --help     print this text\n"
    "  --version  print the version and the licence\n";

// rookery-uci (the native one and the WebAssembly one under node) has no
// xboard mode: its usage says so.
constexpr const char UCI_USAGE[] =
    "usage: rookery-uci [--search classic|full] [--seed N]\n"
    "       rookery-uci bench\n"
    "       rookery-uci --help | --version\n"
    "\n"
    "A chess engine for UCI interfaces: it speaks UCI on standard input and\n"
    "output from the start, without options.\n"
    "\n"
    "  bench      search the bench positions, print the node count and speed\n"
    "  --search S the search that chooses the moves: classic (the default) or\n"
    "             full, the stronger one (also the UCI option Search)\n"
    "  --seed N   seed the random generator with N, so that games repeat\n"
    "  --help     print this text\n"
    "  --version  print the version and the licence\n";

bool read_seed(std::string_view text, uint64_t& seed) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    seed = value;
    return true;
}

// The usage of the command that was started: rookery or rookery-uci.
const char* usage_of(StartMode command) { return command == StartMode::uci ? UCI_USAGE : USAGE; }

int usage_error(StartMode command) {
    std::fputs(usage_of(command), stderr);
    return 2;
}

}  // namespace

int run_engine_process(int argc, char** argv, StartMode mode) {
    // First of all, so that even the usage and the version are written as
    // every other line is (LF alone, on Windows too).
    start_console();
    if (argc == 2 && std::string_view(argv[1]) == "bench") {
        print_bench();
        return 0;
    }
    const StartMode command = mode;
    bool seeded = false;
    bool full = false;
    uint64_t seed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--uci") {
            mode = StartMode::uci;
        } else if (argument == "--search" && i + 1 < argc &&
                   (std::string_view(argv[i + 1]) == "classic" || std::string_view(argv[i + 1]) == "full")) {
            full = std::string_view(argv[i + 1]) == "full";
            ++i;
        } else if (argument == "--seed" && i + 1 < argc && read_seed(argv[i + 1], seed)) {
            seeded = true;
            ++i;
        } else if (argument == "--help") {
            std::fputs(usage_of(command), stdout);
            return 0;
        } else if (argument == "--version") {
            std::printf("rookery %s\n%s\n", ENGINE_VERSION, ENGINE_LICENCE);
            return 0;
        } else {
            return usage_error(command);
        }
    }
    if (!seeded) seed = tick_count_ms();

    // Chosen before the mode starts: its new game clears the table.
    use_full_search(full);
    if (mode == StartMode::uci) {
        start_uci(seed);
        run_uci_loop();
        shut_down_uci();
    } else {
        start_up(seed);
        run_command_loop();
        shut_down();
    }
    return 0;
}
