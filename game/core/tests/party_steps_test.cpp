// The party update's acting steps on a flat mesh of the test's own: a
// follower's step, the jump press window, the attack's blow, the enemy
// leash at 600 units and random encounters.
#include "collision_mesh.h"
#include "drawing_fixture.h"
#include "core/camera.h"
#include "core/combat.h"
#include "core/data_block.h"
#include "core/encounters.h"
#include "core/field.h"
#include "core/member_steps.h"
#include "core/objects.h"
#include "core/party_records.h"
#include "core/party_update.h"
#include "core/random.h"
#include "core/stand_in_log.h"
#include "gtest/gtest.h"
#include <string.h>

namespace {

constexpr int32_t Units(int v) { return v << 12; }

// Member 0 (pad 0) leads, member 1 (no pad) follows, both class 0 with HP
// and MP, on a floor from -2000 to 2000; enemy groups and an encounter row
// in a map block of the test's own.
class PartySteps : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        memset(PartyRecords, 0, sizeof PartyRecords);
        memset(EnemyRecords, 0, sizeof EnemyRecords);
        memset(MemberControls, 0, sizeof MemberControls);
        memset(PadEvents, 0, sizeof PadEvents);
        ClearObjectGrids();
        ClearStandInLog();
        InitFreeSlots(EnemyFreeSlots, ENEMY_CAPACITY);
        SeedGameRandom(1);
        FieldFlags = 0;
        FieldStateBits = 0;
        FieldFrameCounter = 1;
        EncounterCountdown = 0;
        PartyDown = 0;
        CurrentDescriptor = nullptr;
        mesh.Floor(-2000, -2000, 2000, 2000, 0);
        CollisionMesh = mesh.Build();
        PartySize = 2;
        ControlledMember = 0;
        for (int i = 0; i < 2; i++) {
            ObjectRecord &m = PartyRecords[i];
            m.type = PARTY_OBJECT_TYPE;
            m.slot = (uint8_t)i;
            m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
            m.gravity = 0x6000;
            Place(&m, 0, 0);
            PartyMemberBlock *b = MemberBlockRecord(i);
            memset(b->equipment, EQUIPMENT_EMPTY, sizeof b->equipment);
            b->combat.maxHp = b->combat.hp = 100;
            b->combat.maxMp = b->combat.mp = 10;
            b->combat.idleCountdown = 100;
            MemberControls[i].padNumber = PAD_NONE;
        }
        MemberControls[0].padNumber = 0;
        PadEvents[0].flags = PAD_PRESENT;
        ((uint8_t *)MemberBlockRecord(0))[0x2B7] = 1;   // direct movement
    }
    void Place(ObjectRecord *o, int x, int z)
    {
        o->x = Units(x), o->y = 0, o->z = Units(z);
        for (uint32_t &slot : o->faceSlots) slot = FACE_SLOT_EMPTY;
        o->floorHeight = o->floor2Height = 0;
        FindModelFacesUnder(CollisionMesh, o, 0xA800);
        ResolveGroundCollision(o);
    }
    void Frame()
    {
        UpdatePartyStatus();
        for (int i = 0; i < PartySize; i++) {
            UpdatePartyMember(i);
        }
        FieldFrameCounter++;
    }
    CollisionMeshBuilder mesh;
};

}  // namespace

TEST_F(PartySteps, AFollowerWalksItsSpeedUntilWithinItThenTheRest)
{
    // Class 0 speed 19: from 100 units away the follower walks 19 units a
    // frame; from 30 units away (11 past its speed) it walks 11 and stops.
    const struct {
        int start, after;
        int16_t heading;
    } cases[] = {{100, 81, 3072}, {30, 19, 3072}, {19, 19, 0}};
    for (const auto &c : cases) {
        Place(&PartyRecords[0], 0, 0);
        Place(&PartyRecords[1], c.start, 0);
        PartyRecords[1].rotY = 0;
        Frame();
        EXPECT_EQ(MemberLeader[1], 0);
        EXPECT_EQ(PartyRecords[1].x, Units(c.after)) << c.start;
        EXPECT_EQ(PartyRecords[1].rotY, c.heading) << "faces the leader while it walks";
    }
    // A slowed follower (bit 0x4) walks half.
    MemberBlockRecord(1)->combat.status = 0x4;
    Place(&PartyRecords[1], 100, 0);
    Frame();
    EXPECT_EQ(PartyRecords[1].x, Units(91));
}

TEST_F(PartySteps, TwoJumpPressesWithinTheWindowStartOneJump)
{
    uint16_t jump = 0x40;
    memcpy((uint8_t *)MemberBlockRecord(0) + 0x1FC2, &jump, 2);
    PartySize = 1;
    int jumps = 0;
    const uint16_t presses[] = {jump, 0, jump, 0, 0};
    for (uint16_t p : presses) {
        PadEvents[0].pressed = p;
        int32_t before = PartyRecords[0].vy;
        Frame();
        jumps += PartyRecords[0].vy > before + 0x10000;
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_AIRBORNE);
    EXPECT_GT(PartyRecords[0].y, 0);
    // Back on the floor it may jump again.
    for (int i = 0; i < 60 && (PartyRecords[0].flags & OBJ_AIRBORNE); i++) {
        PadEvents[0].pressed = 0;
        Frame();
    }
    ASSERT_FALSE(PartyRecords[0].flags & OBJ_AIRBORNE);
    PadEvents[0].pressed = jump;
    Frame();
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_AIRBORNE);
}

