// Speed of the spell effects: one frame of 32 bolts (pool 2: a move, a
// spark each, a collision step on a 2000-face floor and a hit search) and
// 96 sparkles (pool 3: their set-up and first step), the bolts' 32 sparks
// filling pool 3; each frame puts the snapshot taken at the spawns back
// and runs the three pool updates.  Then one frame of 16 slash trains of
// 8 waves (pool 2 full: each wave moves, takes its collision step, and the
// first of each train searches the party) and 4 fans travelling over the
// same floor (their pieces find pool 2 full).  And the orb array's
// listing core alone, once a frame, with 32 enemies of its kinds within 800
// units on the same floor (four sight probes each): under 0.3 ms of CPU a
// frame.  Then one frame of a full pool 2 of homing shots in flight, four
// at each of 32 enemies (each steers, takes its collision step and its hit
// test against the enemies linked into the grid as the enemy update links
// them).  Target: under 0.5 ms of CPU a frame for
// the others.  Then a frame of a repelling and a dispelling barrier
// standing over a member among full pools (their other records enemy
// projectiles of both classes outside the barriers' reach, idle) and 32
// enemies inside it; target under 0.05 ms.  Last, a frame of four
// barriers standing over a member, scanning pools 1-3 full of marked
// projectiles, and 32 thrown shots in flight over the floor (eight
// collision sub-steps each); target under 0.5 ms.
#include "collision_mesh.h"
#include "pool_snapshot.h"
#include "base/behaviour_tables.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "base/combat_record.h"
#include "field/collision.h"
#include "maps/enemies/benchmarks/bench_enemy_map.h"
#include "objects/orb_array.h"
#include "field/field.h"
#include <stdio.h>
#include <string.h>

namespace {

enum { TILES_X = 50, TILES_Z = 40, TILE = 100, BOLTS = 32, SPARKLES = 96, MODEL_BOLT = 100, SPARKLE = 169 };
enum { TRAINS = 16, WAVES = 8, FANS = 4, SLASH = 75, SLASH_WAVE = 81, FAN = 54 };
enum { PURSUED = 32, HOMING_SHOT = 109 };
enum { REPELLING = 42, DISPELLING = 43, PROJECTILE = 200, DOME_DROP_FRAMES = 22, ACTION_BUTTON = 0x0020 };
enum { BARRIER = 169, SHOT_BARRIER = 171, BARRIER_GROWING_CALLS = 16, THROWN_SHOTS = 32, THROWN_SHOT = 82 };

// Enough frames for the thread clock, which counts in 15.6 ms steps.
const int Frames = 1000;

// On the floor's faces under it, as the map load puts a record; false when
// it stands off the floor.
bool Settle(ObjectRecord *r)
{
    for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
    r->floorHeight = r->floor2Height = r->y;
    FindModelFacesUnder(CollisionMesh, r, 0xA800);
    ResolveGroundCollision(r);
    return !(r->collision & 0x8802);
}

// Enemy n at a place on the floor facing +z, hittable.
ObjectRecord *PlaceEnemy(int n, int x, int z)
{
    ObjectRecord &e = EnemyRecords[n];
    memset(&e, 0, sizeof e);
    e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    e.slot = (uint8_t)n;
    e.parent = e.link = e.owner = e.stoodOn = &NullObjectRecord;
    e.x = x << 12, e.z = z << 12;
    return &e;
}

// 16 slash casters each with their 8 waves, 8 units apart and from 0 to
// 7 calls old (the first, oldest, still searching), as the caster's first
// call leaves them; 4 fans past their set-up call.
bool SetUpGroundWaves()
{
    ResetPools();
    bool settled = true;
    for (int i = 0; i < TRAINS; i++) {
        ObjectRecord *e = PlaceEnemy(i, (i % 4) * 1000 - 1800, (i / 4) * 800 - 1800);
        settled = Settle(e) && settled;
        SpawnPool1Object(e, SLASH, 0, -1);
        ObjectRecord &caster = Pool1Records[i];
        caster.flags |= 0x682;
        caster.vz = 72 * 4096;
        for (int w = 0; w < WAVES; w++) {
            caster.busy = w == 0 ? 0 : 0x4000;
            caster.z += 8 << 12;
            SpawnPool2Object(&caster, SLASH_WAVE, 0, 4);
            ObjectRecord &wave = Pool2Records[i * WAVES + w];
            wave.state = (int16_t)(WAVES - 1 - w);
            wave.z += (WAVES - 1 - w) * (60 << 12);
        }
        caster.busy = 0x4000;
    }
    for (int i = 0; i < FANS; i++) {
        ObjectRecord *e = PlaceEnemy(TRAINS + i, i * 1000 - 1500, 1200);
        settled = Settle(e) && settled;
        SpawnPool1Object(e, FAN, 0, -1);
        ObjectRecord &fan = Pool1Records[TRAINS + i];
        fan.vx = fan.x, fan.vy = fan.y, fan.vz = fan.z;
        fan.state = 1;
        fan.work92 = 30;
        fan.gravity = 60;
    }
    return settled;
}

// The listing core 330 units over the floor's middle with 32 enemies of
// kind 0x80 round it, 200 to 650 units out (all within 800, in sight);
// false when an enemy stood off the floor.
bool SetUpOrbEnemies(ObjectRecord *core, ObjectRecord *member, ObjectRecord *spell)
{
    ResetPools();
    bool settled = true;
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        int32_t a = i * 128, d = 200 + (i % 4) * 150;
        ObjectRecord *e = PlaceEnemy(i, (d * rsin(a)) >> 12, (d * rcos(a)) >> 12);
        settled = Settle(e) && settled;
        EnemyCombatRecords[i].resistance = 0x80;
    }
    memset(core, 0, sizeof *core);
    core->flags = OBJ_ACTIVE | OBJ_POOL;
    core->parent = spell;
    core->owner = member;
    core->link = core->stoodOn = &NullObjectRecord;
    core->y = 330 << 12;
    for (uint32_t &slot : core->faceSlots) slot = FACE_SLOT_EMPTY;
    core->floorHeight = core->floor2Height = 0;
    FindModelFacesUnder(CollisionMesh, core, 0xA800);
    return settled;
}

