/*
 * Test support in two halves. In process, reset_engine_state puts the globals of the board, move
 * lists, search and driver back to their start-up values, and the EngineTest fixture runs it
 * before and after each test. set_position, is_legal_move_text and BoardSnapshot then work on that
 * shared board. Out of process, run_engine feeds a whole input through a temporary file to a shell
 * command. run_engine_session instead forks the binary with two pipes and alternates between
 * sending script lines and waiting for printed ones.
 */
#include "support/engine_test.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position.h"
#include "board/search_clock.h"
#include "game/settings.h"
#include "game/engine_turn.h"
#include "game/game.h"
#include "game/time_control.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/random.h"
#include "search/node.h"
#include "search/root.h"
#include "search/state.h"
#include "uci/info.h"
#include "xboard/engine_move.h"
#include "xboard/input_line.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"
#include "xboard/time_commands.h"

// T is deduced as the full type of the argument, so for an array sizeof covers every element, not
// a pointer.
template <typename T>
static void zero(T& object) {
    std::memset(static_cast<void*>(&object), 0, sizeof object);
}

void reset_engine_state(uint64_t seed) {
    // nullptr drops any scripted source such as ScriptedClock, so the default clock is read again.
    set_clock_source(nullptr);
    console_use_stdio();
    seed_random(seed);
    pin_shortcut_enabled = true;
    lean_generation_enabled = true;

    // Position.
    clear_board();
    white_king_file = white_king_rank = black_king_file = black_king_rank = 0;
    white_king_moved = black_king_moved = false;
    a1_rook_moved = h1_rook_moved = a8_rook_moved = h8_rook_moved = false;
    zero(ep_file);
    white_material = black_material = 0;
    halfmove_clock = game_ply = 0;
    zero(history);
    zero(opponent_history);
    // Move lists.
    zero(move_list);
    zero(move_count);
    zero(max_moves);
    // Search clock and counters.
    iter_depth = 0;
    time_up = false;
    budget_cs = elapsed_cs = 0;
    clock_hour = clock_min = clock_sec = clock_hsec = 0;
    last_hour = last_min = last_sec = last_hsec = 0;
    node_units = node_hundreds = 0;
    // Search state.
    eval_score = material_balance = trade_bonus = 0;
    root_is_black = false;
    root_move_bonus = threat_bonus = 0;
    zero(ply_best);
    zero(line_index);
    zero(killer_1);
    zero(killer_2);
    zero(killer_score);
    zero(best_move_3);
    zero(pv_move_2);
    zero(pv_move_3);
    zero(position_image);
    stop_search = false;
    zero(root_score);
    capture_bias = 0;
    zero(predicted_move);
    pv_text.clear();
    thinking_printer = print_xboard_thinking;
    clock_check_hook = nullptr;
    zero(allowed_root_moves);
    allowed_root_count = 0;
    multi_pv = 1;
    zero(ranked_lines);
    ranked_count = 0;
    ranked_line_printer = nullptr;
    budget_start_cs = 0;
    zero(pv_line);
    zero(pv_length);
    zero(best_line);
    best_line_length = 0;
    set_node_limit(0);
    node_limit_reached = false;
    // Settings.
    hash_megabytes = HASH_DEFAULT_MEGABYTES;
    hash_resize_hook = hash_clear_hook = nullptr;
    // Driver.
    post_mode = force_mode = white_to_move = opponent_is_white = false;
    input_line.clear();
    move_budget_cs = time_left_cs = base_time_cs = 0;
    increment_cs = level_moves = 0;
    level_base_cs = 0;
    max_depth = 0;
    game_line.clear();
    losing_streak = 0;
    // The classic search, as at start-up.
    use_full_search(false);
    // Set after use_full_search, so this value stands whatever that call assigns.
    longest_mate_ply = MAX_PLY;
}

BoardSnapshot::BoardSnapshot() {
    std::memcpy(cells, board.cells, sizeof cells);
    kings[0] = white_king_file;
    kings[1] = white_king_rank;
    kings[2] = black_king_file;
    kings[3] = black_king_rank;
}

bool BoardSnapshot::operator==(const BoardSnapshot& other) const {
    return std::memcmp(cells, other.cells, sizeof cells) == 0 && std::memcmp(kings, other.kings, sizeof kings) == 0;
}

bool is_legal_move_text(std::string_view text, std::string_view fen) {
    // Needs at least four characters; anything after them, such as a promotion letter, is ignored.
    if (text.size() < 4) return false;
    bool side = true;
    if (!set_position_from_fen(fen, side)) return false;
    white_to_move = side;
    generate_legal_moves(white_to_move, 1);
    // 96 is 'a' - 1 and 48 is '0', so "e2e4" gives files and ranks 5, 2, 5, 4. Only the squares
    // are compared below.
    const Move move{static_cast<int8_t>(text[0] - 96), static_cast<int8_t>(text[1] - 48),
                    static_cast<int8_t>(text[2] - 96), static_cast<int8_t>(text[3] - 48), 0};
    for (int i = 1; i <= move_count[1]; ++i)
        if (same_squares(move_list[1][i], move)) return true;
    return false;
}

