// The process's life on Windows. The console's events come on a thread of
// the system's; the close of the console, a logoff or a shutdown end the
// process when the handler returns, so there the handler waits (the system
// allows some seconds) for the program to end after its frame.
#include "graph/pc/os/process.hpp"

#include <windows.h>

#include <csignal>

#include "graph/pc/os/windows/console.hpp"

namespace pc {
namespace {

void (*quit_handler)(int) = nullptr;
HANDLE console_event = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD type)
{
    const int signo = type == CTRL_C_EVENT ? SIGINT : type == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
    if (console_event) SetEvent(console_event);
    if (quit_handler) quit_handler(signo);
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void OpenStandardStreams() {}  // a missing stream is no descriptor of the C runtime's: nothing takes its number

void CatchQuitSignals(void (*handler)(int))
{
    quit_handler = handler;
    if (!console_event) console_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndBySignal(int signo)
{
    TerminateProcess(GetCurrentProcess(), UINT(128 + signo));
}

HANDLE ConsoleEventArrived() { return console_event; }

}  // namespace pc
