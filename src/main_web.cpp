// The engine in a web worker (the web build): the calls web/worker.js makes
// into the WebAssembly module.
//
//   web_run_process(ARGS)      the rookery-uci process: ARGS are its
//                              arguments, one per line; reads its input from
//                              the shared ring of the platform layer until
//                              quit or the end of input, and returns the exit
//                              status. Where the page is cross-origin
//                              isolated, and in node.
//   web_start_uci(LOW, HIGH)   the UCI mode started without a process: the
//                              generator seeded with HIGH * 2^32 + LOW.
//   web_handle_uci_line(LINE)  one input line to the UCI mode; 0 once the
//                              engine has ended (quit, or a search that
//                              waited for input). Where nothing is shared:
//                              the host sends one line per call.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "platform/console.h"
#include "uci/uci.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_run_process(const char* args) {
    std::vector<std::string> words{"rookery-uci"};
    std::string_view rest = args;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        words.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return run_engine_process(static_cast<int>(words.size()), argv.data(), StartMode::uci);
}

EMSCRIPTEN_KEEPALIVE void web_start_uci(uint32_t low, uint32_t high) {
    start_console();
    start_uci(static_cast<uint64_t>(high) << 32 | low);
}

EMSCRIPTEN_KEEPALIVE int web_handle_uci_line(const char* line) { return handle_uci_line(line) ? 1 : 0; }

}  // extern "C"
