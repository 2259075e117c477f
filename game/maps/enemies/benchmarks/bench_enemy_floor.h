// For the enemy benchmarks: the floor they run on (one layer of 2000
// tiles, as every generated map has), one animation record of 12 frames
// for every enemy, the bench map block, and member 0 (level 32) as the
// quarry of enemies placed on rings of distances around it.
#ifndef GAME_MAPS_ENEMIES_BENCHMARKS_BENCH_ENEMY_FLOOR_H
#define GAME_MAPS_ENEMIES_BENCHMARKS_BENCH_ENEMY_FLOOR_H

#include "bench_enemy_map.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"

enum { BENCH_TILES_X = 50, BENCH_TILES_Z = 40, BENCH_TILE = 50 };

alignas(4) static uint8_t BenchMotion[32];
static uint32_t BenchMotions[1];
static CollisionMeshBuilder BenchFloor;

// The floor, the animations, the map block, the pools and the quarry.
static inline ObjectRecord *UseBenchEnemyFloor()
{
    InitGeom();
    BenchFloor.TiledFloor(-1250, -1000, BENCH_TILES_X, BENCH_TILES_Z, BENCH_TILE, 0);
    CollisionMesh = BenchFloor.Build();
    UseBenchEnemyMap();
    *(uint16_t *)(BenchMotion + 0x16) = 12;
    BenchMotions[0] = (uint32_t)(uintptr_t)BenchMotion;
    AnimationSetTable = BenchMotions;
    ResetNullObjectRecord();
    ResetPools();
    PartySize = 1;
    ObjectRecord *member = &PartyRecords[0];
    member->flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 100;
    MemberCombatRecord(0)->experienceLevel = 32;
    return member;
}

// Enemy i (slot i) on rings of distances, so that the near, middle and far
// bands are all taken, standing on the floor, pursuing `quarry`.
static inline void PlaceOnBenchRing(ObjectRecord &e, int i, ObjectRecord *quarry)
{
    e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    e.slot = (uint8_t)i;
    e.x = ((i % 8) * 220 - 800) << 12;
    e.z = ((i / 8) * 260 - 500) << 12;
    e.rotY = (int16_t)(i * 300);
    e.gravity = 0x3000;
    e.parent = quarry;
    e.scaleX = e.scaleY = e.scaleZ = 4096;
    for (uint32_t &slot : e.faceSlots) slot = FACE_SLOT_EMPTY;
    FindModelFacesUnder(CollisionMesh, &e, 0xA800);
    ResolveGroundCollision(&e);
    e.y = e.floorHeight;
}

#endif
