/*
 * Stores the hash size and forwards resizes and clears to optional hooks.
 */
#include "game/settings.h"

int32_t hash_megabytes = HASH_DEFAULT_MEGABYTES;
void (*hash_resize_hook)() = nullptr;
void (*hash_clear_hook)() = nullptr;

void set_hash_megabytes(int32_t megabytes) {
    // Written first, so the hook reads the new size.
    hash_megabytes = megabytes;
    if (hash_resize_hook != nullptr) hash_resize_hook();
}

void clear_hash() {
    if (hash_clear_hook != nullptr) hash_clear_hook();
}