TEST_F(PartySteps, AnAttackNeedsAWeaponAndStrikesAtItsLastFrame)
{
    static uint8_t motion[0x20] = {};
    motion[0x16] = 3;   // three frames
    static uint32_t sets[1] = {(uint32_t)(uintptr_t)motion};
    AnimationSetTable = sets;
    PartySize = 1;
    uint16_t attack = 0x20;
    memcpy((uint8_t *)MemberBlockRecord(0) + 0x1FC0, &attack, 2);
    PadEvents[0].pressed = attack;
    Frame();
    EXPECT_EQ(PartyRecords[0].animation, 0) << "no weapon, no attack";
    PartyMemberBlock *b = MemberBlockRecord(0);
    b->items[0].present = 1;
    b->equipment[EQUIP_WEAPON] = 0;
    FieldStateBits = FIELD_STATE_NO_ATTACKS;
    Frame();
    EXPECT_EQ(PartyRecords[0].animation, 0) << "attacks are off";
    FieldStateBits = 0;
    Frame();
    EXPECT_EQ(PartyRecords[0].animation, ATTACK_ANIMATION);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_ACTING);
    PadEvents[0].pressed = 0;
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(PartyRecords[0].animation, 0) << "back to idle after the blow";
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_ACTING);
    AnimationSetTable = nullptr;
}

TEST_F(PartySteps, AnEnemyAtExactly600UnitsIsFar)
{
    ViewCentre[0] = ViewCentre[1] = ViewCentre[2] = 0;
    const struct {
        int x;
        bool close;
    } cases[] = {{599, true}, {600, false}, {-360, false}};
    for (const auto &c : cases) {
        ObjectRecord &e = EnemyRecords[0];
        memset(&e, 0, sizeof e);
        e.flags = OBJ_ACTIVE | OBJ_KNOCKED_OUT;   // dead: no behaviour runs, the leash still does
        e.x = Units(c.x);
        e.z = Units(c.x < 0 ? 480 : 0);
        UpdateEnemies();
        EXPECT_EQ((e.flags & 0x100) != 0, c.close) << c.x;
    }
}

namespace {

// Map descriptor with encounter row 1; the row's groups are all group 0,
// one enemy.
struct EncounterMap {
    DataBlock block = {};
    uint32_t groups[2] = {};
    EnemyGroupEntry entries[2] = {};
    uint8_t rows[16] = {};
    MapDescriptor descriptor = {};
    void Install()
    {
        entries[0].kind = 0;
        entries[1].kind = 0xFFFFFFFFu;
        groups[0] = (uint32_t)(uintptr_t)entries;
        block.slots[(MAP_BLOCK_ENEMY_GROUPS - 0x10) / 4] = (uint32_t)(uintptr_t)groups;
        block.slots[(SLOT_ENCOUNTERS - 0x10) / 4] = (uint32_t)(uintptr_t)rows;
        BlockChain[LEVEL_MAP] = (uint8_t *)&block;
        descriptor.encounterRow = 1;
        CurrentDescriptor = &descriptor;
    }
};

}  // namespace

TEST_F(PartySteps, AnEncounterNeedsFreeGroundAroundTheMemberAndNoEnemyAbout)
{
    static EncounterMap map;
    map = EncounterMap();
    map.Install();
    // The countdown first runs out.
    EncounterCountdown = 2;
    TryRandomEncounter();
    TryRandomEncounter();
    EXPECT_EQ(EncounterCountdown, 0);
    EXPECT_EQ(EnemyFreeSlots[0], 0);
    EXPECT_EQ(GameRandomState, 1u) << "no draw while counting";
    // Draws: member 41 % 2 = 1, group 18467 & 7, angle 6334 % 4096 = 2238
    // (about 197 degrees): 400 units from (1900, 1900) lies (1785, 1517), on the floor.
    SeedGameRandom(1);
    Place(&PartyRecords[1], 1900, 1900);
    TryRandomEncounter();
    EXPECT_EQ(EnemyFreeSlots[0], 1) << "spawned";
    EXPECT_TRUE(EnemyRecords[0].flags & OBJ_ACTIVE);
    EXPECT_NEAR(map.entries[0].x, 1785, 1);
    EXPECT_NEAR(map.entries[0].z, 1517, 1);
    // While it is about, nothing more happens.
    uint32_t state = GameRandomState;
    TryRandomEncounter();
    EXPECT_EQ(EnemyFreeSlots[0], 1);
    EXPECT_EQ(GameRandomState, state);
    // The same draws from (-1990, -1990) point off the mesh: no group, no sound.
    InitFreeSlots(EnemyFreeSlots, ENEMY_CAPACITY);
    memset(EnemyRecords, 0, sizeof EnemyRecords);
    Place(&PartyRecords[1], -1990, -1990);
    SeedGameRandom(1);
    TryRandomEncounter();
    EXPECT_EQ(EnemyFreeSlots[0], 0) << "not spawned";
    EXPECT_FALSE(EnemyRecords[0].flags & OBJ_ACTIVE);
}
