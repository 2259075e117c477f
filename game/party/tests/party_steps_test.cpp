// The party update's acting steps on a flat mesh of the test's own: a
// follower's step, the jump press window, the attack's blow, the enemy
// leash at 600 units and random encounters.
#include "collision_mesh.h"
#include "drawing_fixture.h"
#include "field/camera.h"
#include "party/combat.h"
#include "base/data_block.h"
#include "field/encounters.h"
#include "field/field.h"
#include "party/footsteps.h"
#include "base/pools.h"
#include "party/member_steps.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "spawn_log.h"
#include "gtest/gtest.h"
#include "base/behaviour_tables.h"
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
        ClearSpawnLog();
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

namespace {

// The near floor up to x = edge at height 0; beyond it the far floor at
// height h with its flags, joined by a riser when the heights differ (its
// first edge, along the far floor, is the one a walker going +x crosses).
ModelHeader *EdgeMesh(CollisionMeshBuilder &mesh, int edge, int h, uint16_t flags)
{
    mesh.Floor(-2000, -2000, edge, 2000, 0);
    mesh.Floor(edge, -2000, 2000, 2000, h, flags);
    if (h != 0) {
        mesh.Add({{edge, h, -2000}, {edge, h, 2000}, {edge, 0, 2000}, {edge, 0, -2000}});
    }
    return mesh.Build();
}

}  // namespace

TEST_F(PartySteps, AFollowerJumpsOverWhatItCannotWalkWithinFourSteps)
{
    // The follower at x 0 walks toward the leader at x 600, 19 units a
    // frame: its probes stand at 19, 38, 57 and 76, none past the leader.
    const struct {
        int edge, h;
        uint16_t flags;
        uint8_t cls;
        uint32_t status;
        bool jumps;
        int leader = 600;
    } cases[] = {
        {60, 0, FACE_HARMFUL, 0, 0, true},     {90, 0, FACE_HARMFUL, 0, 0, false},   // past the fourth probe
        {60, 0, FACE_HARMFUL, 7, 0, false},    {60, 0, FACE_HARMFUL, 0, 0x400000, false},
        {60, 50, 0, 0, 0, false},              {60, 51, 0, 0, 0, true},               // a step up
        {60, -100, 0, 0, 0, false},            {60, -101, 0, 0, 0, true},             // a drop
        {60, 0, 0x100, 0, 0, true},            {60, 0, 0, 0, 0, false},               // a marked step; plain floor
        {40, 0, FACE_HARMFUL, 0, 0, true, 57}, {40, 0, FACE_HARMFUL, 0, 0, false, 56}, // the third probe at 57
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edge << " " << c.h << " " << c.flags << " class " << (int)c.cls);
        CollisionMeshBuilder mesh;
        CollisionMesh = EdgeMesh(mesh, c.edge, c.h, c.flags);
        MemberBlockRecord(1)->combat.classByte = c.cls;
        MemberBlockRecord(1)->combat.status = c.status;
        memset(MemberControls[1].partyUpdate3, 0, sizeof MemberControls[1].partyUpdate3);
        PartyRecords[0].x = Units(c.leader), PartyRecords[0].z = 0;
        Place(&PartyRecords[1], 0, 0);
        PartyRecords[1].flags &= ~OBJ_AIRBORNE;
        PartyRecords[1].vy = 0;
        Frame();
        ObjectRecord &f = PartyRecords[1];
        EXPECT_EQ(ControlByte(1, CONTROL_JUMPED), c.jumps ? 1 : 0);
        EXPECT_EQ((f.flags & OBJ_AIRBORNE) != 0, c.jumps);
        EXPECT_EQ(f.animation, c.jumps ? JUMP_ANIMATION : 1);
        EXPECT_EQ(f.x, Units(19)) << "it walks on either way";
    }
    MemberBlockRecord(1)->combat.classByte = 0;
    MemberBlockRecord(1)->combat.status = 0;
}

