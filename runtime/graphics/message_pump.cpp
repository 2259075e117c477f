// The message pump that every wait of the runtime runs.
#include "frame.h"
#include "quit.h"
#ifdef CONSOLRT_BUILD
#include "backend.h"
#endif

// The game window was closed: graphics go down, then the quit exception
// goes to the game's guard (exit code 1 when nothing catches it).
[[noreturn]] static void Quit()
{
#ifdef CONSOLRT_BUILD
    TearDownBackEnd();
#else
    ResetGraph(-2);
#endif
    RaiseQuitException();
}

#ifdef CONSOLRT_BUILD
// The older build polls the pads in its tick, not here.
static bool WindowInactive() { return BackEndDevice && !BackEndDevice->IsActive(); }
static int32_t AfterMessages() { return 0; }
#else
static bool WindowInactive() { return GraphicsDevice && !GraphicsDevice->IsActive(); }
static int32_t AfterMessages() { return PollPads(1); }
#endif

extern "C" int32_t TESSEL_API PollMessages(void)
{
    MSG message;
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                Quit();
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        // While the game window is inactive the game stands still.
        if (WindowInactive()) {
            WaitMessage();
            continue;
        }
        return AfterMessages();
    }
}
