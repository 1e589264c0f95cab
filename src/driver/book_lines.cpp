/*
 * Book text per slot; every slot here is null, so each book string starts empty.
 */
#include "driver/book.h"

const char* const book_lines[BOOK_SLOTS + 1] = {nullptr};
