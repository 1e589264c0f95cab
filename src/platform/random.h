// The engine's pseudo-random generator (book shuffle, evaluation noise).
#pragma once

#include <cstdint>

// Seeds the generator; the same seed gives the same sequence.
void seed_random(uint64_t seed);

// A number uniform in 0..n-1 (n >= 1).
int random_below(int n);
