// The message pump that every wait of the runtime runs.
#include "frame.h"
#include "quit.h"

// The game window was closed: graphics go down, then the quit exception
// goes to the game's guard (exit code 1 when nothing catches it).
[[noreturn]] static void Quit()
{
    ResetGraph(-2);
    RaiseQuitException();
}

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
        if (GraphicsDevice && !GraphicsDevice->IsActive()) {
            WaitMessage();
            continue;
        }
        return PollPads(1);
    }
}
