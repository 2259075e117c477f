// The attack spells' stage: the kit's map block (enemies take their values
// from its kind records), caster m0 (class 0, 10 MP) at the origin facing
// +z, and on request a level floor at y 0 whose edges are closed (off the
// floor a collision step reports a wall).  Seed 1.
#ifndef GAME_OBJECTS_TESTS_ATTACK_SPELLS_FIXTURE_H
#define GAME_OBJECTS_TESTS_ATTACK_SPELLS_FIXTURE_H

#include "map_block_fixture.h"
#include "collision_mesh.h"
#include "base/combat_record.h"
#include "base/pads.h"
#include "base/pools.h"
#include "field/collision.h"
#include "party/combat.h"
#include <string>
#include <vector>

class WithAttackSpells : public WithMapBlock {
protected:
    enum { U = 4096 };
    CollisionMeshBuilder mesh;
    ModelHeader *savedMesh = nullptr;
    bool meshSaved = false;
    uint8_t savedMapFlags = 0;
    ObjectRecord *caster = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!meshSaved) {
            savedMesh = CollisionMesh;
            savedMapFlags = MapFlagByte;
            meshSaved = true;
        }
        MapFlagByte = savedMapFlags;
        CollisionMesh = nullptr;
        caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        CollisionMesh = savedMesh;
        MapFlagByte = savedMapFlags;
        WithMapBlock::TearDown();
    }
    // A floor at y 0 from -half to +half units on x and z, and the records
    // given settled on it.
    void UseFloor(int half, std::vector<ObjectRecord *> records)
    {
        mesh = CollisionMeshBuilder();
        mesh.Floor(-half, -half, half, half, 0);
        CollisionMesh = mesh.Build();
        MapFlagByte |= MAP_CLOSED_EDGES;
        for (ObjectRecord *r : records) Settle(r);
    }
    static void Settle(ObjectRecord *r)
    {
        for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
        r->floorHeight = r->floor2Height = r->y;
        FindModelFacesUnder(CollisionMesh, r, 0xA800);
        ResolveGroundCollision(r);
    }
    // m0 casts pool-1 type t (spell table 3, entry 9) with the palette row.
    void Cast(int type, int row = 0, ObjectRecord *by = nullptr)
    {
        ASSERT_EQ(StartSpellRecord(by ? by : caster, type, 3, 9, row, -1), 1);
    }
    // m0 holds the button its action started with (pad 0) each frame.
    static uint16_t Holding(int) { return 0x2000; }
    static uint16_t LetGo(int) { return 0; }
    void HoldButton(bool held)
    {
        MemberControls[0].padNumber = 0;
        MemberBlockRecord(0)->actionButtons = 0x2000;
        KitPads(held ? Holding : LetGo);
    }
    // Spawn lines of a pool and type, e.g. ("p3", 148).
    int Spawns(const std::string &pool, int type, int frame = -1)
    {
        int n = 0;
        for (const std::string &line : Lines("spawn", " type " + std::to_string(type) + " ")) {
            bool pooled = line.find(" spawn " + pool + ":") != std::string::npos;
            n += pooled && (frame < 0 || std::stoi(line) == frame);
        }
        return n;
    }
    // The frame of the first "free" line of a record name, or -1.
    int FreedIn(const std::string &name)
    {
        for (const std::string &line : Lines("free", " " + name)) {
            if (line.substr(line.find(" free ") + 6) == name) return std::stoi(line);
        }
        return -1;
    }
    // Frames of "tint" lines with the colour given.
    std::vector<int> Tints(const std::string &colour) { return Frames("tint", "tint " + colour + " on"); }
};

#endif