// 32 enemies on the floor, 600 units apart, and pool 2 full of homing
// shots, four at each, 250 units short of it and flying at it.
bool SetUpHomingShots(ObjectRecord &member)
{
    ResetPools();
    bool settled = true;
    for (int i = 0; i < PURSUED; i++) {
        settled = Settle(PlaceEnemy(i, (i % 8) * 600 - 2100, (i / 8) * 900 - 1500)) && settled;
    }
    ObjectRecord host = member;
    host.owner = &member;
    host.itemTable = 3, host.itemEntry = 9;
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        ObjectRecord *target = &EnemyRecords[i % PURSUED];
        const int side = (i / PURSUED) * 40 - 60;   // the four abreast
        host.x = target->x + (side << 12), host.z = target->z - (250 << 12), host.y = 65 << 12;
        settled = Settle(&host) && settled;
        host.y = 65 << 12;
        host.vx = 0, host.vy = 0, host.vz = 80 << 12;
        host.rotY = 1024;
        host.state = 1;
        host.stoodOn = target;
        SpawnPool2Object(&host, HOMING_SHOT, 0, -1);
    }
    return settled;
}

// The pool frame with the enemies linked into the grid first.
double BestPursuitFrameSeconds(int frames)
{
    static PoolSnapshot saved;
    TakePools(&saved, true);
    return BestOfFive([frames] {
        for (int i = 0; i < frames; i++) {
            TakePools(&saved, false);
            ClearObjectGrids();
            for (int e = 0; e < PURSUED; e++) LinkIntoGrid(EnemyGrid(), &EnemyRecords[e]);
            UpdatePool1();
            UpdatePool2();
            UpdatePool3();
        }
    }) / frames;
}

void Idle(ObjectRecord *) {}

// Both barriers standing over member 0 (its action button held, MP plenty,
// no upkeep frame), then every free slot of the three pools an idle enemy
// projectile of one class or the other 400 to 1900 units away, and the 32
// enemies hittable within 300 units.  True when all stand as set up.
// Member 0 at the origin holding its action button, with MP plenty and no
// upkeep frame ahead; the pools empty.
void HoldingMember(ObjectRecord &member)
{
    ResetPools();
    member.x = member.y = member.z = member.floorHeight = 0;
    member.slot = 0;
    MemberControls[0].padNumber = 0;
    PadEvents[0].held = ACTION_BUTTON;
    MemberBlockRecord(0)->actionButtons = ACTION_BUTTON;
    MemberBlockRecord(0)->combat.mp = 30000;
    FieldFrameCounter = 1;
}

