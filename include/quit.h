/* The game's quit exception.
 *
 * The console game ends by raising QuitException (code 0xE0000001) on the
 * main thread; only the game's WinMain guard catches it.  With this compiler
 * a structured exception cannot be caught without __try, and a C++ exception
 * cannot unwind through Windows frames, so the quit is carried as a C++
 * exception object and obeys one rule:
 *
 *   - it is thrown only from code that the main thread reached through our
 *     own frames (a message pump loop, a menu routine, the frame loop),
 *     never from inside a window procedure, timer callback or other callback
 *     that Windows calls; such callbacks record the request and the pump that
 *     dispatched them throws after DispatchMessage returns;
 *   - the guard is `catch (const QuitException&)`; any other exception passes
 *     through it untouched;
 *   - when nothing catches it the process ends with exit code 1
 *     (InstallQuitTerminate sets the terminate handler that does that).
 */
#ifndef TESSEL_QUIT_H
#define TESSEL_QUIT_H

#ifdef __cplusplus
#include <exception>
#include <windows.h>

enum { QUIT_EXCEPTION_CODE = 0xE0000001u };

struct QuitException {
    unsigned long code = QUIT_EXCEPTION_CODE;
};

/* Uncaught quit (or any uncaught exception): exit code 1. */
inline void InstallQuitTerminate()
{
    std::set_terminate([] { ExitProcess(1); });
}

[[noreturn]] inline void RaiseQuitException()
{
    InstallQuitTerminate();
    throw QuitException{};
}
#endif

#endif
