// The words of a UCI line: any run of blanks and tabs separates them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The word starting at or after `pos` (empty at the end of the text); `pos`
// moves past it.
inline std::string_view next_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_blank(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// The rest of the text after `pos`, without leading blanks.
inline std::string_view rest_of(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return text.substr(pos);
}

// The text without leading and trailing blanks.
inline std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Appends the text with its control bytes (below 32, and 127) shown as \xHH,
// so that an echoed input line cannot break or garble an output line.
inline void append_printable(std::string& out, std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += c;
        }
    }
}
