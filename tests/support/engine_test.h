// Test support: a fixture that resets every process-wide variable, a FEN
// helper, and a runner for the engine binary.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// Every process-wide variable back to its value at process start (0, false,
// empty), the board empty with its border, the clock and console seams back
// to their defaults and the generator seeded with `seed`. The book slots are
// left alone.
void RESET_ENGINE_STATE(uint64_t seed = 1);

// Sets the position from FEN and white_to_move from its side; fails the test
// on a bad FEN.
void SET_POSITION(std::string_view fen);

// Runs the built engine with `input` on its standard input and returns all it
// printed on standard output. `exit_status` receives the exit status.
std::string RUN_ENGINE(const std::string& input, int* exit_status = nullptr);

// A command script for the engine binary and the exact output it must give.
struct engine_script {
    const char* name;
    std::string input;
    std::string output;
};

// Runs every script through the binary: exactly its output, exit status 0.
void EXPECT_SCRIPTS(const std::vector<engine_script>& scripts);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { RESET_ENGINE_STATE(); }
    void TearDown() override { RESET_ENGINE_STATE(); }
};
