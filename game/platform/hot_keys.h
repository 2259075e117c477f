// The options screens and the hot keys.  Until they are built the hot keys
// do nothing and the options menu returns at once.
#ifndef GAME_PLATFORM_HOT_KEYS_H
#define GAME_PLATFORM_HOT_KEYS_H

struct PadEventRecord;

void CheckHotKeys(PadEventRecord *leadingPad);
void RunOptionsMenu();

#endif
