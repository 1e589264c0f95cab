// The whole command loop in process: the input bytes are the engine's
// standard input, read through the console seam line by line until they run
// out, with a clock that makes every search end after a few hundred
// positions. Each input starts from a fresh process state (start-up with a
// fixed seed, book slots created) and ends with the shutdown that releases
// the book, so LeakSanitizer sees every allocation returned. Afterwards the
// position must be whole and every printed line one of the engine's forms.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "support/engine_test.h"
#include "xboard/protocol.h"

namespace {

// Some line of the input, as the console reads it, is exactly `line`.
bool has_line(std::string_view input, std::string_view line) {
    for (size_t at = input.find(line); at != std::string_view::npos; at = input.find(line, at + 1)) {
        const size_t end = at + line.size();
        const bool starts = at == 0 || input[at - 1] == '\n';
        const bool ends = end == input.size() || input[end] == '\n' ||
                          (input[end] == '\r' && (end + 1 == input.size() || input[end + 1] == '\n'));
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    reset_engine_state(1);
    use_fast_clock();
    std::string output;
    console_use_strings(input, &output);
    start_up(1);
    run_command_loop();
    check_position(has_line(input, "white") || has_line(input, "black"));
    check_output(output, input);
    shut_down();
    console_use_stdio();
    return 0;
}
