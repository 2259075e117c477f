// Map set 15's own objects (the rest of its table is map set 14's routines
// and the second members of their families): the hidden block the four
// corner lights open, the hidden and the plain sound source, and the gate
// marker.  The set keeps no state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"

namespace {

enum { CORNER_BYTE = 34, ALL_CORNERS = 0x3C, GATE_BYTE = 28, GATE_OPEN = 0x80 };

}  // namespace

// Hidden and wide; not solid for good once all four corner lights are lit.
void GatedHiddenBlockType40(ObjectRecord *r)
{
    r->scaleX = 6000;
    r->flags |= OBJ_HIDDEN;
    if ((FlagBlock[CORNER_BYTE] & ALL_CORNERS) == ALL_CORNERS) r->flags |= OBJ_PROTECTED;
}

// Hidden; map sound 24 every 16 calls, the first at once.  Words: count in
// the state.
void HiddenSoundSourceType47(ObjectRecord *r)
{
    r->flags |= OBJ_HIDDEN;
    if (r->state == 0) PlayMapSound(r, 24, 768, 4864);
    if (++r->state > 15) r->state = 0;
}

// Map sound 23 every 20 calls.  Words: count +152.
void SoundSourceType48(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    if (EveryCalls(r->savedHeading, 20)) PlayMapSound(r, 23, 1536, 1280);
}

// Hidden; not solid while map byte 28 bit 0x80 is set.
void GateMarkerType50(ObjectRecord *r)
{
    r->flags |= OBJ_HIDDEN;
    r->flags = FlagBlock[GATE_BYTE] & GATE_OPEN ? r->flags | OBJ_PROTECTED : r->flags & ~OBJ_PROTECTED;
}
