// The hot keys: F3 opens the options over the frozen picture, F11 and F12
// shrink and grow the picture, F9 switches the small-screen mode.
#include "platform/hot_keys.h"
#include <windows.h>
#include "platform/config.h"
#include "console/graphics.h"
#include "tessel3d/setup.h"

// The naming screen's flag: hot keys stay off while a name is typed.
extern int32_t NamingFlag;

PadEventRecord *HotKeyPad;

// Any nonzero answer counts. Besides the held bit this can be the low bit, set by a press since
// the previous look, so a short tap between two looks can still register.
static int AsyncKeyDown(int key) { return GetAsyncKeyState(key) != 0; }
static void SleepFor(int milliseconds) { Sleep(milliseconds); }

int (*HotKeyDown)(int virtualKey) = AsyncKeyDown;
void (*HotKeyWait)(int milliseconds) = SleepFor;
void (*OpenOptions)() = RunOptionsMenu;

enum { HOT_KEY_WAIT_MS = 100, HOT_KEY_SMALL_BELOW = 7 };

// Size 11 is the unshifted picture: it gives a shift of 0, 0, while size 7 gives 64, 48 and size
// 23 gives -192, -144. The size is not checked here; CheckHotKeys tests the limits before it
// calls.
void ApplyPictureSize(int32_t size)
{
    PictureSizeSetting = size;
    SetShift((11 - size) * 16, 132 - 12 * size, size, 0);
}

// Blocks the caller until the key is up, so that one press makes one step; otherwise a held key
// would step again at the next check.
static void WaitForKeyUp(int key)
{
    while (HotKeyDown(key)) {
        HotKeyWait(HOT_KEY_WAIT_MS);
    }
}

// A resolution outside the table falls back to entry 0, whose maximum is 1.
static int32_t LargestSize()
{
    int resolution = ResolutionSetting >= 0 && ResolutionSetting < RESOLUTIONS ? ResolutionSetting : 0;
    return MaximumPictureSize[resolution];
}

int CheckHotKeys(PadEventRecord *leadingPad)
{
    // Stored before any key is tested, so the record is in place when OpenOptions runs below.
    HotKeyPad = leadingPad;
    if (NamingFlag || !HotKeyDown(VK_F3)) {
        if (HotKeyDown(VK_F11)) {
            if (PictureSizeSetting > 0) {
                ApplyPictureSize(PictureSizeSetting - 1);
                // F9 works from size 7 up, so a step from 7 to 6 turns the small screen on and F9
                // cannot turn it off there. Growing again leaves the mode as it is.
                if (PictureSizeSetting < HOT_KEY_SMALL_BELOW) {
                    SmallScreenSetting = 1;
                }
                SaveConfiguration();
                WaitForKeyUp(VK_F11);
            }
        } else if (HotKeyDown(VK_F12)) {
            if (PictureSizeSetting < LargestSize()) {
                ApplyPictureSize(PictureSizeSetting + 1);
                SaveConfiguration();
                WaitForKeyUp(VK_F12);
            }
        } else if (HotKeyDown(VK_F9) && PictureSizeSetting > 6) {
            SmallScreenSetting = !SmallScreenSetting;
            SaveConfiguration();
            WaitForKeyUp(VK_F9);
        }
        return 0;
    }
    int32_t gamma = GammaSetting;
    ReInitializeAllTextures();
    int32_t x, y;
    // The options run with a zero shift; the shift saved here is put back once they return.
    GetAbsShift(&x, &y);
    SetAbsShift(0, 0);
    if (PictureSizeSetting < HOT_KEY_SMALL_BELOW) {
        SmallScreenSetting = 1;
    }
    OpenOptions();
    SetAbsShift(x, y);
    SaveConfiguration();
    // The setting is gamma times 64, so 96 gives 1.5. The tables are rebuilt only when the options
    // left a different value.
    if (GammaSetting != gamma) {
        CreateTranslationTables(GammaSetting / 64.0f);
    }
    return 1;
}
