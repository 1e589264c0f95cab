// One UCI session run in process, as `rookery --uci --seed SEED` answers it,
// for the proof that the counting generator plays as the list generator:
// the same session with lean_generation_enabled on and off must print the
// same lines once the times are masked. Shared by the search identity tool
// and the unit test.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "board/movegen.h"
#include "platform/console.h"
#include "uci/uci.h"
#include "generator_walk.h"

namespace search_identity {

// Runs `script` (lines ending in LF) through the UCI loop with the generator
// seeded with `seed` and the counting generator on or off, and returns all
// it printed. The caller provides the state of a fresh process.
inline std::string run_uci_session(const std::string& script, uint64_t seed, bool lean) {
    std::string output;
    lean_generation_enabled = lean;
    console_use_strings(script, &output);
    start_uci(seed);
    run_uci_loop();
    shut_down_uci();
    console_use_stdio();
    lean_generation_enabled = true;
    return output;
}

// The text with the figures after " time " and " nps " replaced by "*".
inline std::string mask_times(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool masked = false;
        for (const char* word : {" time ", " nps "}) {
            const std::string w = word;
            if (text.compare(i, w.size(), w) == 0 && i + w.size() < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[i + w.size()]))) {
                out += w + "*";
                i += w.size();
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
                masked = true;
                break;
            }
        }
        if (!masked) out += text[i++];
    }
    return out;
}

// The session for one position: no book, the position, a search to `depth`,
// then another on the same board to `second_depth`.
inline std::string identity_script(const generator_walk::GameStart& start, int depth, int second_depth) {
    std::string script = "setoption name OwnBook value false\nposition fen " + start.fen;
    if (!start.moves.empty()) {
        script += " moves";
        for (const std::string& m : start.moves) script += " " + m;
    }
    script += "\ngo depth " + std::to_string(depth) + "\ngo depth " + std::to_string(second_depth) + "\n";
    return script;
}

}  // namespace search_identity