TEST_F(PartySteps, AFollowerTurnsAlongAWallByQuartersThenStraight)
{
    // A wall at x 60 across the way to the leader at (600, 300): heading
    // 721 meets it.  The way along the wall on the leader's side is z,
    // slanted 40 away from the wall: 1024 - 1064 = 4056.  Each frame the
    // follower turns a quarter of what remains from its last heading, and
    // goes straight to it once that is 128 or less.
    CollisionMeshBuilder mesh;
    mesh.Floor(-2000, -2000, 60, 2000, 0);
    mesh.Floor(60, -2000, 2000, 2000, 0, FACE_BLOCKING);
    CollisionMesh = mesh.Build();
    PartyRecords[0].flags |= OBJ_SKIP;   // the leader stands still
    PartyRecords[0].x = Units(600), PartyRecords[0].z = Units(300);
    Place(&PartyRecords[1], 0, 0);
    PartyRecords[1].rotY = 721;
    const int16_t headings[] = {531, 389, 282, 202, 142, 97, 63, 4056, 4056};
    for (int16_t h : headings) {
        Frame();
        EXPECT_EQ(PartyRecords[1].rotY, h);
    }
    EXPECT_LT(PartyRecords[1].x, Units(60));
    EXPECT_GT(PartyRecords[1].z, Units(100)) << "it went on along the wall";
    EXPECT_EQ(ControlByte(1, CONTROL_JUMPED), 0);
}

TEST_F(PartySteps, ALeaderOnAMapObjectIsFollowedToWithin100UnitsOfTheObject)
{
    // Class 0 speed 19.  The leader at x 320 stands on an object at x 300.
    static ObjectRecord object;
    object = {};
    object.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
    object.x = Units(300);
    const struct {
        int start;
        bool onObject;
        int after;
    } cases[] = {{0, true, 19}, {190, true, 200}, {205, true, 205}, {190, false, 209}, {0, false, 19}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.onObject ? " on the object" : ""));
        ObjectRecord &leader = PartyRecords[0];
        leader.flags |= OBJ_SKIP;
        leader.x = Units(320), leader.z = 0;
        leader.stoodOn = c.onObject ? &object : nullptr;
        Place(&PartyRecords[1], c.start, 0);
        Frame();
        EXPECT_EQ(PartyRecords[1].x, Units(c.after));
    }
}

TEST_F(PartySteps, TheStatusTickWaitsWhileTheWorldIsFrozenOrTheMemberHeld)
{
    // HP above the maximum: the tick caps it.
    const struct {
        uint32_t fieldFlags, memberFlags;
        int16_t hp;
    } cases[] = {{0, 0, 100}, {FIELD_WORLD_FROZEN, 0, 150}, {0, OBJ_HELD, 150}};
    PartySize = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fieldFlags << " " << c.memberFlags);
        MemberBlockRecord(0)->combat.hp = 150;
        FieldFlags = c.fieldFlags;
        PartyRecords[0].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | c.memberFlags;
        Frame();
        EXPECT_EQ(MemberBlockRecord(0)->combat.hp, c.hp);
    }
    FieldFlags = 0;
}

TEST_F(PartySteps, AJumpOffAPushingFloorKeepsThePush)
{
    uint16_t jump = 0x40;
    memcpy((uint8_t *)MemberBlockRecord(0) + 0x1FC2, &jump, 2);
    PartySize = 1;
    // The floor's material word: x push in the low byte, whole units a frame.
    const struct {
        uint16_t material;
        int32_t vx;
    } cases[] = {{0x0003, 12288 - 48}, {0x00FD, -12288 + 48}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.material);
        CollisionFace *faces = (CollisionFace *)(uintptr_t)CollisionMesh->faces;
        faces[0].material = c.material;
        Place(&PartyRecords[0], 0, 0);
        PartyRecords[0].flags &= ~OBJ_AIRBORNE;
        PartyRecords[0].vx = PartyRecords[0].vy = 0;
        ControlByte(0, CONTROL_JUMPED) = 0;
        PadEvents[0].pressed = 0;
        Frame();   // on the floor: the push words are read
        PadEvents[0].pressed = jump;
        Frame();
        PadEvents[0].pressed = 0;
        ASSERT_TRUE(PartyRecords[0].flags & OBJ_AIRBORNE);
        EXPECT_EQ(PartyRecords[0].vx, c.vx) << "the push less its 1/256";
        int32_t x = PartyRecords[0].x;
        Frame();
        EXPECT_EQ(PartyRecords[0].x - x, c.vx) << "in the air only the kept push moves it";
    }
}

namespace {


}  // namespace

