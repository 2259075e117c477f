// Speed of one field frame's enemies and effects: 32 walking enemies on a
// 2000-face floor through the enemy update, 32 shock-wave emitters in pool
// 1, 128 rings, debris and sweeps in pool 2 and 128 sprites in pool 3, all
// kept running.  Target: under 1 ms of CPU a frame.
#include "bench_clock.h"
#include "bench_enemy_map.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/data_block.h"
#include "field/field.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "objects/shared_helpers.h"
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include <stdio.h>
#include <string.h>

enum { TILES_X = 50, TILES_Z = 40, TILE = 100, WALKER = 0, EMITTER = 224, RING = 222, SWEEP = 223, SPRITE = 240 };

// A walker's frame: the quarry's vector, the motion step, the ground, the
// reactions and the animation; turned back at the floor's far side.
static void Walker(ObjectRecord *e)
{
    int32_t pressure, distance, angle, multiplier;
    uint32_t status;
    GetTargetVector(e, &pressure, &distance, &angle, &multiplier, &status);
    EnemyCancelGuardFlags(e, status);
    EnemyMoveStepGravity(e, multiplier);
    ResolveGroundCollision(e);
    EnemyGroundContact(e);
    EnemyReactToBlockB(e, &EnemyCombatRecords[e->slot]);
    EnemyAnimate(e);
    if (e->x > (TILES_X * TILE - 2700) << 12) e->x = -2300 << 12;
}

// The shock-wave pieces, restarted before they end.
static void Emitter(ObjectRecord *r)
{
    ShockWaveEmitter(r, 3);
    if (r->busy > 20) r->busy = 1;
    r->flags |= OBJ_ACTIVE;
}
static void Ring(ObjectRecord *r)
{
    ShockWaveObject(r, 3);
    if (r->blue < 20) r->blue = 250, r->scaleX = 0;
    r->flags |= OBJ_ACTIVE;
}
static void Sweep(ObjectRecord *r)
{
    SweepAttackObject(r, 12);
    if (r->state == 2) r->state = 1, r->busy = 10, r->work22 = 0;
    r->flags |= OBJ_ACTIVE;
}
static void Sprite(ObjectRecord *r) { AddObjectColour(r, 1, -1, 1); }


static const int Frames = 500;

int main()
{
    InitGeom();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    UseBenchEnemyMap();

    ResetNullObjectRecord();
    ResetPools();
    for (ObjectRoutine &r : MapHandlerTables.enemies) r = Walker;
    MapHandlerTables.pool1[EMITTER - 192] = Emitter;
    MapHandlerTables.pool2[RING - 192] = Ring;
    MapHandlerTables.pool2[SWEEP - 192] = Sweep;
    MapHandlerTables.pool3[SPRITE - 192] = Sprite;
    PartySize = 1;
    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_PROTECTED;   // in the rings' way, never hurt
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 100;
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        ObjectRecord &e = EnemyRecords[i];
        memset(&e, 0, sizeof e);
        e.flags = OBJ_ACTIVE | OBJ_HITTABLE | OBJ_ANIMATION_LOOPS;
        e.slot = (uint8_t)i;
        e.type = WALKER;
        e.x = ((i % 8) * 500 - 2000) << 12;
        e.z = ((i / 8) * 800 - 1600) << 12;
        e.rotY = 1024;
        e.work92 = 3 << 12;
        e.gravity = 0x3000;
        e.parent = &member;
        e.scaleX = e.scaleY = e.scaleZ = 4096;
        for (uint32_t &slot : e.faceSlots) slot = FACE_SLOT_EMPTY;
        EnemyCombatRecords[i].maxHp = EnemyCombatRecords[i].hp = 100;
        EnemyCombatRecords[i].maxMp = EnemyCombatRecords[i].mp = 10;
    }
    // Full pools: 32 emitters; 64 rings and 64 sweeps; 128 sprites.
    ObjectRecord &host = EnemyRecords[0];
    for (int i = 0; i < POOL1_CAPACITY; i++) SpawnPool1Object(&host, EMITTER, 0, -1);
    host.work72 = 15000;
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        host.work92 = i % 2 ? 1024 : 0;   // a sweep's side; a ring's mode
        SpawnPool2Object(&host, i % 2 ? SWEEP : RING, 0, -1);
    }
    host.work92 = 3 << 12;
    for (int i = 0; i < POOL3_CAPACITY; i++) SpawnPool3Object(&host, &host.x, nullptr, SPRITE, 0, -1);
    for (int i = 0; i < POOL2_CAPACITY; i += 2) Pool2Records[i + 1].owner = &EnemyRecords[i / 4];

    double best = BestOfFive([&] {
        for (int i = 0; i < Frames; i++) {
            ClearObjectGrids();
            UpdateEnemies();
            UpdatePool1();
            UpdatePool2();
            UpdatePool3();
            FieldFrameCounter++;
        }
    }) / Frames;
    printf("enemies and effects: %.4f ms of CPU a frame (target 1 ms)\n", best * 1000.0);
    return best < 0.001 ? 0 : 1;
}
