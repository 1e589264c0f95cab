// The operating system's side of the platform layer: one implementation per
// system (system_posix.cpp, system_windows.cpp), each compiled only there.
// Only the platform layer includes this header.
#pragma once

#include <cstddef>

// Blocks until input arrives; returns the number of bytes read into
// `buffer`, 0 at end of input (an error counts as the end).
std::ptrdiff_t system_read_input(char* buffer, std::size_t size);

// True when a read of standard input would not block: bytes are waiting or
// the input has ended. Never waits.
bool system_input_ready();

// Process set-up before anything is read or written: interrupts ignored (an
// interface may send them to the engine, whose default action would kill it),
// a broken pipe never kills the process, and the standard streams carry
// bytes as they are.
void system_start();
