// The shared object helpers on the kit's world.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "flash_trace.h"
#include "field/camera.h"
#include "base/combat_record.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include <string.h>

namespace {

// The base fixture for the tests of the shared helpers, which are mostly called directly on
// records placed by hand and then checked field by field. The reset before each test matters
// because the party, the pools and the trace are global and would otherwise carry over. Flash
// builds on this fixture and runs whole frames instead, so that one helper can play out its
// sequence from start to end.
class Helpers : public ::testing::Test {
protected:
    void SetUp() override { KitReset(); }
};

}  // namespace

// The change is signed and wider than the byte it is added to, so the sum has to be clamped before
// it is stored: 250 + 10 gives 260 and is kept at 255, 5 - 30 gives -25 and is kept at 0. The
// green change of 0 shows that each channel takes its own delta.
TEST_F(Helpers, ColourChangesClampAt0And255)
{
    struct Case {
        uint8_t start;
        int16_t delta;
        uint8_t result;
    } cases[] = {{250, 10, 255}, {5, -30, 0}, {100, 20, 120}, {255, -255, 0}, {0, 300, 255}};
    for (const Case &c : cases) {
        ObjectRecord r = {};
        r.red = r.green = r.blue = c.start;
        AddObjectColour(&r, c.delta, 0, c.delta);
        EXPECT_EQ(r.red, c.result) << (int)c.start << " + " << c.delta;
        EXPECT_EQ(r.green, c.start);
        EXPECT_EQ(r.blue, c.result);
    }
}

// The freeze returns 0 as long as some member is too busy to be frozen and 1 once the whole party
// is, so it can be called again until it succeeds. A call that returns 0 has still frozen the
// members that were ready.
TEST_F(Helpers, TheCutsceneFreezeWaitsForABusyMember)
{
    for (int i = 0; i < 3; i++) KitPlaceMember(i, 0, 50, 10, i * 100, 0, 0, 0, OBJ_GUARD | OBJ_HIT | OBJ_MENU_OR_HELD);
    ObjectRecord *airborne = &PartyRecords[1];
    airborne->flags |= OBJ_AIRBORNE;
    PartyRecords[2].flags |= OBJ_KNOCKED_OUT;
    PartyRecords[0].animation = 7, PartyRecords[0].frame = 3, PartyRecords[0].hitTimer = 9;
    PartyRecords[0].spawnParam1 = 4, PartyRecords[0].renderBits = RENDER_FLAT;
    EXPECT_EQ(FreezeIdlePartyForCutscene(), 0);
    const ObjectRecord &idle = PartyRecords[0];
    // The whole flag word is compared, so a guard, hit or menu bit left over from the placement
    // would fail here.
    EXPECT_EQ(idle.flags, OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_FROZEN | OBJ_ANIMATION_LOOPS);
    EXPECT_EQ(idle.animation, 0);
    EXPECT_EQ(idle.frame, 0);
    EXPECT_EQ(idle.hitTimer, 0);
    EXPECT_EQ(idle.spawnParam1, 0);
    EXPECT_EQ(idle.red, 255);
    EXPECT_EQ(idle.renderBits, 0);
    EXPECT_FALSE(airborne->flags & OBJ_FROZEN) << "busy: left as it is";
    EXPECT_TRUE(PartyRecords[2].flags & OBJ_FROZEN) << "dead: frozen only";
    EXPECT_TRUE(PartyRecords[2].flags & OBJ_GUARD);
    EXPECT_EQ(PartyRecords[3].flags, OBJ_FROZEN) << "the absent fourth record too";
    // Landing is the only change between the two calls, so the airborne bit alone was what held
    // the first one back.
    airborne->flags &= ~OBJ_AIRBORNE;
    EXPECT_EQ(FreezeIdlePartyForCutscene(), 1);
    EXPECT_TRUE(airborne->flags & OBJ_FROZEN);
    UnfreezeParty();
    for (const ObjectRecord &m : PartyRecords) EXPECT_FALSE(m.flags & OBJ_FROZEN);
}