TEST_F(PartySteps, FootstepsSplashTwiceAWalkOnWetFloorsAndTheHunterLeavesATrail)
{
    // An 8-frame looping animation: over 8 frames it passes frames 4 and 0.
    static uint8_t motion[0x20] = {};
    motion[0x16] = 8;
    static uint32_t sets[1] = {(uint32_t)(uintptr_t)motion};
    AnimationSetTable = sets;
    PartySize = 1;
    const struct {
        MapHook hook;
        uint16_t flags, material;
        uint8_t cls;
        int splashes, trails;
    } cases[] = {
        {FootstepSplash, 0x200, 0, 0, 2, 0},          {FootstepSplash, 0, 0, 0, 0, 0},
        {FootstepSplash, 0x200, 5, 4, 2, 0},          {FootstepSplashAndTrail, 0x200, 5, 4, 2, 8},
        {FootstepSplashAndTrail, 0, 5, 4, 0, 8},      {FootstepSplashAndTrail, 0x200, 5, 0, 2, 0},
        {FootstepSplashAndTrail, 0x200, 0, 4, 2, 0},
    };
    MapHook saved = MapHandlerTables.hooks[HOOK_FLOOR];
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hook == FootstepSplash ? "splash" : "trail") << " flags " << c.flags
                                        << " material " << c.material << " class " << (int)c.cls);
        CollisionMeshBuilder wet;
        wet.Floor(-2000, -2000, 2000, 2000, 0, c.flags);
        CollisionMesh = wet.Build();
        ((CollisionFace *)(uintptr_t)CollisionMesh->faces)[0].material = c.material;
        MapHandlerTables.hooks[HOOK_FLOOR] = c.hook;
        MemberBlockRecord(0)->combat.classByte = c.cls;
        Place(&PartyRecords[0], 0, 0);
        PartyRecords[0].flags |= OBJ_ANIMATION_LOOPS;
        PartyRecords[0].frame = 0;
        ResetPools();
        ClearSpawnLog();
        for (int f = 0; f < 8; f++) Frame();
        EXPECT_EQ(CountSpawns(3, 254), c.splashes);
        EXPECT_EQ(CountSpawns(3, 42), c.trails);
    }
    // A landing splashes on any frame.
    CollisionMeshBuilder wet;
    wet.Floor(-2000, -2000, 2000, 2000, 0, 0x200);
    CollisionMesh = wet.Build();
    MapHandlerTables.hooks[HOOK_FLOOR] = FootstepSplash;
    Place(&PartyRecords[0], 0, 0);
    PartyRecords[0].y = Units(5);
    PartyRecords[0].flags |= OBJ_AIRBORNE;
    PartyRecords[0].frame = 1;
    ResetPools();
    ClearSpawnLog();
    for (int f = 0; f < 3 && (PartyRecords[0].flags & OBJ_AIRBORNE); f++) Frame();
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_AIRBORNE);
    EXPECT_EQ(CountSpawns(3, 254), 1);
    MapHandlerTables.hooks[HOOK_FLOOR] = saved;
    MemberBlockRecord(0)->combat.classByte = 0;
    AnimationSetTable = nullptr;
}

TEST_F(PartySteps, TrackedFacesFollowTheWayAndGiveFloorAndCeiling)
{
    // Floors A (x -200..0) and B (0..200) at 0, a blocking face C (200..400)
    // beyond B, and a bridge (layer 1, x -200..200, z -50..50) at 100.
    enum { A, B, C, BRIDGE, NONE = -1 };
    const int32_t noCeiling = (int32_t)FLOOR_NONE;
    const struct {
        uint16_t flagsB;
        uint32_t mask;
        int y, toX;
        int faces[2];
        int floor;
        int32_t ceiling;
        uint32_t collision;
    } cases[] = {
        {0, 0, 0, 100, {B, BRIDGE}, 0, Units(100), 0},                                  // over the edge to B
        {0, 0, 0, -50, {A, BRIDGE}, 0, Units(100), 0},                                  // within A
        {0, 0, 150, 100, {B, BRIDGE}, 100, noCeiling, 0},                               // above the bridge
        {0, 0, 0, 300, {B, NONE}, 0, noCeiling, FACE_BLOCKING | FACE_NONE},             // C holds it back; the bridge ends
        {0, 0, 0, -300, {NONE, NONE}, -1, noCeiling, FACE_NONE | 0x20001000u},          // off the mesh
        {0x40, 0x40, 0, 100, {BRIDGE, NONE}, -1, Units(100), FACE_NONE | 0x20001000u},  // B left out by the mask
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "to x " << c.toX << " at y " << c.y << " mask " << c.mask);
        CollisionMeshBuilder mesh;
        mesh.Floor(-200, -200, 0, 200, 0);
        mesh.Floor(0, -200, 200, 200, 0, c.flagsB);
        mesh.Floor(200, -200, 400, 200, 0, FACE_BLOCKING);
        mesh.Floor(-200, -50, 200, 50, 100, 0, 1);
        CollisionMesh = mesh.Build();
        ObjectRecord o = {};
        o.faceSlots[0] = A | (uint32_t)0 << 16;
        o.faceSlots[1] = BRIDGE | (uint32_t)0 << 16;
        o.faceSlots[2] = o.faceSlots[3] = FACE_SLOT_EMPTY;
        o.floorHeight = Units(-1);
        o.x = Units(-100), o.y = Units(c.y), o.z = 0;
        int32_t start[3] = {o.x, o.y, o.z};
        o.x = Units(c.toX);
        TrackGroundFaces(&o, start, c.mask);
        for (int k = 0; k < 2; k++) {
            if (c.faces[k] == NONE) {
                EXPECT_EQ(o.faceSlots[k], FACE_SLOT_EMPTY) << k;
            } else {
                EXPECT_EQ(o.faceSlots[k] & 0xFFFF, (uint32_t)c.faces[k]) << k;
            }
        }
        EXPECT_EQ(o.faceSlots[2], FACE_SLOT_EMPTY);
        EXPECT_EQ(o.floorHeight, Units(c.floor)) << "-1: the floor is left as it was";
        EXPECT_EQ(o.floor2Height, c.ceiling);
        EXPECT_EQ(o.collision, c.collision);
    }
}

