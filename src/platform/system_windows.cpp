// The platform layer on Windows: standard input read with ReadFile on its
// handle, whatever that handle is (the pipe an interface starts the engine
// with, a console, a file); the check for waiting input made per kind of
// handle; Ctrl-C and Ctrl-Break ignored; the standard streams in binary
// mode, so that a line is written with LF alone and read the same whether
// it ends in LF or CR LF (the console drops a CR before the LF).

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/system.h"

namespace {

// What standard input is, found once at start-up.
enum class InputKind { pipe, console, other };

HANDLE input_handle = INVALID_HANDLE_VALUE;
InputKind input_kind = InputKind::other;
bool input_known = false;

InputKind find_input_kind(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return InputKind::other;
    switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE:
        return InputKind::pipe;
    case FILE_TYPE_CHAR: {
        DWORD mode = 0;
        return GetConsoleMode(handle, &mode) ? InputKind::console : InputKind::other;
    }
    default:
        return InputKind::other;
    }
}

// Finds the input handle and its kind on first use, so that a program that
// reads or polls without system_start (a tool) meets its real input too.
void know_input() {
    if (input_known) return;
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
    input_kind = find_input_kind(input_handle);
    input_known = true;
}

// True when the console holds a key press that types a character: a read
// then returns, once the line is complete. Other events (key releases, mouse,
// focus, window size) are taken out of the way from the front of the queue,
// so that they neither pile up nor hide a key press behind them.
bool console_key_waiting() {
    for (;;) {
        INPUT_RECORD events[64];
        DWORD count = 0;
        if (!PeekConsoleInputW(input_handle, events, 64, &count)) return true;  // the read will fail at once
        if (count == 0) return false;
        DWORD leading = 0;  // events before the first key press with a character
        for (; leading < count; ++leading) {
            const INPUT_RECORD& event = events[leading];
            if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
                event.Event.KeyEvent.uChar.UnicodeChar != 0)
                return true;
        }
        DWORD removed = 0;
        if (!ReadConsoleInputW(input_handle, events, leading, &removed) || removed == 0) return false;
    }
}

// Ctrl-C and Ctrl-Break reach every process on the console; an interface
// may send them too. Both are swallowed; closing the window, logging off
// and shutting down still end the engine.
BOOL WINAPI ignore_interrupts(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

}  // namespace

std::ptrdiff_t system_read_input(char* buffer, std::size_t size) {
    know_input();
    const DWORD wanted = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    for (;;) {
        DWORD got = 0;
        SetLastError(ERROR_SUCCESS);
        const BOOL ok = ReadFile(input_handle, buffer, wanted, &got, nullptr);
        if (ok && got > 0) return static_cast<std::ptrdiff_t>(got);
        // A console read cut short by Ctrl-C returns nothing with this error;
        // the input goes on.
        if (input_kind == InputKind::console && GetLastError() == ERROR_OPERATION_ABORTED) continue;
        // Nothing read from a Windows pipe whose writer is still there is an
        // empty write, not the end. Wine reports the end of a Unix pipe this
        // way too, and that pipe cannot be looked into.
        DWORD available = 0;
        if (ok && input_kind == InputKind::pipe &&
            PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr))
            continue;
        // Nothing read from a file or a console (Ctrl-Z), a broken pipe or
        // any other failure: the input has ended.
        return 0;
    }
}

bool system_input_ready() {
    know_input();
    switch (input_kind) {
    case InputKind::pipe: {
        DWORD available = 0;
        if (PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
        // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: the
        // input has ended, which the next read reports at once. A pipe that
        // cannot be looked into (Wine fails with ERROR_NOT_SUPPORTED on the
        // Unix pipe a Linux program hands it) is never called ready: a read
        // that might block in the middle of a search is worse than a line
        // that waits for the search to end.
        return GetLastError() == ERROR_BROKEN_PIPE;
    }
    case InputKind::console:
        return console_key_waiting();
    default:
        // A file (or the null device) never makes a read wait.
        return true;
    }
}

void system_start() {
    SetConsoleCtrlHandler(ignore_interrupts, TRUE);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    know_input();
}

#endif