// Every free slot of the three pools an idle projectile 400 to 1900 units
// from the origin, of one class or the other (the barrier spells' and the
// barriers' marks); true when the pools are full.
bool FillWithProjectiles(const ObjectRecord &member)
{
    MapHandlerTables.pool1[PROJECTILE - GLOBAL_POOL_TYPES] = Idle;
    MapHandlerTables.pool2[PROJECTILE - GLOBAL_POOL_TYPES] = Idle;
    MapHandlerTables.pool3[PROJECTILE - GLOBAL_POOL_TYPES] = Idle;
    ObjectRecord host = member;
    for (int i = 0;; i++) {
        host.x = (400 + i * 5) << 12;
        host.z = (i % 7 * 100) << 12;
        if (!(SpawnPool1Object(&host, PROJECTILE, 0, -1) | SpawnPool2Object(&host, PROJECTILE, 0, -1) |
              SpawnPool3Object(&host, &host.x, nullptr, PROJECTILE, 0, -1))) {
            break;
        }
    }
    // The spawns keep only some of the host's flags: the classes put on.
    ObjectRecord *const pools[3] = {Pool1Records, Pool2Records, Pool3Records};
    const int sizes[3] = {POOL1_CAPACITY, POOL2_CAPACITY, POOL3_CAPACITY};
    for (int p = 0; p < 3; p++) {
        for (int i = 0; i < sizes[p]; i++) {
            if (pools[p][i].type == PROJECTILE) pools[p][i].flags |= OBJ_HITTABLE | (i % 2 ? 0x680 : 0x880);
        }
    }
    return Pool1FreeSlots[0] == POOL1_CAPACITY && Pool2FreeSlots[0] == POOL2_CAPACITY &&
           Pool3FreeSlots[0] == POOL3_CAPACITY;
}

bool SetUpBarriers(ObjectRecord &member)
{
    HoldingMember(member);
    ObjectRecord caster = member;   // as a spell starts: the member its own owner
    caster.owner = &member;
    SpawnPool1Object(&caster, REPELLING, 0, -1);
    SpawnPool1Object(&caster, DISPELLING, 0, -1);
    for (int i = 0; i < DOME_DROP_FRAMES; i++) PoolFrame();
    const bool standing = Pool2Records[0].state == 2 && Pool2Records[1].state == 2;
    const bool full = FillWithProjectiles(member);
    for (int n = 0; n < 32; n++) {
        PlaceEnemy(n, rsin(n * 128) * 300 >> 12, rcos(n * 128) * 300 >> 12)->flags |= 0x880;
    }
    return standing && full;
}

// Two barriers of each kind standing over member 0 (with the fading copies
// they leave), 32 thrown shots of an enemy far off flying at the member
// over the floor, and every free slot a projectile outside the barriers'
// reach.  True
// when all stand as set up.
bool SetUpBarriersAndShots(ObjectRecord &member)
{
    HoldingMember(member);
    ObjectRecord caster = member;
    caster.owner = &member;
    for (int type : {BARRIER, SHOT_BARRIER, BARRIER, SHOT_BARRIER}) SpawnPool1Object(&caster, type, 0, -1);
    for (int i = 0; i < BARRIER_GROWING_CALLS; i++) PoolFrame();
    bool standing = true;
    for (int i = 0; i < 4; i++) standing = standing && Pool1Records[i].state >= BARRIER_GROWING_CALLS;
    ObjectRecord *thrower = PlaceEnemy(0, 2400, 1900);
    ObjectRecord host = *thrower;
    host.owner = thrower;
    bool settled = true;
    for (int i = 0; i < THROWN_SHOTS; i++) {
        host.x = ((i % 8) * 500 - 1800) << 12;
        host.z = ((i / 8) * 300 - 1900) << 12;
        settled = Settle(&host) && settled;
        host.y = 65 << 12;
        host.vx = 0, host.vy = 0, host.vz = 100 << 12;
        host.gravity = 0x7FFF;
        host.rotY = 1024;
        host.stoodOn = &member;
        SpawnPool2Object(&host, THROWN_SHOT, 1, 8);
    }
    return standing && settled && FillWithProjectiles(member);
}

}  // namespace

