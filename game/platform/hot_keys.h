// The options screens and the hot keys: F3 opens the options over the
// frozen picture, F11 and F12 shrink and grow the picture, F9 switches the
// small-screen mode.
#ifndef GAME_PLATFORM_HOT_KEYS_H
#define GAME_PLATFORM_HOT_KEYS_H

#include <stdint.h>

struct PadEventRecord;

// 1 when the options were opened, else 0.  The record (the leading
// member's) is kept for the options' menu input.
int CheckHotKeys(PadEventRecord *leadingPad);
// The options' main screen until it is left.
void RunOptionsMenu();

// The pad event record CheckHotKeys was last given (null: none).
extern PadEventRecord *HotKeyPad;
// Seams: whether a virtual key is down (GetAsyncKeyState), the wait between
// looks while a hot key is held (Sleep) and what F3 opens (RunOptionsMenu).
extern int (*HotKeyDown)(int virtualKey);
extern void (*HotKeyWait)(int milliseconds);
extern void (*OpenOptions)();

// Picture size: one step down or up and the screen shift that goes with it.
void ApplyPictureSize(int32_t size);

#endif
