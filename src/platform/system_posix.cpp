// The platform layer on POSIX systems: standard input read with read(2) and
// polled with poll(2); SIGINT and SIGPIPE ignored. The web build has its
// own file, system_web.cpp.

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/system.h"

std::ptrdiff_t system_read_input(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) return 0;
    }
}

bool system_input_ready() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&fd, 1, 0);
    // A hang-up or an error also means the next read returns at once.
    return ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void system_start() {
    // xboard interrupts the engine before every opponent move; the default
    // action would kill it in the middle of the game. A dying interface must
    // not kill it through a broken pipe either.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

#endif
