// Speed of a frame of the enemy update in which 32 walkers and flyers
// (families A-H and A-E in turn, through live table A) all decide, on a
// 2000-face floor.  Target: under 0.5 ms of CPU a frame.
#include "bench_clock.h"
#include "bench_enemy_map.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/behaviour_tables.h"
#include "base/combat_record.h"
#include "base/globals.h"
#include "field/field.h"
#include "base/objects.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "party/party_update.h"
#include "base/pools.h"
#include <stdio.h>
#include <string.h>

enum { TILES_X = 50, TILES_Z = 40, TILE = 50, MOVERS = 32, FRAMES = 500, FLYING = 8, HOVER = 200 };

static const ObjectRoutine Families[] = {
    WalkerEnemyA, WalkerEnemyB, WalkerEnemyC, WalkerEnemyD, WalkerEnemyE, WalkerEnemyF, WalkerEnemyG,
    WalkerEnemyH, FlyerEnemyA, FlyerEnemyB, FlyerEnemyC, FlyerEnemyD, FlyerEnemyE};
enum { FAMILIES = sizeof Families / sizeof Families[0] };

alignas(4) static uint8_t Motion[32];
static uint32_t Motions[1];
static ObjectRecord Placed[MOVERS];
static CombatRecord PlacedCombat[MOVERS];

// Every enemy back where it started, with the combat record it started
// with (the status tick changes it), about to decide.
static void Restart()
{
    for (int i = 0; i < MOVERS; i++) {
        EnemyRecords[i] = Placed[i];
        EnemyCombatRecords[i] = PlacedCombat[i];
    }
}

int main()
{
    InitGeom();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-1250, -1000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    UseBenchEnemyMap();
    *(uint16_t *)(Motion + 0x16) = 12;
    Motions[0] = (uint32_t)(uintptr_t)Motion;
    AnimationSetTable = Motions;
    for (int t = 0; t < FAMILIES; t++) MapHandlerTables.enemies[t] = Families[t];

    ResetNullObjectRecord();
    ResetPools();
    PartySize = 1;
    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 100;
    MemberCombatRecord(0)->experienceLevel = 32;
    for (int i = 0; i < MOVERS; i++) {
        ObjectRecord &e = Placed[i];
        e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        e.slot = (uint8_t)i;
        e.type = (uint8_t)(i % FAMILIES);
        // Rings of distances: near, middle and far bands all taken.
        e.x = ((i % 8) * 220 - 800) << 12;
        e.z = ((i / 8) * 260 - 500) << 12;
        e.rotY = (int16_t)(i * 300);
        e.gravity = 0x3000;
        e.parent = &member;
        e.scaleX = e.scaleY = e.scaleZ = 4096;
        for (uint32_t &slot : e.faceSlots) slot = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &e, 0xA800);
        ResolveGroundCollision(&e);
        e.y = e.floorHeight + (e.type >= FLYING ? HOVER << 12 : 0);
        CombatRecord &c = PlacedCombat[i];
        c.maxHp = c.hp = 100;
        c.maxMp = c.mp = 10;   // the status tick exhausts an enemy at MP 0
    }
    Restart();

    double movers = BestOfFive([&] {
        for (int f = 0; f < FRAMES; f++) {
            Restart();
            ClearObjectGrids();
            UpdateEnemies();
        }
    }) / FRAMES;
    // Every one was free to decide: on the ground (walkers), idle, its
    // timer out; count those whose decision changed their state.
    int changed = 0;
    Restart();
    ClearObjectGrids();
    UpdateEnemies();
    for (int i = 0; i < MOVERS; i++) {
        const ObjectRecord &e = EnemyRecords[i];
        changed += e.aiTimer != 0 || e.aiState != 0 || (e.flags & 0x816) != 0;
    }
    printf("walkers and flyers deciding: %.4f ms of CPU a frame (target 0.5 ms); %d of %d changed state\n",
           movers * 1000.0, changed, MOVERS);
    return movers < 0.0005 ? 0 : 1;
}
