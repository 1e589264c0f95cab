// The platform layer in WebAssembly (emscripten): a worker hosts the engine,
// and its JavaScript (web/worker.js) hands over the input. Where the page
// is cross-origin isolated the host writes every line into a shared ring of
// bytes, Module.rookery_input: a read waits on it with Atomics.wait, and the
// check for a waiting line looks at it, so that stop, isready and quit reach
// a running search. Without it the engine is given one line at a time by a
// call per line; nothing can arrive during that call, so the input is empty:
// nothing is ever waiting and a read finds the end of input.
//
// The ring: an Int32Array header of [written, taken, ended] (byte counts
// that only grow, modulo 2^31) and a Uint8Array of the bytes; one writer
// (the host), one reader (the engine).
//
// Output needs nothing here: standard output and error reach the worker's
// print and printErr one line at a time. Signals do not exist.

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include "platform/system.h"


// Copies up to `size` waiting bytes to `buffer`, waiting for the first one
// when `wait` is set; -1 when nothing is waiting (and `wait` is not set),
// 0 at the end of input or without a ring.
EM_JS(int, take_shared_input, (char* buffer, int size, bool wait), {
    var ring = Module["rookery_input"];
    if (!ring) return 0;
    var header = ring.header;
    var bytes = ring.bytes;
    for (;;) {
        var written = Atomics.load(header, 0);
        var taken = Atomics.load(header, 1);
        var count = (written - taken) & 0x7fffffff;
        if (count > 0) {
            if (count > size) count = size;
            for (var i = 0; i < count; i++) HEAPU8[buffer + i] = bytes[(taken + i) % bytes.length];
            Atomics.store(header, 1, (taken + count) & 0x7fffffff);
            return count;
        }
        if (Atomics.load(header, 2) !== 0) return 0;
        if (!wait) return -1;
        Atomics.wait(header, 0, written);
    }
});

// True when a read would not wait: bytes are waiting or the input has
// ended. Without a ring nothing can arrive while the engine runs.
EM_JS(bool, shared_input_ready, (), {
    var ring = Module["rookery_input"];
    if (!ring) return false;
    return Atomics.load(ring.header, 0) !== Atomics.load(ring.header, 1) || Atomics.load(ring.header, 2) !== 0;
});


std::ptrdiff_t system_read_input(char* buffer, std::size_t size) {
    const int limit = size > 65536 ? 65536 : static_cast<int>(size);
    return take_shared_input(buffer, limit, true);
}

bool system_input_ready() { return shared_input_ready(); }

void system_start() {}

#endif
