// The full search's transposition table: one entry per slot, indexed by the
// low bits of the position's key. Its memory is set by the Hash option and
// allocated when the size is set, never during a search.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/moves.h"

namespace full_search {

enum class Bound : uint8_t { none = 0, upper = 1, lower = 2, exact = 3 };

struct TableEntry {
    uint64_t key;
    int8_t from_file, from_rank, to_file, to_rank;  // best or refuting move; from_file 0: none
    int16_t score;                                  // mate scores counted from this node
    uint8_t depth;
    uint8_t bound_and_age;  // Bound in the low 2 bits, the search count above
};

// Megabytes the table takes once allocated (the Hash option's value).
extern int table_megabytes;

// Allocates the table at `megabytes` (at least 1), dropping what it held; the
// size is rounded down to a power of two of entries.
void allocate_table(int megabytes);
// Allocates the table at table_megabytes if it is not allocated yet.
void ensure_table();
// Empties every entry.
void clear_table();
// Frees the table.
void release_table();
// Number of entries (0 before the first allocation).
std::size_t table_entries();

// Starts a new search: older entries give way first.
void age_table();

// The entry for `key`, or null when the table holds none.
const TableEntry* probe_table(uint64_t key);
// Stores a result; a deeper result of the same position from this search is
// kept rather than replaced by a shallower one.
void store_in_table(uint64_t key, const Move& move, int score, int depth, Bound bound);

// Per mille of the first thousand entries written in this search.
int table_fill_per_mille();

}  // namespace full_search
