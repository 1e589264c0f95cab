// pipe_relay: starts a Windows program with a Windows pipe as its standard
// input, the way chess interfaces on Windows start an engine, and copies this
// process's own standard input into that pipe. Under Wine a program started
// by a Linux process gets a Unix pipe, which PeekNamedPipe cannot look into
// (it fails with ERROR_NOT_SUPPORTED); behind this relay the engine's check
// for a waiting line meets the pipe that WinBoard or Arena would give it. The
// program's output goes straight to this process's standard output and
// error, and the relay exits with the program's exit status. The end of this
// process's input closes the pipe, which the program reads as the end of its
// input.
//
// usage: pipe_relay PROGRAM [ARGUMENT...]

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE pipe_writer = nullptr;

// Copies standard input into the pipe until either ends, then closes the
// pipe.
DWORD WINAPI copy_input(void*) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    static char buffer[65536];
    bool open = true;
    while (open) {
        DWORD got = 0;
        if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (!WriteFile(pipe_writer, buffer + done, got - done, &put, nullptr)) {
                open = false;  // the program has gone
                break;
            }
            done += put;
        }
    }
    CloseHandle(pipe_writer);
    return 0;
}

// One argument quoted for the command line as CommandLineToArgvW reads it.
std::string quote(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, '\\');
    quoted.push_back('"');
    return quoted;
}

HANDLE inheritable_copy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: pipe_relay PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE pipe_reader = nullptr;
    if (!CreatePipe(&pipe_reader, &pipe_writer, &inherited, 0)) {
        std::fprintf(stderr, "pipe_relay: CreatePipe failed (%lu)\n", GetLastError());
        return 126;
    }
    SetHandleInformation(pipe_writer, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = pipe_reader;
    start.hStdOutput = inheritable_copy(GetStdHandle(STD_OUTPUT_HANDLE));
    start.hStdError = inheritable_copy(GetStdHandle(STD_ERROR_HANDLE));
    std::string command_line = quote(argv[1]);
    for (int i = 2; i < argc; ++i) command_line += " " + quote(argv[i]);
    PROCESS_INFORMATION process{};
    // Wine now and then fails to start a process while another one starts
    // (ERROR_INTERNAL_ERROR); a few more tries get it going.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                           &process))
            break;
        const DWORD error = GetLastError();
        if (attempt == 5 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            std::fprintf(stderr, "pipe_relay: cannot start %s (%lu)\n", argv[1], error);
            return 127;
        }
        Sleep(200);
    }
    // Only the program holds the reading end now: when it exits, a write
    // into the pipe fails at once.
    CloseHandle(pipe_reader);
    CloseHandle(process.hThread);
    const HANDLE copier = CreateThread(nullptr, 0, copy_input, nullptr, 0, nullptr);
    if (copier == nullptr) {
        std::fprintf(stderr, "pipe_relay: CreateThread failed (%lu)\n", GetLastError());
        TerminateProcess(process.hProcess, 126);
        return 126;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    // With its input at an end, the copying thread closes the pipe and ends
    // soon after the program; let it, since a process that ends while a
    // thread of it is still inside a read may be killed by Wine (exit status
    // 137) instead of ending with the program's status. A thread still
    // waiting for input that never comes is left to ExitProcess.
    WaitForSingleObject(copier, 2000);
    ExitProcess(status);
}
