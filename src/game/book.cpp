#include "game/book.h"

#include <string_view>
#include <utility>

#include "board/position.h"
#include "game/game.h"
#include "platform/random.h"

BookSlot book[BOOK_SLOTS + 1];

void create_book() {
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        book[i] = new std::string(book_lines[i]);
        book[i]->reserve(MAX_TEXT);
    }
}

void release_book() {
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        delete book[i];
        book[i] = nullptr;
    }
}

void shuffle_book() {
    // Each shuffle goes on from the order the previous one left. The slots
    // stay where they are; only their texts change places.
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        const int j = random_below(BOOK_SLOTS) + 1;
        if (j != i) std::swap(*book[i], *book[j]);
    }
}

bool probe_book(Move& move) {
    if (game_ply >= 16) return false;
    const std::string_view played = game_line;
    const std::size_t k = played.size();
    bool found = false;
    // Every slot is looked at: among the matching lines the highest slot wins,
    // so after a shuffle the choice is random, weighted by the slots a line fills.
    for (int slot = 1; slot <= BOOK_SLOTS; ++slot) {
        const std::string_view text = *book[slot];
        if (text.size() > k && text.substr(0, k) == played) {
            found = true;
            move.from_file = static_cast<int8_t>(text[k] - 96);
            move.from_rank = static_cast<int8_t>(text[k + 1] - 48);
            move.to_file = static_cast<int8_t>(text[k + 2] - 96);
            move.to_rank = static_cast<int8_t>(text[k + 3] - 48);
        }
    }
    return found;
}
