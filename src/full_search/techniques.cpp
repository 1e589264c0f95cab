/*
 * Holds the one set of technique switches the full search reads, all on by default. In a build
 * with ROOKERY_TECHNIQUE_SWITCHES, read_technique_switches turns off each technique named in
 * ROOKERY_FULL_SEARCH_OFF, and only on its first call.
 */
#include "full_search/techniques.h"

#ifdef ROOKERY_TECHNIQUE_SWITCHES
#include <cstdlib>
#include <cstring>
#include <string_view>
#endif

namespace full_search {

Techniques techniques;

void read_technique_switches() {
#ifdef ROOKERY_TECHNIQUE_SWITCHES
    // Later calls return at once, so the environment is read a single time and switches turned off
    // stay off.
    static bool read = false;
    if (read) return;
    read = true;
    const char* text = std::getenv("ROOKERY_FULL_SEARCH_OFF");
    if (text == nullptr) return;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name == "transposition") techniques.transposition = false;
        if (name == "quiescence") techniques.quiescence = false;
        if (name == "aspiration") techniques.aspiration = false;
        if (name == "pvs") techniques.pvs = false;
        if (name == "null_move") techniques.null_move = false;
        if (name == "late_reductions") techniques.late_reductions = false;
        if (name == "check_extension") techniques.check_extension = false;
        if (name == "killers") techniques.killers = false;
        if (name == "history") techniques.history = false;
        if (name == "futility") techniques.futility = false;
        // A name that matches no switch, such as the empty one in "pvs,,killers", is skipped;
        // after the last name, npos empties rest and ends the loop.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
#endif
}

}  // namespace full_search
