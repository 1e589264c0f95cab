#include "platform/random.h"

namespace {
uint64_t random_state = 0x9E3779B97F4A7C15ull;
}

void seed_random(uint64_t seed) {
    // splitmix64 of the seed, so that close seeds give unrelated sequences;
    // xorshift needs a state other than 0.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    random_state = z != 0 ? z : 0x9E3779B97F4A7C15ull;
}

int random_below(int n) {
    // xorshift64*: a few instructions per draw, which matters at every leaf.
    random_state ^= random_state >> 12;
    random_state ^= random_state << 25;
    random_state ^= random_state >> 27;
    uint32_t x = static_cast<uint32_t>((random_state * 0x2545F4914F6CDD1Dull) >> 32);
    return static_cast<int>((static_cast<uint64_t>(x) * static_cast<uint32_t>(n)) >> 32);
}

uint64_t save_random_state() { return random_state; }

void restore_random_state(uint64_t state) { random_state = state != 0 ? state : 0x9E3779B97F4A7C15ull; }
