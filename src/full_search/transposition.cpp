/*
 * Keeps one array of entries, sized by allocate_table, and maps a key to a single slot through
 * index_mask, so probe_table and store_in_table share that slot with any other key whose low bits
 * match. A 6-bit search count, advanced by age_table and packed above each entry's bound,
 * separates this search's results from older ones for replacement and for the fill figure.
 */
#include "full_search/transposition.h"

#include <new>

namespace full_search {

int table_megabytes = 16;

namespace {

TableEntry* entries = nullptr;
std::size_t entry_count = 0;
uint64_t index_mask = 0;
uint8_t age = 0;  // 6 bits

inline Bound bound_of(const TableEntry& e) { return static_cast<Bound>(e.bound_and_age & 3); }
inline uint8_t age_of(const TableEntry& e) { return static_cast<uint8_t>(e.bound_and_age >> 2); }

}  // namespace

void allocate_table(int megabytes) {
    if (megabytes < 1) megabytes = 1;
    table_megabytes = megabytes;
    const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
    // count ends as the largest power of two whose entries fit; with 16-byte entries, 16 MB gives
    // 1,048,576 entries.
    std::size_t count = 1;
    while (count * 2 * sizeof(TableEntry) <= bytes) count *= 2;
    delete[] entries;
    entries = new (std::nothrow) TableEntry[count];
    // Too little memory for the size asked: halve until it fits.
    while (entries == nullptr && count > 1024) {
        count /= 2;
        entries = new (std::nothrow) TableEntry[count];
    }
    // If even 1024 entries cannot be had, the count is 0 and every probe and store does nothing.
    entry_count = entries == nullptr ? 0 : count;
    index_mask = entry_count == 0 ? 0 : entry_count - 1;
    clear_table();
}

void ensure_table() {
    if (entries == nullptr) allocate_table(table_megabytes);
}

void clear_table() {
    for (std::size_t i = 0; i < entry_count; ++i) entries[i] = TableEntry{};
    age = 0;
}

void release_table() {
    delete[] entries;
    entries = nullptr;
    entry_count = 0;
    index_mask = 0;
}

std::size_t table_entries() { return entry_count; }

// Wraps from 63 to 0, so the count fits above the two bound bits.
void age_table() { age = static_cast<uint8_t>((age + 1) & 63); }

const TableEntry* probe_table(uint64_t key) {
    if (entry_count == 0) return nullptr;
    const TableEntry& e = entries[key & index_mask];
    // Requiring a bound keeps a never-written slot from being returned.
    return e.key == key && bound_of(e) != Bound::none ? &e : nullptr;
}

void store_in_table(uint64_t key, const Move& move, int score, int depth, Bound bound) {
    if (entry_count == 0) return;
    TableEntry& e = entries[key & index_mask];
    // Example: a stored depth 9 upper bound from this search survives a new depth 6 bound, since 9
    // > 8, but not a depth 7 one.
    const bool same = e.key == key;
    // Keep a deeper result of this search for the same position, unless the
    // new one is exact.
    if (same && age_of(e) == age && bound != Bound::exact && e.depth > depth + 2) return;
    if (depth < 0) depth = 0;
    // A store without a move keeps the old move of the same position and clears a move left there
    // by another key.
    if (move.from_file != 0) {
        e.from_file = move.from_file;
        e.from_rank = move.from_rank;
        e.to_file = move.to_file;
        e.to_rank = move.to_rank;
    } else if (!same) {
        e.from_file = 0;
    }
    e.key = key;
    e.score = static_cast<int16_t>(score);
    e.depth = static_cast<uint8_t>(depth > 255 ? 255 : depth);
    e.bound_and_age = static_cast<uint8_t>(static_cast<uint8_t>(bound) | (age << 2));
}

int table_fill_per_mille() {
    // Samples the first thousand slots, so the count of current-age entries is itself per mille.
    if (entry_count < 1000) return 0;
    int used = 0;
    for (std::size_t i = 0; i < 1000; ++i)
        if (bound_of(entries[i]) != Bound::none && age_of(entries[i]) == age) ++used;
    return used;
}

}  // namespace full_search
