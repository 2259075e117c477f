// Speed of one field frame of particles: 128 pool-3 particles of ten
// families (sprinkles, rising, drifting, circling and spiralling sprites)
// and 128 pool-2 model particles of five families, each restarted at its
// spawn point when it ends.  Target: under 0.1 ms of CPU a frame.
#include "bench_clock.h"
#include "base/behaviour_tables.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "field/field.h"
#include "maps/effects/effects.h"
#include "objects/pool_types.h"
#include <stdio.h>

// Times the particle routines on their own, without enemies or a floor. The program wraps each
// family in Respawning, which revives a record as soon as its routine ends it, and enters the
// wrappers in the handler tables. It then fills both pools from one host record and times
// UpdatePool2 and UpdatePool3. The two pools share Starts, which must be filled before the first
// update because a revived particle reads its place from there.
enum { FAMILIES = 10, MODEL_FAMILIES = 5, FIRST_TYPE = 192 };

// Written by spawn number but read by r->slot, so a particle returns to its own start only if
// spawn i takes slot i of the freshly reset pool.
static int32_t Starts[POOL3_CAPACITY][3];
static_assert(POOL2_CAPACITY == POOL3_CAPACITY, "one start per slot of either pool");

// The family is a template argument, so each wrapper is a plain function that fits the handler
// tables.
template <ObjectRoutine FAMILY> void Respawning(ObjectRecord *r)
{
    FAMILY(r);
    if (!(r->flags & OBJ_ACTIVE)) {
        r->flags |= OBJ_ACTIVE;
        // State 0 makes the family set itself up again on its next call. The values below match
        // the host's at spawning, so changes from the last life do not build up.
        r->state = 0;
        r->x = Starts[r->slot][0], r->y = Starts[r->slot][1], r->z = Starts[r->slot][2];
        r->red = r->green = r->blue = 128;
        r->work20 = 0;
        r->spriteFrame = 0;
        r->rotY = 0;
    }
}

static const ObjectRoutine Families[FAMILIES] = {
    Respawning<Pool3Type251ParticleAAt<1, 246>>, Respawning<Pool3Type245ParticleAAt<1, 245>>,
    Respawning<Pool3Type244ParticleAAt<1, 244>>, Respawning<Pool3Type242ParticleAAt<1, 242>>,
    Respawning<Pool3Type241ParticleAAt<1, 241>>, Respawning<Pool3Type249ParticleBAt<11, 249>>,
    Respawning<Pool3Type255ParticleAt<1, 255>>,  Respawning<Pool3Type253ParticleAAt<1, 253>>,
    Respawning<Pool3Type194ParticleAt<10, 194>>, Respawning<ThreePhaseParticleEntryAt<9>>,
};

static const ObjectRoutine ModelFamilies[MODEL_FAMILIES] = {
    Respawning<Pool2Type194ParticleAAt<6, 194>>, Respawning<Pool2Type194ParticleBAt<18, 194>>,
    Respawning<Pool2Type255ParticleAAt<17, 255>>, Respawning<Pool2Type255ParticleBAt<20, 255>>,
    Respawning<Pool2Type206ParticleAt<27, 206>>,
};

static const int Frames = 500;

int main()
{
    InitGeom();
    ResetNullObjectRecord();
    ResetPools();
    for (int f = 0; f < FAMILIES; f++) {
        MapHandlerTables.pool3[FIRST_TYPE + f - 192] = Families[f];
    }
    for (int f = 0; f < MODEL_FAMILIES; f++) {
        MapHandlerTables.pool2[FIRST_TYPE + f - 192] = ModelFamilies[f];
    }
    ObjectRecord host = {};
    host.flags = OBJ_ACTIVE;
    host.parent = &NullObjectRecord;
    host.red = host.green = host.blue = 128;
    for (int i = 0; i < POOL3_CAPACITY; i++) {
        // A grid 16 wide with 250 units between places: i = 17 gives x = -1750, z = -750.
        int32_t at[3] = {((i % 16) * 250 - 2000) << 12, 100 << 12, ((i / 16) * 250 - 1000) << 12};
        Starts[i][0] = at[0], Starts[i][1] = at[1], Starts[i][2] = at[2];
        // With 128 records the first eight families get 13 each and the last two 12.
        SpawnPool3Object(&host, at, nullptr, FIRST_TYPE + i % FAMILIES, 0, -1);
    }
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        host.x = Starts[i][0], host.y = Starts[i][1], host.z = Starts[i][2];
        SpawnPool2Object(&host, FIRST_TYPE + i % MODEL_FAMILIES, 0, -1);
    }
    // The pools are not reset between runs, so each run goes on from the particles the last one
    // left.
    double best = BestOfFive([&] {
        for (int i = 0; i < Frames; i++) {
            UpdatePool2();
            UpdatePool3();
            FieldFrameCounter++;
        }
    }) / Frames;
    int active = 0, models = 0;
    for (const ObjectRecord &r : Pool3Records) active += (r.flags & OBJ_ACTIVE) != 0;
    for (const ObjectRecord &r : Pool2Records) models += (r.flags & OBJ_ACTIVE) != 0;
    printf("particles: %.4f ms of CPU a frame with %d sprites and %d models (target 0.1 ms)\n", best * 1000.0, active,
           models);
    return best < 0.0001 ? 0 : 1;
}
