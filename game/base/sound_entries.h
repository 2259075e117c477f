// The console sound library's set-up entries (reverb, volumes, attributes):
// tessel3d.dll exports them by number only and answers nothing on this
// platform, but the game calls them where the console did.
#ifndef GAME_BASE_SOUND_ENTRIES_H
#define GAME_BASE_SOUND_ENTRIES_H

#include "tessel3d/system.h"

extern "C" {
__declspec(dllimport) int32_t TESSEL_API UnnamedEntry765(int32_t, int32_t);
__declspec(dllimport) int32_t TESSEL_API UnnamedEntry766(void *);
__declspec(dllimport) void TESSEL_API UnnamedEntry767(int32_t, int32_t);
__declspec(dllimport) int32_t TESSEL_API UnnamedEntry768(int32_t);
__declspec(dllimport) int32_t TESSEL_API UnnamedEntry769(int32_t);
__declspec(dllimport) int32_t TESSEL_API UnnamedEntry770(void *);
}

#endif