int main()
{
    InitGeom();
    FillSinCosTable();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    ResetNullObjectRecord();
    ResetPools();

    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    member.parent = member.link = member.owner = member.stoodOn = &NullObjectRecord;
    ObjectRecord host = member;
    host.owner = &member;
    bool settled = true;
    for (int i = 0; i < BOLTS; i++) {
        // Spread over the floor, flying along +z (the model turned a quarter).
        host.x = ((i % 8) * 500 - 1800) << 12;
        host.z = ((i / 8) * 700 - 1600) << 12;
        host.y = 65 << 12;
        host.rotY = 1024;
        // On the floor's faces under it, as the map load puts a record.
        for (uint32_t &slot : host.faceSlots) slot = FACE_SLOT_EMPTY;
        host.floorHeight = host.floor2Height = host.y;
        FindModelFacesUnder(CollisionMesh, &host, 0xA800);
        ResolveGroundCollision(&host);
        settled = settled && !(host.collision & 0x8802);
        SpawnPool2Object(&host, MODEL_BOLT, 0, -1);
    }
    host.work20 = 80;   // the sparkles' spread
    for (int i = 0; i < SPARKLES; i++) {
        const int32_t at[3] = {(i * 97 - 4000) << 12, 0, (i * 61 - 3000) << 12};
        SpawnPool3Object(&host, at, nullptr, SPARKLE, 0, -1);
    }
    double best = BestPoolFrameSeconds(Frames);
    bool full = Pool2FreeSlots[0] == BOLTS && Pool3FreeSlots[0] == POOL3_CAPACITY;
    printf("spell effects: a frame of 32 bolts on a 2000-face floor and 96 sparkles in %.4f ms of CPU "
           "(target under 0.5 ms)%s%s\n",
           best * 1000, full ? "" : "; the pools were not as set up", settled ? "" : "; a bolt stood off the floor");
    // Pool 2 full of waves; the member out of their reach.
    member.x = 0, member.z = 5000 << 12;
    PartySize = 1;
    bool waves = SetUpGroundWaves() && Pool2FreeSlots[0] == POOL2_CAPACITY &&
                 Pool1FreeSlots[0] == TRAINS + FANS;
    double slash = BestPoolFrameSeconds(Frames);
    printf("spell effects: a frame of 16 slash trains (128 waves) and 4 fans on a 2000-face floor in %.4f ms of CPU "
           "(target under 0.5 ms)%s\n",
           slash * 1000, waves ? "" : "; the pools or the floor were not as set up");
    static ObjectRecord core, spell;
    spell.flags = OBJ_ACTIVE;
    UseBenchEnemyMap();
    bool enemies = SetUpOrbEnemies(&core, &member, &spell);
    RebuildOrbTargets(&core);
    bool listed = OrbSlot(&core, 0) != 0 && OrbSlot(&core, 5) != 0;
    double listing = BestOfFive([] {
        for (int i = 0; i < Frames; i++) RebuildOrbTargets(&core);
    }) / Frames;
    printf("spell effects: the orb array's listing core with 32 enemies within 800 units on a 2000-face floor in "
           "%.4f ms of CPU a frame (target under 0.3 ms)%s\n",
           listing * 1000, enemies && listed ? "" : "; the enemies were not as set up");
    bool shots = SetUpHomingShots(member) && Pool2FreeSlots[0] == POOL2_CAPACITY;
    double homing = BestPursuitFrameSeconds(Frames);
    printf("spell effects: a frame of 128 homing shots at 32 enemies on a 2000-face floor in %.4f ms of CPU "
           "(target under 0.5 ms)%s\n",
           homing * 1000, shots ? "" : "; the pools or the floor were not as set up");
    bool barriers = SetUpBarriers(member);
    // A frame well below the clock's step: more frames to a run.
    double warding = BestPoolFrameSeconds(Frames * 5);
    printf("spell effects: a frame of a repelling and a dispelling barrier among full pools and 32 enemies in reach "
           "in %.4f ms of CPU (target under 0.05 ms)%s\n",
           warding * 1000, barriers ? "" : "; the barriers or the pools were not as set up");
    bool thrown = SetUpBarriersAndShots(member);
    double stopping = BestPoolFrameSeconds(Frames);
    printf("spell effects: a frame of four barriers scanning full pools of projectiles and 32 thrown shots on a "
           "2000-face floor in %.4f ms of CPU (target under 0.5 ms)%s\n",
           stopping * 1000, thrown ? "" : "; the barriers, shots or pools were not as set up");
    return full && settled && best < 0.0005 && waves && slash < 0.0005 && enemies && listed && listing < 0.0003 &&
                   shots && homing < 0.0005 && barriers && warding < 0.00005 && thrown && stopping < 0.0005
               ? 0
               : 1;
}