void set_position(std::string_view fen) {
    bool side = true;
    // ASSERT_TRUE returns from this function on failure, so white_to_move stays unchanged for a
    // bad FEN.
    ASSERT_TRUE(set_position_from_fen(fen, side)) << fen;
    white_to_move = side;
}

namespace {
const char* chosen_or(const char* variable, const char* built) {
    const char* chosen = std::getenv(variable);
    // An empty variable counts as unset, so the built path is used.
    return chosen != nullptr && *chosen != '\0' ? chosen : built;
}
}  // namespace

const char* engine_binary() { return chosen_or("ROOKERY_ENGINE", ROOKERY_BINARY); }

const char* uci_engine_binary() { return chosen_or("ROOKERY_UCI_ENGINE", ROOKERY_UCI_BINARY); }

std::string run_engine(const std::string& input, int* exit_status) {
    char input_path[] = "/tmp/rookery_input_XXXXXX";
    // mkstemp replaces the XXXXXX in place, so the array must stay writable; afterwards input_path
    // names the file.
    const int fd = mkstemp(input_path);
    if (fd < 0) return "<mkstemp failed>";
    const ssize_t written = write(fd, input.data(), input.size());
    close(fd);
    if (written != static_cast<ssize_t>(input.size())) return "<write failed>";
    // The path is single-quoted for the shell, and the input file becomes the engine's standard
    // input.
    const std::string command = std::string("'") + engine_binary() + "' < " + input_path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        const int status = pclose(pipe);
        // A process ended by a signal reports -1. When popen fails, the output is empty and
        // exit_status is left untouched.
        if (exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    unlink(input_path);
    return output;
}

void expect_scripts(const std::vector<EngineScript>& scripts) {
    for (const EngineScript& script : scripts) {
        // Starts at -1 so that a failed popen, which leaves it unset, fails the status check.
        int status = -1;
        EXPECT_EQ(run_engine(script.input, &status), script.output) << script.name;
        EXPECT_EQ(status, 0) << script.name;
    }
}

std::string run_engine_session(const std::string& binary, const std::vector<std::string>& arguments,
                               const std::string& script, int* exit_status) {
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || pipe(from_engine) != 0) return "<pipe failed>";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "<fork failed>";
    // In the child, stdin comes from the first pipe and stdout goes into the second. Every
    // original pipe end is then closed, so the engine sees end of input once the parent closes its
    // writing end.
    if (pid == 0) {
        dup2(to_engine[0], 0);
        dup2(from_engine[1], 1);
        // The usage the engine prints for a wrong argument is not the test's output.
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);
        close(to_engine[0]);
        close(to_engine[1]);
        close(from_engine[0]);
        close(from_engine[1]);
        execv(binary.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the copied parent's atexit handlers and stdio
        // flushes.
        _exit(127);
    }
    // The parent keeps only its writing and reading ends. Closing from_engine[1] here lets read
    // return 0 once the engine exits.
    close(to_engine[0]);
    close(from_engine[1]);
    // A write to an engine that has exited then fails with an error instead of ending the test
    // process, and the send loop stops.
    signal(SIGPIPE, SIG_IGN);

    std::string output;
    size_t scanned = 0;  // output before this offset holds no awaited line
    // Reads what the engine printed, waiting up to `timeout_ms`; false at its end.
    auto read_some = [&](int timeout_ms) {
        pollfd fd{from_engine[0], POLLIN, 0};
        // A timeout or poll error reports that nothing was read but the output is still open.
        if (poll(&fd, 1, timeout_ms) <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(from_engine[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<size_t>(n));
        return true;
    };
    // A whole line printed after `scanned` begins with `text`.
    auto find_line = [&](const std::string& text) {
        size_t start = scanned;
        for (size_t end = output.find('\n', start); end != std::string::npos; end = output.find('\n', start)) {
            // Only complete lines are scanned, and the length check keeps the prefix within this
            // line.
            if (output.compare(start, text.size(), text) == 0 && end - start >= text.size()) {
                // Moving scanned past the match means a later #wait for the same text needs a new
                // line.
                scanned = end + 1;
                return true;
            }
            start = end + 1;
        }
        return false;
    };

    bool open = true;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("#wait ", 0) == 0) {
            const std::string text = line.substr(6);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (open && !find_line(text) && std::chrono::steady_clock::now() < deadline) open = read_some(100);
            continue;
        }
        line += '\n';
        // A short or failed write stops sending. The rest of the script is dropped, but the output
        // is still collected.
        if (write(to_engine[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    }
    // Closing the engine's input gives it end of file. Output is then drained until it closes or
    // 60 seconds pass.
    close(to_engine[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open && std::chrono::steady_clock::now() < deadline) open = read_some(100);
    close(from_engine[0]);
    // If the output is still open after the deadline, the engine is killed so waitpid cannot
    // block, and its status becomes -1.
    if (open) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::vector<std::string> lines_of(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}