// A pinned record keeps its frozen bit. Types 23 and 28 are also marked dead, but only in pool 1:
// type 23 in pool 2 and type 28 in pool 3 are merely unfrozen. The two rules are independent, so
// the pinned type 28 is marked dead and stays frozen.
TEST_F(Helpers, ReleasingTheFreezeSparesPinnedRecordsAndKillsTypes23And28)
{
    struct Case {
        int pool, type;
        uint32_t flags, after;
    } cases[] = {
        {1, 5, OBJ_ACTIVE | OBJ_FROZEN, OBJ_ACTIVE},
        {1, 6, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED},
        {1, 23, OBJ_ACTIVE, OBJ_ACTIVE | OBJ_KNOCKED_OUT},
        {1, 28, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED | OBJ_KNOCKED_OUT},
        {2, 23, OBJ_ACTIVE | OBJ_FROZEN, OBJ_ACTIVE},
        {2, 7, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED, OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED},
        {3, 28, OBJ_ACTIVE | OBJ_FROZEN, OBJ_ACTIVE},
    };
    ObjectRecord host = {};
    ObjectRecord *records[sizeof cases / sizeof cases[0]];
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        records[i] = KitSpawn(cases[i].pool, &host, cases[i].type);
        ASSERT_TRUE(records[i]);
        // The flags are overwritten after the spawn, so that the exact comparison below depends on
        // the table and not on the bits a spawn sets.
        records[i]->flags = cases[i].flags;
    }
    KitPlaceMember(0, 0, 50, 10, 0, 0, 0, 0);
    // Record 3 holds no placed member, yet its flat bit must go and its other render bit must
    // stay: the release walks all four party records, present or not.
    PartyRecords[3].renderBits = RENDER_FLAT | RENDER_NEW;
    ReleaseObjectFreeze();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        EXPECT_EQ(records[i]->flags, cases[i].after) << "pool " << cases[i].pool << " type " << cases[i].type;
    }
    for (const ObjectRecord &m : PartyRecords) {
        EXPECT_EQ(m.red, 255);
        EXPECT_EQ(m.blue, 255);
    }
    EXPECT_EQ(PartyRecords[3].renderBits, RENDER_NEW);
}

// --- The flash with effects -------------------------------------------------------------------------

void FlashHost(ObjectRecord *r) { FlashAndEffectSequence(r); }

// Sets up a full party, three enemies and a spawning record for the flash. The pool-3 effects get
// a handler that does nothing, so they never end and their fields can still be read after the run.
class Flash : public Helpers {
protected:
    void SetUp() override
    {
        Helpers::SetUp();
        for (int i = 0; i < 4; i++) KitPlaceMember(i, i, 50, 10, i * 40, 0, 0, 0);
        for (int i = 0; i < 3; i++) KitPlaceEnemy(i, 0, 30, 300, 0, i * 40);
        KitSetLiveRoutine(1, 200, FlashHost);
        KitSetLiveRoutine(3, 208, NullObjectHandler);   // the effects stay
        ListenerPointer = &PartyRecords[0].x;   // a cut-scene's view
        // A copy, so the spawn parameter set next does not touch member 0. It is taken after the
        // placements in order to carry a real position and side.
        host = PartyRecords[0];
        host.work92 = 16;   // spawns type 208
    }
    ObjectRecord host;
};

// The 99 calls fall in frames 0 to 98, and the hundredth frame shows that nothing follows the end.
// The phase goes from 0 to 1 in frame 29 and to 2 in frame 48. What the sequence froze or
// redirected must be restored by its end.
TEST_F(Flash, Runs99CallsWithItsSoundsSpawnsAndTints)
{
    ObjectRecord *flash = KitSpawn(1, &host, 200);
    ASSERT_TRUE(flash);
    KitWatch("phase", &flash->work20, 2);
    KitRunFrames(100);
    std::vector<std::string> phases = {"29 watch phase 1", "48 watch phase 2"};
    EXPECT_EQ(KitTrace({"watch"}), phases);
    ExpectTheFlashTrace();
    EXPECT_EQ(flash->flags, OBJ_PARTY_SIDE | OBJ_POOL) << "its own frozen bit cleared, then ended";
    EXPECT_EQ(ListenerPointer, ViewCentre) << "view pointers back to their defaults";
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_FALSE(PartyRecords[2].flags & OBJ_FROZEN);
    // No effect is freed, so slots fill in spawn order and the index tells how late a child came:
    // 0 is the first and 96 the last of 97. Each one keeps the phase that was current when it was
    // spawned.
    EXPECT_EQ(Pool3Records[96].work20, 2) << "the children read the phase";
    EXPECT_EQ(Pool3Records[20].work20, 1);
    EXPECT_EQ(Pool3Records[0].work20, 0);
}

