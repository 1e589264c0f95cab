// rookery: a chess engine for xboard-compatible interfaces.

#include "platform/clock.h"
#include "platform/console.h"
#include "xboard/protocol.h"

int main() {
    start_console();
    start_up(tick_count_ms());
    run_command_loop();
    shut_down();
    return 0;
}
