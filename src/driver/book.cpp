#include "driver/book.h"

bltype book[BOOK_SLOTS + 1];

void BOOK_CREATE() {
    for (int i = 1; i <= BOOK_SLOTS; ++i) book[i] = new std::string(book_lines[i] ? book_lines[i] : "");
}
void BOOK_RELEASE() {
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        delete book[i];
        book[i] = nullptr;
    }
}
void BOOK_SHUFFLE() {}
bool BOOK_PROBE(movetype&) { return false; }