// With eight slots left, the first eight spawns succeed and the rest are dropped, while the sounds
// and the end in frame 98 stay as they are. The sequence must therefore not depend on a spawn
// giving it a record.
TEST_F(Flash, SpawnsIntoAFullPoolAreSkipped)
{
    for (int i = 0; i < POOL3_CAPACITY - 8; i++) ASSERT_TRUE(KitSpawn(3, &host, 208));
    KitSpawn(1, &host, 200);
    KitRunFrames(100);
    std::vector<std::string> spawns = KitTrace({"spawn"});
    int taken = 0, full = 0;
    for (const std::string &line : spawns) {
        // The records that fill the pool are also traced in frame 0, so lines of that frame are
        // left out. This drops the flash's own first spawn too, which is why 7 and not 8 are
        // expected.
        taken += line.find("spawn p3:") != std::string::npos && line.rfind("0 ", 0) != 0;
        full += line.find("spawn p3 full") != std::string::npos;
    }
    EXPECT_EQ(taken, 7) << "the eight free slots, the first taken in frame 0";
    EXPECT_EQ(full, 97 - 8);
    EXPECT_EQ(KitTrace({"sound"}).size(), 4u);
    EXPECT_EQ(KitTrace({"free"}), std::vector<std::string>{"98 free p1:0"});
}

// --- Area damage, the CD fade, the view shake ------------------------------------------------------

TEST_F(Helpers, AreaDamageSkipsBusyAndRecentlyHitMembers)
{
    InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
    // All at 30 units from (0, 60, 0) once the 60 units down are taken.
    KitPlaceMember(0, 0, 100, 0, 30, 0, 0, 0);
    KitPlaceMember(1, 0, 100, 0, 0, 0, 30, 0)->hitTimer = 5;
    KitPlaceMember(2, 0, 100, 0, -30, 0, 0, 0)->busy = 1;
    KitPlaceMember(3, 0, 100, 0, 0, 0, -31, 0);
    // The centre is in fixed point with 12 fraction bits, while the radius of 31 is in whole
    // units. Member 0, at 30, goes from 100 to 90 and gets a hit timer of 60. Member 3, at exactly
    // 31, is spared because the limit is exclusive.
    DamagePartyInRadius(0, 60 << 12, 0, 31, 10, 2);
    EXPECT_EQ(MemberCombatRecord(0)->hp, 90);
    EXPECT_EQ(PartyRecords[0].hitTimer, 60);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_HIT);
    EXPECT_EQ(MemberCombatRecord(1)->hp, 100);
    EXPECT_EQ(PartyRecords[1].hitTimer, 5);
    EXPECT_EQ(MemberCombatRecord(2)->hp, 100);
    EXPECT_EQ(MemberCombatRecord(3)->hp, 100) << "31 units is not below 31";
    EXPECT_EQ(Pool1Records[0].type, 80) << "the damage mark";
    EXPECT_EQ(Pool1FreeSlots[0], 1);
}

// Each step takes 300 from both sides and stops at 0: 500 becomes 200, and 200 becomes 0 instead
// of -100. The second step brings the other side to 0 in the same way.
TEST_F(Helpers, TheCdFadeStopsAt0)
{
    FadeAttributes.cdVolume[0] = 500;
    FadeAttributes.cdVolume[1] = 200;
    FadeCdVolumeStep();
    EXPECT_EQ(FadeAttributes.mask, 192u);
    EXPECT_EQ(FadeAttributes.cdVolume[0], 200);
    EXPECT_EQ(FadeAttributes.cdVolume[1], 0);
    FadeCdVolumeStep();
    EXPECT_EQ(FadeAttributes.cdVolume[0], 0);
}

// The reach is 1500 units, exclusive, on either side of the listener. An offset of 999 means that
// the axis keeps its value, so 999, 7, 999 changes only the middle one. Out of reach the call
// returns 0 and writes nothing.
TEST_F(Helpers, TheViewShakesOnlyNearTheListener)
{
    int32_t listener[3] = {0, 0, 0};
    ListenerPointer = listener;
    CameraShake[0] = 1, CameraShake[1] = 2, CameraShake[2] = 3;
    // The shake values carry over from case to case. The third case would find the 7 left by the
    // second in any event, so its return value is what shows that the reach extends backwards.
    struct Case {
        int z;
        int32_t result;
        int32_t shake[3];
    } cases[] = {{1500, 0, {1, 2, 3}}, {1499, 1, {1, 7, 3}}, {-1499, 1, {1, 7, 3}}};
    for (const Case &c : cases) {
        ObjectRecord r = {};
        r.z = c.z << 12;
        EXPECT_EQ(SetViewOffsetNearListener(&r, 999, 7, 999), c.result) << c.z;
        EXPECT_EQ(CameraShake[0], c.shake[0]);
        EXPECT_EQ(CameraShake[1], c.shake[1]);
        EXPECT_EQ(CameraShake[2], c.shake[2]);
    }
    ObjectRecord r = {};
    EXPECT_EQ(SetViewOffsetNearListener(&r, -4, 999, 5), 1);
    EXPECT_EQ(CameraShake[0], -4);
    EXPECT_EQ(CameraShake[1], 7);
    EXPECT_EQ(CameraShake[2], 5);
}

