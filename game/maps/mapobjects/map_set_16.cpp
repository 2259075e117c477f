// Map set 16's own objects: the ambient sound and the lightning that
// follows the map's colour cycling.  The set keeps no state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/data_block.h"
#include "base/globals.h"
#include "base/random.h"
#include "drawing/textures.h"
#include "field/field.h"
#include "field/map_placement.h"
#include "scripts/event_scripts.h"

// Every 60 calls, on an odd draw and unless map byte 26 bit 0x10 is set,
// map sound 29 plain at pitch 512 or (on a second odd draw) 712.  Words:
// count +18.
void AmbientSoundType37(ObjectRecord *r)
{
    enum { QUIET_BYTE = 26, QUIET = 0x10 };
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        return;
    }
    int32_t draw = GameRandom();
    if (++r->busy < 60) {
        return;
    }
    r->busy = 0;
    if (draw % 2 == 1 && !(FlagBlock[QUIET_BYTE] & QUIET)) {
        PlayMapSoundPlain(29, GameRandom() % 2 == 1 ? 712 : 512, 2048);
    }
}

// --- The lightning ----------------------------------------------------------------------------
// It watches the first colour of the map's first colour cycle (the entry's
// mirror row, its first cycle word's start): when the cycling brings 0x835A
// there, a flash comes 250 calls later and the map's own colour is asked
// back 4 calls after it; matches while a flash runs start nothing.  A map
// without a colour cycle, or one whose run lies outside the mirror, is
// watched by nothing.  Words: count +18, the map's colour in the velocity
// words.
namespace {

enum : uint16_t { FLASH_COLOUR = 0x835A };
enum { FLASH_DELAY = 250, FLASH_CALLS = 4 };

// The watched colour in the mirror; null when the map has none.
const uint16_t *WatchedColour()
{
    DataBlock *map = CurrentMapBlock();
    const uint32_t *entry = map ? (const uint32_t *)BlockSlot(map, SLOT_COLOUR_CYCLES) : nullptr;
    if (!entry || !entry[0]) {
        ReportMapObjectFault("colour cycle");
        return nullptr;
    }
    uint32_t row = entry[1] & 0xFF, start = *(const uint32_t *)(uintptr_t)entry[0] & 0xFF;
    if (row >= COLOUR_MIRROR_ROWS || start >= 16) {
        ReportMapObjectFault("colour cycle");
        return nullptr;
    }
    return ColourMirror() + row * 256 + start * 16;
}

}  // namespace

void PaletteLightningType44(ObjectRecord *r)
{
    switch (r->state) {
    case 0: {
        r->vx = AmbientSet.target[0], r->vy = AmbientSet.target[1], r->vz = AmbientSet.target[2];
        const uint16_t *watched = WatchedColour();
        if (watched && *watched == FLASH_COLOUR) r->state = 1, r->busy = 0;
        break;
    }
    case 1:
        if (++r->busy < FLASH_DELAY) break;
        r->state = 2;
        // The flash comes in the call that counts to the delay.
        // fall through
    case 2:
        PlayMapSoundPlain(28, 1024, 4096);
        RequestAmbientColour(250, 250, 250, 1);
        r->busy = 0;
        r->state = 3;
        break;
    case 3:
        if (++r->busy == FLASH_CALLS) {
            RequestAmbientColour(r->vx, r->vy, r->vz, 2);
            r->state = 0;
        }
        break;
    }
}
