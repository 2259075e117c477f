// Loading a screen's data block and its pictures.
#include "screens/screens.h"
#include "tessel3d/system.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "base/sound_entries.h"
#include "drawing/textures.h"

void LoadScreenGraphics() { LoadDataBlock(LEVEL_STATE, StateDataEntry); }

void LoadTitleGraphics()
{
    LoadScreenGraphics();
    static uint32_t soundAttributes[3];
    soundAttributes[1] = 256;
    ((uint16_t *)soundAttributes)[4] = 0;  // the third and fourth 16-bit words
    ((uint16_t *)soundAttributes)[5] = 0;
    UnnamedEntry770(soundAttributes);
    UnnamedEntry769(1);
    UnnamedEntry768(1);
    UnnamedEntry767(0, 0xFFFFFF);
    UnnamedEntry766(soundAttributes);
    UnnamedEntry765(1, 0xFFFFFF);
}
