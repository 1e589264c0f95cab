// The engine's pseudo-random generator (book shuffle, evaluation noise).
#pragma once

#include <cstdint>

// Seeds the generator; the same seed gives the same sequence.
void seed_random(uint64_t seed);

// A number uniform in 0..n-1 (n >= 1).
int random_below(int n);

// The generator's state, to put back after a run that seeds it for itself
// (the bench), so that the sequence goes on as if the run had not happened.
uint64_t save_random_state();
void restore_random_state(uint64_t state);