TEST_F(PartySteps, AHuntersStepUnblocksTheFacesOfTheListItsFloorNames)
{
    // Model 0 of model list 0 in MainMem: four 16-byte faces, all blocking
    // (flag byte 13 = 0x08), and face lists 0-2; list 2 holds faces 1 and 3.
    uint8_t *p = MainMem + 0x30000;
    memset(p, 0, 0x400);
    ModelHeader *model = (ModelHeader *)p;
    model->faceKinds[0] = 4;
    model->listLength = 3;
    model->faces = (uint32_t)(uintptr_t)(p + 0x100);
    model->list = (uint32_t)(uintptr_t)(p + 0x200);
    uint32_t *lists = (uint32_t *)(p + 0x200);
    int16_t *list2 = (int16_t *)(p + 0x300);
    list2[0] = 1, list2[1] = 3, list2[2] = -1;
    lists[0] = lists[1] = (uint32_t)(uintptr_t)(p + 0x310);
    *(int16_t *)(p + 0x310) = -1;
    lists[2] = (uint32_t)(uintptr_t)list2;
    uint16_t savedLists = MapModelLists[0];
    uint32_t savedTable = MapModelTable[0];
    MapModelLists[0] = 1 << 8;
    MapModelTable[0] = (uint32_t)(uintptr_t)model;
    const struct {
        uint8_t cls;
        uint16_t material;
        uint8_t flagBytes[4];   // byte 13 of faces 0-3 afterwards
    } cases[] = {
        {4, 2, {0x08, 0x00, 0x08, 0x00}},   // the hunter on a floor naming list 2
        {4, 0, {0x08, 0x08, 0x08, 0x08}},   // a floor naming none
        {0, 2, {0x08, 0x08, 0x08, 0x08}},   // not a hunter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << (int)c.cls << " material " << c.material);
        for (int f = 0; f < 4; f++) p[0x100 + 16 * f + 13] = 0x08;
        ((CollisionFace *)(uintptr_t)CollisionMesh->faces)[0].material = c.material;
        MemberBlockRecord(0)->combat.classByte = c.cls;
        Place(&PartyRecords[0], 0, 0);
        FootstepSplashAndTrail(nullptr, nullptr, &PartyRecords[0], nullptr);
        for (int f = 0; f < 4; f++) EXPECT_EQ(p[0x100 + 16 * f + 13], c.flagBytes[f]) << f;
    }
    MapModelLists[0] = savedLists;
    MapModelTable[0] = savedTable;
    MemberBlockRecord(0)->combat.classByte = 0;
}

// Members sent off the map (hold word 1, as a map change marks them) go
// into the leaving state in their update; once every member is gone the
// status pass leaves field play, keeping the exit code already set; with
// one member still in play it does not.
TEST_F(PartySteps, FieldPlayIsLeftOnceEveryMemberIsGone)
{
    for (int leaving : {1, 2}) {
        SCOPED_TRACE(leaving);
        SetUp();
        FieldExitCode = EXIT_CHANGE_MAP;
        for (int i = 0; i < leaving; i++) PartyRecords[i].busy = 1;
        Frame();
        EXPECT_EQ(FieldFlags & FIELD_LEAVE, 0u) << "the status pass ran before the members left";
        Frame();
        EXPECT_EQ(PartyGone, leaving);
        EXPECT_EQ(FieldFlags & FIELD_LEAVE, leaving == 2 ? FIELD_LEAVE : 0u);
        EXPECT_EQ(FieldExitCode, EXIT_CHANGE_MAP);
    }
}
