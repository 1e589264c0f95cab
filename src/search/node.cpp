#include "search/node.h"

#include "search/state.h"

imagetype position_image;

int16_t EVALUATE(bool, int16_t, int16_t) { return eval_score; }
