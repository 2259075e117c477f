// Speed of the global effects: one frame of a full pool 3 (64 flashes that
// follow the party records, 64 sparks under gravity) and 32 status clouds
// in pool 1 (their puffs find pool 3 full), taken from a snapshot two
// frames into their lives; each frame puts the snapshot back, clears the
// grids and runs the three pool updates.  Target: under 0.1 ms of CPU.
#include "pool_snapshot.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/flashes.h"
#include "objects/pool_types.h"
#include "objects/sprite_sets.h"
#include <stdio.h>

namespace {

enum { FLASHES = 64, SPARKS = 64, CLOUDS = 32, STATUS_CLOUD = 181 };

// Enough frames for the thread clock, which counts in 15.6 ms steps.
const int Frames = 4000;

}  // namespace

int main()
{
    InitGeom();
    ResetPools();
    for (int m = 0; m < PARTY_CAPACITY; m++) {
        ObjectRecord &member = PartyRecords[m];
        member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        member.slot = (uint8_t)m;
        member.x = (m * 300 - 450) << 12;
        member.parent = member.link = member.owner = member.stoodOn = &NullObjectRecord;
    }
    ObjectRecord host = {};
    host.flags = OBJ_ACTIVE;
    for (int i = 0; i < FLASHES + SPARKS; i++) {
        bool flash = i < FLASHES;
        FlashParameters p = {};
        p.followed = flash ? &PartyRecords[i % PARTY_CAPACITY] : nullptr;
        p.offset[1] = 60 << 12;
        p.velocity[0] = (i * 37 % 64 - 32) << 12;
        p.velocity[1] = 30 << 12;
        p.decayShift = 3;
        p.scale = 8192;
        p.approachShift = 3;
        p.frames = 3;
        p.scaleShift = 4;
        p.gravity = 0x4000;
        p.colour = 240;
        const int32_t at[3] = {(i * 97 - 6000) << 12, 0, (i * 61 - 4000) << 12};
        SpawnFlash(&host, p, at, SpriteSet(flash ? 13 : 16), flash ? POOL3_FLASH : POOL3_SPARK, 0, -1);
    }
    for (int i = 0; i < CLOUDS; i++) {
        SpawnPool1Object(&PartyRecords[i % PARTY_CAPACITY], STATUS_CLOUD, 0, -1);
    }
    for (int i = 0; i < 2; i++) PoolFrame();
    double best = BestPoolFrameSeconds(Frames);
    bool full = Pool3FreeSlots[0] == POOL3_CAPACITY && Pool1FreeSlots[0] == CLOUDS;
    printf("effects: a frame of a full pool 3 (64 flashes, 64 sparks) and 32 status clouds in %.4f ms of CPU "
           "(target under 0.1 ms)%s\n",
           best * 1000, full ? "" : "; the pools were not as set up");
    return full && best < 0.0001 ? 0 : 1;
}
