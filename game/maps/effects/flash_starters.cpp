// Flash starters: the screen flash with its three-phase particles, run
// every frame at the place of one of the map's objects, with the map set's
// own particle type.
#include "maps/effects/effects.h"
#include "base/objects.h"
#include "objects/shared_helpers.h"

struct FlashStarterMember {
    uint8_t set, type;
    uint8_t particleOffset;  // the particle's pool-3 type - 192
    uint8_t mapObject;
};
static const FlashStarterMember Members[] = {
    {1, 225, 57, 6},  {2, 225, 57, 6},  {3, 225, 51, 4},  {6, 224, 58, 0},  {7, 224, 58, 0}, {9, 238, 59, 0},
    {9, 239, 59, 2},  {13, 224, 47, 0}, {14, 234, 61, 1}, {15, 234, 61, 1}, {16, 255, 61, 1},
};

void FlashSequenceStarter(ObjectRecord *r, int mapSet, int type)
{
    const FlashStarterMember *m = &Members[0];
    for (const FlashStarterMember &each : Members) {
        if (each.set == mapSet && each.type == type) {
            m = &each;
        }
    }
    const ObjectRecord &at = MapObjectRecords[m->mapObject];
    r->work92 = m->particleOffset;
    r->x = at.x, r->y = at.y, r->z = at.z;
    r->rotX = at.rotX, r->rotY = at.rotY, r->rotZ = at.rotZ;
    FlashAndEffectSequence(r);
}
