#include "platform/console.h"

#include <cstdio>
#include <cstring>

#include "platform/system.h"

namespace {

// Where lines come from and go to; null means the standard streams.
std::string_view string_input;
size_t string_pos = 0;
bool use_strings = false;
std::string* string_output = nullptr;

// Standard input is read in blocks into this buffer; bytes begin..end-1 are
// not yet taken. Nothing else reads standard input, so whether a line is
// waiting can be told from the buffer and the system together.
char input_buffer[4096];
size_t input_begin = 0;
size_t input_end = 0;
bool input_ended = false;

// Reads more input into the free part of the buffer (blocking).
void fill_input_buffer() {
    if (input_begin == input_end) input_begin = input_end = 0;
    if (input_end == sizeof input_buffer) {
        std::memmove(input_buffer, input_buffer + input_begin, input_end - input_begin);
        input_end -= input_begin;
        input_begin = 0;
    }
    if (input_end == sizeof input_buffer) return;
    const std::ptrdiff_t n = system_read_input(input_buffer + input_end, sizeof input_buffer - input_end);
    if (n <= 0)
        input_ended = true;
    else
        input_end += static_cast<size_t>(n);
}

// Next input character, or EOF.
int next_char() {
    if (use_strings) {
        if (string_pos >= string_input.size()) return EOF;
        return static_cast<unsigned char>(string_input[string_pos++]);
    }
    if (input_begin == input_end) {
        if (input_ended) return EOF;
        fill_input_buffer();
        if (input_begin == input_end) return EOF;
    }
    return static_cast<unsigned char>(input_buffer[input_begin++]);
}

bool line_buffered() {
    return std::memchr(input_buffer + input_begin, '\n', input_end - input_begin) != nullptr;
}

}  // namespace

bool input_waiting() {
    if (use_strings) return string_pos < string_input.size();
    // A whole line, a buffer too full to wait for one, or the end of input
    // (which read_line reports) can be taken without blocking.
    if (input_ended || line_buffered() || input_end - input_begin == sizeof input_buffer) return true;
    while (system_input_ready()) {
        fill_input_buffer();
        if (input_ended || line_buffered() || input_end - input_begin == sizeof input_buffer) return true;
    }
    return false;
}

void start_console() { system_start(); }

bool read_line(std::string& line, std::size_t max_length, std::size_t* full_length) {
    line.clear();
    std::size_t length = 0;
    bool any = false;
    bool cr_pending = false;  // a CR seen, kept back until we know what follows
    for (;;) {
        int c = next_char();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (cr_pending) {
            // The CR was not in front of the line feed: it belongs to the line.
            if (line.size() < max_length) line.push_back('\r');
            ++length;
            cr_pending = false;
        }
        if (c == '\r') {
            cr_pending = true;
            continue;
        }
        if (line.size() < max_length) line.push_back(static_cast<char>(c));
        ++length;
    }
    if (full_length != nullptr) *full_length = length;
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
