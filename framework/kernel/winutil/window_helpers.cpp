// Removal of queued input messages and the centring of a window.
#include "kernel.h"

// Drops queued messages of chosen kinds and centres windows. Each set bit of the mask picks the
// table row of the same number, and PeekMessageA removes that range for the calling thread until
// none is left. Bit 10 spans WM_KEYDOWN to WM_CHAR, so it takes WM_KEYUP too.
extern "C" void TESSEL_API FlushMessages(uint32_t mask)
{
    static const struct {
        UINT first, last;
    } kinds[] = {
        {WM_MOUSEMOVE, WM_MOUSEMOVE},     {WM_LBUTTONUP, WM_LBUTTONUP},     {WM_LBUTTONDOWN, WM_LBUTTONDOWN},
        {WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK}, {WM_RBUTTONUP, WM_RBUTTONUP}, {WM_RBUTTONDOWN, WM_RBUTTONDOWN},
        {WM_RBUTTONDBLCLK, WM_RBUTTONDBLCLK}, {WM_MBUTTONUP, WM_MBUTTONUP}, {WM_MBUTTONDOWN, WM_MBUTTONDOWN},
        {WM_MBUTTONDBLCLK, WM_MBUTTONDBLCLK}, {WM_KEYDOWN, WM_CHAR},        {WM_TIMER, WM_TIMER},
    };
    for (int bit = 0; bit < 12; bit++) {
        if (mask & (1u << bit)) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, kinds[bit].first, kinds[bit].last, PM_REMOVE)) {
            }
        }
    }
}

extern "C" BOOL TESSEL_API CenterWindow(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The size is kept: 800 wide on a 1920 screen gives x = 560, and a window wider than the
    // screen gets a negative x.
    return MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, TRUE);
}
