// Showing the frame drawn last on tessel3d's device: the picture placed for
// the display width, the vertical blank awaited and the back buffer presented.
#include "frame.h"

extern "C" int32_t TESSEL_API PutDispEnv(DispEnv *env)
{
    CurrentDispEnv = *env;
    DisplayAreaWidth = env->disp.w;
    if (env->disp.w <= 320) {
        SetAbsShift((320 - env->disp.w) >> 1, (240 - env->disp.h) >> 1);
    } else {
        // A wide console picture: no size or shift, x at factor 1.0, y at 2.0.
        ShiftSize = ShiftX = ShiftY = DeviceShiftX = DeviceShiftY = 0;
        ScaleRowX = ScreenRow(1);
        ScaleRowY = ScreenRow(11);
    }
    if (!VSyncDelayed && GraphicsDevice) {
        GraphicsDevice->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        GraphicsDevice->Present();
    }
    PollPads(1);
    return 0;
}

extern "C" void TESSEL_API GsSwapDispBuff(void)
{
    if (GraphicsDevice && !VSyncDelayed) {
        GraphicsDevice->Present();
    }
    PollPads(1);
}
