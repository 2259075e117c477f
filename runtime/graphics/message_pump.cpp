// The message pump that every wait of the runtime runs.
#include "graphics.h"
#include "quit.h"

extern "C" int32_t TESSEL_API PollMessages(void)
{
    MSG message;
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                RaiseQuitException();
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
        return 0;
    }
}
