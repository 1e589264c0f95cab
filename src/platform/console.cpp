#include "platform/console.h"

#include <cstdio>

#include "types.h"

namespace {

// Where lines come from and go to; null means the standard streams.
std::string_view string_input;
size_t string_pos = 0;
bool use_strings = false;
std::string* string_output = nullptr;

// Next input character, or EOF.
int next_char() {
    if (use_strings) {
        if (string_pos >= string_input.size()) return EOF;
        return static_cast<unsigned char>(string_input[string_pos++]);
    }
    return std::getchar();
}

}  // namespace

bool read_line(std::string& line) {
    line.clear();
    bool any = false;
    bool cr_pending = false;  // a CR seen, kept back until we know what follows
    for (;;) {
        int c = next_char();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (cr_pending) {
            // The CR was not in front of the line feed: it belongs to the line.
            if (line.size() < static_cast<size_t>(MAX_TEXT)) line.push_back('\r');
            cr_pending = false;
        }
        if (c == '\r') {
            cr_pending = true;
            continue;
        }
        if (line.size() < static_cast<size_t>(MAX_TEXT)) line.push_back(static_cast<char>(c));
    }
    // A CR at the very end of input ends the line like a CR LF.
    return any;
}

void write_line(std::string_view line) {
    if (use_strings) {
        if (string_output != nullptr) {
            string_output->append(line);
            string_output->push_back('\n');
        }
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void console_use_strings(std::string_view input, std::string* output) {
    use_strings = true;
    string_input = input;
    string_pos = 0;
    string_output = output;
}

void console_use_stdio() {
    use_strings = false;
    string_input = {};
    string_pos = 0;
    string_output = nullptr;
}
