// Speed of one frame of map sets 7 to 12's own effects with full pools: 16
// pillar strikes and 16 jets in pool 1, 64 pillars and shards and 64
// impact rings in pool 2, 64 jet puffs and 64 drifting puffs in pool 3,
// each started again as it ends.  Target: under 0.5 ms of CPU a frame.
#include "bench_effect_world.h"
#include "base/party_records.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effect_routines.h"
#include "objects/pool_types.h"
#include <stdio.h>
#include <string.h>

enum { STRIKE = 222, JET = 255, PIECE = 222, RING = 195, JET_PUFF = 237, DRIFT_PUFF = 239 };

static ObjectRecord Host;

// The record runs its routine; once it has ended it starts again from the
// host's place.
static void Again(ObjectRecord *r, void (*routine)(ObjectRecord *))
{
    routine(r);
    if (r->flags & OBJ_ACTIVE) return;
    r->flags |= OBJ_ACTIVE;
    r->state = 0;
    r->busy = 0;
    r->x = Host.x, r->y = Host.y, r->z = Host.z;
    r->red = r->green = r->blue = 128;
    r->work20 = 7;
}
static void Strike(ObjectRecord *r) { Again(r, PillarStrike); }
static void Jet(ObjectRecord *r) { Again(r, JetEmitter); }
static void Piece(ObjectRecord *r) { Again(r, PillarStrikePart); }
static void Ring(ObjectRecord *r) { Again(r, ImpactRing); }
static void Puff(ObjectRecord *r) { Again(r, JetPuff); }
static void Drift(ObjectRecord *r) { Again(r, DriftPuff); }

static const int Frames = 500;

int main()
{
    StartEffectWorld();
    // Types 222 and 255 of pool 1 and 222, 195 of pool 2, 237 and 239 of
    // pool 3, as map sets 7, 8 and 10 place them.
    MapHandlerTables.pool1[STRIKE - 192] = Strike;
    MapHandlerTables.pool1[JET - 192] = Jet;
    MapHandlerTables.pool2[PIECE - 192] = Piece;
    MapHandlerTables.pool2[RING - 192] = Ring;
    MapHandlerTables.pool3[JET_PUFF - 192] = Puff;
    MapHandlerTables.pool3[DRIFT_PUFF - 192] = Drift;
    PartySize = 1;
    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_PROTECTED;   // near the puffs, never hurt
    member.x = 100 << 12;

    Host.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    Host.parent = &member;
    Host.y = 100 << 12;
    Host.red = Host.green = Host.blue = 128;
    for (uint32_t &slot : Host.faceSlots) slot = FACE_SLOT_EMPTY;
    for (int i = 0; i < POOL1_CAPACITY; i++) SpawnPool1Object(&Host, i % 2 ? JET : STRIKE, 0, -1);
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        Host.work92 = i % 4 == 1;   // pillars and shards
        Host.work20 = 7;            // a ring's model
        SpawnPool2Object(&Host, i % 2 ? RING : PIECE, 0, -1);
    }
    for (int i = 0; i < POOL3_CAPACITY; i++) SpawnPool3Object(&Host, &Host.x, nullptr, i % 2 ? DRIFT_PUFF : JET_PUFF, 0, -1);

    double best = PoolFrameTime(Frames);
    printf("map sets 7 to 12's effects: %.4f ms of CPU a frame (target 0.5 ms)\n", best * 1000.0);
    return best < 0.0005 ? 0 : 1;
}
