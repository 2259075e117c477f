// The effect tests' world: the kit's map block, a level floor at y 0 from
// x and z -2000 to 2000 (walls added by a case), an enemy at the origin
// facing +z standing on it, and helpers to read the trace by frame.
#ifndef GAME_MAPS_EFFECTS_TESTS_EFFECT_FLOOR_FIXTURE_H
#define GAME_MAPS_EFFECTS_TESTS_EFFECT_FLOOR_FIXTURE_H

#include "map_block_fixture.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "party/status.h"
#include <stdlib.h>

class WithEffectFloor : public WithMapBlock {
protected:
    CollisionMeshBuilder mesh;
    ModelHeader *savedMesh = nullptr;
    bool saved = false;
    ObjectRecord *enemy = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!saved) {
            savedMesh = CollisionMesh;
            saved = true;
        }
        mesh = CollisionMeshBuilder();
        mesh.Floor(-2000, -2000, 2000, 2000, 0);
        CollisionMesh = mesh.Build();
        enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
        enemy->gravity = 0x3000;
        Settle(enemy);
    }
    void TearDown() override
    {
        CollisionMesh = savedMesh;
        for (const SoundCue *&list : EffectCueLists) list = nullptr;
        WithMapBlock::TearDown();
    }
    // After a change to the mesh.
    void Rebuild() { CollisionMesh = mesh.Build(); }
    static void Settle(ObjectRecord *r)
    {
        for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
        r->floorHeight = r->floor2Height = r->y;
        FindModelFacesUnder(CollisionMesh, r, 0xA800);
        ResolveGroundCollision(r);
    }
    // The frame number a trace line begins with.
    static int FrameOf(const std::string &line) { return atoi(line.c_str()); }
    // The attack an enemy's refreshed record takes from a kind power word;
    // the word put back.
    int16_t AttackFrom(int16_t power)
    {
        int16_t kept = Kind(0).derived[0];
        Kind(0).derived[0] = power;
        int16_t attack = RefreshEnemyRecord(enemy, EnemyCombatRecords[0].statusKind)->derived[0];
        Kind(0).derived[0] = kept;
        return attack;
    }
};

#endif
