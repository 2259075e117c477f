// Speed of a frame in which 32 fighters all choose a new action, on a
// 2000-face floor: 16 of family I and 16 of family Q walking, then 16 of
// family A and 16 of family C hovering.  Target: under 0.5 ms of CPU a
// frame each; the ground collision's share is measured and shown apart.
#include "bench_clock.h"
#include "bench_enemy_map.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/combat_record.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "field/field.h"
#include "base/objects.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "base/pools.h"
#include <stdio.h>
#include <string.h>

enum { TILES_X = 50, TILES_Z = 40, TILE = 50, FIGHTERS = 32, FRAMES = 500 };

// One animation record of 12 frames for every fighter.
alignas(4) static uint8_t Motion[32];
static uint32_t Motions[1];

static ObjectRecord Placed[FIGHTERS];

// Every fighter back where it started, waiting out its last frame.
static void Restart()
{
    for (int i = 0; i < FIGHTERS; i++) {
        ObjectRecord &e = EnemyRecords[i];
        e = Placed[i];
        e.aiState = 0, e.aiTimer = 1, e.busy = 1, e.state = 0;
    }
}

int main()
{
    InitGeom();
    // One layer of 2000 tiles, as every generated map has.
    CollisionMeshBuilder builder;
    builder.TiledFloor(-1250, -1000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    UseBenchEnemyMap();
    *(uint16_t *)(Motion + 0x16) = 12;
    Motions[0] = (uint32_t)(uintptr_t)Motion;
    AnimationSetTable = Motions;
    CurrentArea = 10, CurrentMap = 0;

    ResetNullObjectRecord();
    ResetPools();
    PartySize = 1;
    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 100;
    MemberCombatRecord(0)->experienceLevel = 32;
    for (int i = 0; i < FIGHTERS; i++) {
        ObjectRecord &e = Placed[i];
        e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        e.slot = (uint8_t)i;
        // Rings of distances: near, middle and far bands all taken.
        e.x = ((i % 8) * 220 - 800) << 12;
        e.z = ((i / 8) * 260 - 500) << 12;
        e.rotY = (int16_t)(i * 300);
        e.gravity = 0x3000;
        e.workByte = 1;
        e.parent = &member;
        e.scaleX = e.scaleY = e.scaleZ = 4096;
        for (uint32_t &slot : e.faceSlots) slot = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &e, 0xA800);
        ResolveGroundCollision(&e);
        e.y = e.floorHeight;
        EnemyCombatRecords[i].maxHp = EnemyCombatRecords[i].hp = 100;
    }
    Restart();

    typedef void (*Routine)(ObjectRecord *);
    struct Kind {
        const char *name;
        Routine even, odd;
        uint8_t backOff;   // the state a wall puts them in
    } kinds[] = {{"walking", FighterEnemyI, FighterEnemyQ, 7},   {"hovering", FighterEnemyA, FighterEnemyC, 7},
                 {"guarding", FighterEnemyK, FighterEnemyL, 7}, {"area 5", FighterEnemyO, FighterEnemyM, 7},
                 {"leaping", FighterEnemyN, FighterEnemyS, 8}};
    // The collision alone, one run per fighter as in its frame.
    double collision = BestOfFive([&] {
        for (int f = 0; f < FRAMES * 10; f++) {
            Restart();
            for (int i = 0; i < FIGHTERS; i++) ResolveGroundCollision(&EnemyRecords[i]);
        }
    }) / (FRAMES * 10);
    bool met = true;
    for (const Kind &kind : kinds) {
        double fighters = BestOfFive([&] {
            for (int f = 0; f < FRAMES; f++) {
                Restart();
                for (int i = 0; i < FIGHTERS; i++) (i % 2 ? kind.odd : kind.even)(&EnemyRecords[i]);
            }
        }) / FRAMES;
        // Every fighter chose on the floor, no wall step in the way (a
        // hovering fighter's far band may choose nothing).
        int chosen = 0;
        Restart();
        for (int i = 0; i < FIGHTERS; i++) {
            ObjectRecord &e = EnemyRecords[i];
            (i % 2 ? kind.odd : kind.even)(&e);
            bool chose = e.aiTimer != 0 || kind.even == FighterEnemyA;
            chosen += chose && e.aiState != kind.backOff && !(e.collision & 0x8000);
        }
        printf("%s fighters choosing: %.4f ms of CPU a frame (target 0.5 ms), of which ground collision %.4f ms; "
               "%d of %d chose\n",
               kind.name, fighters * 1000.0, collision * 1000.0, chosen, FIGHTERS);
        met = met && fighters < 0.0005 && chosen == FIGHTERS;
    }
    return met ? 0 : 1;
}