// --- Hit checks -------------------------------------------------------------------------------------

TEST_F(Helpers, HitPreCheckRefusesInactiveDeadPinnedProtectedAndBusy)
{
    // A result of 1 refuses the hit and 0 lets it go on. An inactive hittable attacker is refused
    // and also has its table byte raised from 3 to 7, whereas a refusal caused by the target
    // leaves the byte alone. A frozen target can still be hit.
    struct Case {
        const char *what;
        uint32_t attacker, target;
        int16_t busy;
        int32_t result;
        uint8_t table;   // the attacker's table byte afterwards (from 3)
    } cases[] = {
        {"both active", OBJ_ACTIVE, OBJ_ACTIVE, 0, 0, 3},
        {"inactive attacker from the grid", OBJ_HITTABLE, OBJ_ACTIVE, 0, 1, 7},
        {"grid attacker with 0x800", OBJ_ACTIVE | OBJ_HITTABLE | 0x800, OBJ_ACTIVE, 0, 0, 3},
        {"target inactive", OBJ_ACTIVE, 0, 0, 1, 3},
        {"target dead", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_KNOCKED_OUT, 0, 1, 3},
        {"target pinned", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_PINNED, 0, 1, 3},
        {"target protected", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_PROTECTED, 0, 1, 3},
        {"target busy", OBJ_ACTIVE, OBJ_ACTIVE, 1, 1, 3},
        {"target frozen", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_FROZEN, 0, 0, 3},
    };
    for (const Case &c : cases) {
        ObjectRecord attacker = {}, target = {};
        attacker.flags = c.attacker;
        attacker.itemTable = 3;
        target.flags = c.target;
        target.busy = c.busy;
        EXPECT_EQ(HitPreCheck(&attacker, &target), c.result) << c.what;
        EXPECT_EQ(attacker.itemTable, c.table) << c.what;
    }
}

// With 4096 units to a turn, the angle from the heading to the source is minus the heading,
// wrapped. It blocks from 1 to 999 and from 3097 to 4095, but not at 0: heading -999 gives 999 and
// blocks, -1000 gives 1000 and does not, and 1 wraps to 4095 and blocks. Classes 0 and 6 can
// block, and class byte 8 counts as 0 because only its low three bits are used.
TEST_F(Helpers, AGuardingFighterOrDwarfBlocksFromTheFrontButNotStraightAhead)
{
    // The source lies straight along +z (angle 0): the heading sets c.
    struct Case {
        int classByte;
        uint32_t flags;
        int16_t heading;
        int32_t blocked;
    } cases[] = {
        {0, OBJ_GUARD, 0, 0},      {0, OBJ_GUARD, -999, 1},  {0, OBJ_GUARD, -1000, 0},
        {0, OBJ_GUARD, -3096, 0},  {0, OBJ_GUARD, -3097, 1}, {6, OBJ_GUARD, -1, 1},
        {6, OBJ_GUARD, 1, 1},      {1, OBJ_GUARD, -1, 0},    {0, 0, -1, 0},
        {8, OBJ_GUARD, -1, 1},     // the class is the low three bits
    };
    for (const Case &c : cases) {
        KitReset();
        ObjectRecord *m = KitPlaceMember(2, c.classByte, 50, 0, 0, 0, 0, c.heading, c.flags);
        EXPECT_EQ(IsFrontalBlock(m, 0, 0, 100 << 12), c.blocked) << c.classByte << " " << c.heading;
    }
    ObjectRecord enemy = {};
    enemy.flags = OBJ_ACTIVE | OBJ_GUARD;
    EXPECT_EQ(IsFrontalBlock(&enemy, 0, 0, 100 << 12), 0) << "not on the party side";
}
