// The engine's settings that a front-end sets and a search reads: today the
// size of the hash table. The classic search keeps no table; the size is
// kept for a search that does, which sizes its table from hash_megabytes
// and fills the two hooks below.
#pragma once

#include <cstdint>

// Megabytes for the transposition table: the UCI option Hash, a spin from
// HASH_MIN_MEGABYTES to HASH_MAX_MEGABYTES, default 16. Written only by
// set_hash_megabytes (the UCI front-end's setoption); read by the search
// that keeps a table, to size it.
extern int32_t hash_megabytes;
constexpr int32_t HASH_DEFAULT_MEGABYTES = 16;
// 1 MB is the least a table is of use with. 1024 MB is the most: some 64
// million entries of 16 bytes, more positions than one thread at this
// engine's speed (1 to 4 million generator calls a second) meets in the
// half minute that the longest move of a game takes; and half of the 2 GB to
// which the WebAssembly build's memory may grow.
constexpr int32_t HASH_MIN_MEGABYTES = 1;
constexpr int32_t HASH_MAX_MEGABYTES = 1024;

// Called by set_hash_megabytes after hash_megabytes changed, so that a
// search with a table can resize it (between searches, never during one).
// Null: nothing to do.
extern void (*hash_resize_hook)();
// Called by clear_hash: the table is to forget everything (UCI "setoption
// name Clear Hash" and "ucinewgame"). Null: nothing to do.
extern void (*hash_clear_hook)();

// Sets hash_megabytes (the caller checks the range) and calls hash_resize_hook.
void set_hash_megabytes(int32_t megabytes);
// Calls hash_clear_hook.
void clear_hash();
