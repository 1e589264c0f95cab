// Test support: a fixture that resets every process-wide variable, a FEN
// helper, and a runner for the engine binary.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"

// Every process-wide variable back to its value at process start (0, false,
// empty), the board empty with its border, the clock and console seams back
// to their defaults and the generator seeded with `seed`. The book slots are
// left alone.
void reset_engine_state(uint64_t seed = 1);

// Sets the position from FEN and white_to_move from its side; fails the test
// on a bad FEN.
void set_position(std::string_view fen);

// The board storage and the king squares, to prove that an operation left
// them as they were.
struct BoardSnapshot {
    int8_t cells[sizeof board.cells];
    int8_t kings[4];
    BoardSnapshot();
    bool operator==(const BoardSnapshot& other) const;
};

// True when the coordinate text (four characters, a promotion letter after
// them ignored) is a legal move of the side to move in `fen`. Sets the
// position and move_list[1].
bool is_legal_move_text(std::string_view text, std::string_view fen);

// The engine binary the end-to-end tests start: ROOKERY_BINARY, the one built
// beside the tests, unless the environment variable ROOKERY_ENGINE names
// another program (a build for another system behind its runner, for
// example).
const char* engine_binary();
// The same for rookery-uci: ROOKERY_UCI_BINARY unless ROOKERY_UCI_ENGINE names
// another program.
const char* uci_engine_binary();

// Runs the engine binary with `input` on its standard input and returns all it
// printed on standard output. `exit_status` receives the exit status.
std::string run_engine(const std::string& input, int* exit_status = nullptr);

// Runs `binary` with `arguments` and feeds it `script` line by line, as an
// interface would: a script line "#wait TEXT" is not sent, it waits until the
// engine has printed a line that begins with TEXT (at most 60 seconds). The
// engine's standard input is closed after the last line. Returns all that
// the engine printed on standard output.
std::string run_engine_session(const std::string& binary, const std::vector<std::string>& arguments,
                               const std::string& script, int* exit_status = nullptr);

// A command script for the engine binary and the exact output it must give.
struct EngineScript {
    const char* name;
    std::string input;
    std::string output;
};

// Runs every script through the binary: exactly its output, exit status 0.
void expect_scripts(const std::vector<EngineScript>& scripts);

// The lines of an engine's output, without their line feeds.
std::vector<std::string> lines_of(const std::string& output);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset_engine_state(); }
    void TearDown() override { reset_engine_state(); }
};
