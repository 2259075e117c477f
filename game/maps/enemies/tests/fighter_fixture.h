// A fighter facing member 0 on open ground (no collision mesh: the floor
// is the fighter's floor height), every animation 12 frames long (or as
// a test sets), the
// pressure set through the member's level, and the generator set so that
// its next draw is a chosen value.
#ifndef GAME_MAPS_ENEMIES_TESTS_FIGHTER_FIXTURE_H
#define GAME_MAPS_ENEMIES_TESTS_FIGHTER_FIXTURE_H

#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"

class WithFighter : public WithMapBlock {
protected:
    enum { FIRST_FORM, SECOND_FORM, FRAMES = 12 };
    uint8_t motion[32];
    uint32_t motions[1];
    uint32_t *savedMotions = nullptr;
    ModelHeader *savedMesh = nullptr;
    int32_t savedArea = 0, savedMap = 0;
    bool saved = false;
    ObjectRecord *member = nullptr, *enemy = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!saved) {
            savedMotions = AnimationSetTable, savedMesh = CollisionMesh;
            savedArea = CurrentArea, savedMap = CurrentMap;
            saved = true;
        }
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = FRAMES;
        motions[0] = (uint32_t)(uintptr_t)motion;
        AnimationSetTable = motions;
        CollisionMesh = nullptr;
        UseForm(FIRST_FORM);
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        enemy = KitPlaceEnemy(1, 0, 100, 0, 0, 0);
        enemy->parent = member;
        enemy->workByte = 1;   // the quarry is chosen
        enemy->floorHeight = enemy->y;
        enemy->floor2Height = (int32_t)FLOOR_NONE;
        enemy->gravity = 0x3000;
        for (uint32_t &slot : enemy->faceSlots) slot = FACE_SLOT_EMPTY;
        EnemyCombatRecords[1].level = 0;
    }
    void TearDown() override
    {
        AnimationSetTable = savedMotions, CollisionMesh = savedMesh;
        CurrentArea = savedArea, CurrentMap = savedMap;
        WithMapBlock::TearDown();
    }
    // Area 6 map 6 (map set 15) runs family I's second form, area 10 map 0
    // (map set 20) its first.
    void UseForm(int form)
    {
        CurrentArea = form == SECOND_FORM ? 6 : 10;
        CurrentMap = form == SECOND_FORM ? 6 : 0;
    }
    // The member `distance` units along +z; the fighter at the origin
    // turned so that the member lies at `bearing`; pressure = the member's
    // level over the unhurt fighter's 0.
    void Face(int pressure, int distance, int bearing)
    {
        MemberCombatRecord(0)->experienceLevel = (uint16_t)pressure;
        member->x = 0, member->y = 0, member->z = distance << 12;
        enemy->x = enemy->y = enemy->z = 0;
        enemy->rotY = (int16_t)(-bearing & 0xFFF);
    }
    // Every animation n frames long.
    void UseFrames(int n) { *(uint16_t *)(motion + 0x16) = (uint16_t)n; }
    // The generator state one draw before `state`: Back(Next(v)) makes v
    // the second draw (a hovering fighter's bob takes the first).
    static uint32_t Back(uint32_t state) { return (state - 2531011u) * 0xB9B33155u; }
    size_t Draws() { return KitTrace({"draw"}).size(); }
    size_t Spawns(const std::string &containing) { return Lines("spawn", containing).size(); }
    void Run(void (*routine)(ObjectRecord *), int frames = 1)
    {
        for (int i = 0; i < frames; i++) routine(enemy);
    }
};

#endif
