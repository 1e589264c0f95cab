// rookery: a chess engine for xboard-compatible interfaces.

#include <csignal>

#include "platform/clock.h"
#include "xboard/protocol.h"

int main() {
    // xboard interrupts the engine before every opponent move; the default
    // action would kill it in the middle of the game. A dying interface must
    // not kill it through a broken pipe either.
    std::signal(SIGINT, SIG_IGN);
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    start_up(tick_count_ms());
    run_command_loop();
    shut_down();
    return 0;
}
