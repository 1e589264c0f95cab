/*
 * Returns the running evaluation as the leaf score, unchanged.
 */
#include "eval/leaf.h"

#include "search/state.h"

// Both arguments are ignored; the result is eval_score as it stands.
int16_t EVAL_LEAFS(bool, int16_t) { return eval_score; }
