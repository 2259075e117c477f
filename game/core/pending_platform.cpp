// What the game core takes from the Windows layer until that layer joins
// the build: the picture options and the menu sounds.
#include <stdint.h>

int32_t SmallScreenSetting;
int32_t PictureSizeSetting = 11;
void PlayCursorSound() {}
void PlayConfirmSound() {}
