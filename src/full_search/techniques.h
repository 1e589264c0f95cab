// Which of the full search's techniques are on. All of them, always, in the
// engine as users build it; a build configured with ROOKERY_TECHNIQUE_SWITCHES
// reads the environment variable ROOKERY_FULL_SEARCH_OFF (names separated by
// commas) once at the first full search, so that a match can play the search
// with a technique against the search without it.
#pragma once

namespace full_search {

struct Techniques {
    bool transposition = true;    // the transposition table (cut-offs and its move first)
    bool quiescence = true;       // captures searched out beyond the horizon
    bool aspiration = true;       // a narrow root window around the last score
    bool pvs = true;              // null windows after the first move
    bool null_move = true;        // a pass that still fails high prunes the node
    bool late_reductions = true;  // late quiet moves searched shallower first
    bool check_extension = true;  // a side in check searched one ply deeper
    bool killers = true;          // quiet moves that cut off at the same ply tried early
    bool history = true;          // quiet moves ordered by their past cut-offs
    bool futility = true;         // hopeless quiet moves and captures left out near the leaves
};
extern Techniques techniques;

// Reads the switches (a build with ROOKERY_TECHNIQUE_SWITCHES only).
void read_technique_switches();

}  // namespace full_search
