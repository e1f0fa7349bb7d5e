// The process's life on Windows. The console's events (Ctrl+C, Ctrl+Break,
// the console closed, a logoff or shutdown) stand for the signals: SIGINT,
// SIGBREAK and SIGTERM. They come on a thread of the system's, while the
// program's thread goes on: that thread is suspended while the handler
// runs, as a signal stops a program on Linux, so the handler sees the
// trace between two lines (and must not take a lock or allocate, as there).
// Only then is a sleep cut short. After a close, logoff or shutdown the
// system ends the process when the handler returns, so there the handler
// waits (the system allows some seconds) for the program to end after its
// frame.
#include "graph/pc/os/process.hpp"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graph/pc/os/windows/console.hpp"
#include "graph/pc/os/windows/wide.hpp"

namespace pc {
namespace {

void (*end_signal_handler)(int) = nullptr;
void (*exit_handler)(int) = nullptr;
int noted_status = 0;
HANDLE console_event = nullptr;
HANDLE program_thread = nullptr;  // the thread that caught the signals: the program's

BOOL WINAPI OnConsoleEvent(DWORD type)
{
    const int signo = type == CTRL_C_EVENT ? SIGINT : type == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
    const bool stopped = program_thread && SuspendThread(program_thread) != DWORD(-1);
    if (end_signal_handler) end_signal_handler(signo);
    if (stopped) ResumeThread(program_thread);
    if (console_event) SetEvent(console_event);
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

void OnExitNoted() { exit_handler(noted_status); }

// The environment as UTF-8, read again from the wide one at each call (a
// test changes it); valid until the next call.
struct Utf8Environment {
    std::vector<std::string> entries;
    std::vector<const char*> pointers;
};
Utf8Environment& ReadEnvironment()
{
    static Utf8Environment e;
    e.entries.clear();
    e.pointers.clear();
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* at = block; *at; at += std::wcslen(at) + 1)
            if (*at != L'=') e.entries.push_back(Utf8(at));  // "=C:=C:\..." are the shell's own
        FreeEnvironmentStringsW(block);
    }
    for (const std::string& entry : e.entries) e.pointers.push_back(entry.c_str());
    e.pointers.push_back(nullptr);
    return e;
}

}  // namespace

void OpenStandardStreams() {}  // a missing stream is no descriptor: no file of ours can take its place

bool StandardInputIsTerminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

void CatchEndSignals(void (*handler)(int))
{
    end_signal_handler = handler;
    if (!console_event) console_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!program_thread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &program_thread,
                        THREAD_SUSPEND_RESUME, FALSE, 0);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// No SIGPIPE or SIGXFSZ: a write to a pipe that lost its reader fails on its
// own (ERROR_NO_DATA, EPIPE), and there is no file-size limit.
void CatchOutputSignals() {}

int HangUpSignal() { return SIGTERM; }  // the console closed

// No signal to send again: the process ends at once, as a signal would end
// it, with the status a shell shows for one.
void ResendSignal(int signo) { TerminateProcess(GetCurrentProcess(), UINT(128 + signo)); }

void AtExitWithStatus(void (*handler)(int status))
{
    exit_handler = handler;
    std::atexit(OnExitNoted);
}

void NoteExitStatus(int status) { noted_status = status; }

void EndProcessNow(int status)
{
    TerminateProcess(GetCurrentProcess(), UINT(status));
    std::_Exit(status);
}

std::string ProgramName()
{
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
    if (n == 0 || n >= 32768) return "pcgraph";
    std::string name = Utf8(path);
    name = name.substr(name.find_last_of("/\\") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

const char* const* Environment() { return ReadEnvironment().pointers.data(); }

const char* EnvironmentValue(const char* name)
{
    static std::string value;  // getenv's contract: valid until the next call
    const std::size_t n = std::strlen(name);
    for (const std::string& e : ReadEnvironment().entries)
        if (e.size() > n && e[n] == '=' && _strnicmp(e.c_str(), name, n) == 0) {
            value = e.substr(n + 1);
            return value.c_str();
        }
    return nullptr;
}

HANDLE ConsoleEventArrived() { return console_event; }

}  // namespace pc
