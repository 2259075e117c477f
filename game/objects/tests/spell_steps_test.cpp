// The spell steps worked out by hand: the held-button upkeep, the spell
// record's frame on a test row (target choice, following, the last frame's
// hand-over, wrapper and end), the converging spark's start and a cue list
// played group after group.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "field/field.h"
#include "field/sound_cues.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"
#include "party/combat.h"
#include "base/object_trace.h"
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;
const int SPELL = 200;   // the test row's live pool-1 type

class SpellSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    ObjectRecord *caster;
};

}  // namespace

// --- The held-button upkeep ------------------------------------------------------------------

// A party-side caster of member 0 (pad 0, action button Circle): it
// finishes when the buttons are let go, pays its MP at the multiples of
// the period and finishes when the MP runs short; an enemy's caster
// finishes at its frame limit; any caster whose owner cannot act.
TEST_F(SpellSteps, ChannelUpkeepFinishesOnReleaseMpFrameLimitOrADisabledOwner)
{
    struct Case {
        const char *what;
        bool enemy;
        uint16_t held;
        int mp, cost, period;
        uint32_t counter;
        int16_t state;
        uint32_t ownerStatus;
        bool finishing;
        int mpAfter;
    } cases[] = {
        {"held, nothing to pay", false, 0x2000, 3, 0, 10, 10, 0, 0, false, 3},
        {"let go", false, 0x0000, 3, 0, 10, 10, 0, 0, true, 3},
        {"another button", false, 0x4000, 3, 0, 10, 10, 0, 0, true, 3},
        {"pays at 10", false, 0x2000, 3, 2, 10, 10, 0, 0, false, 1},
        {"short at 20", false, 0x2000, 1, 2, 10, 20, 0, 0, true, 0},
        {"between periods", false, 0x2000, 1, 2, 10, 15, 0, 0, false, 1},
        {"status 0x8", false, 0x2000, 3, 0, 10, 10, 0, 0x8, true, 3},
        {"enemy below its limit", true, 0, 0, 0, 0, 0, 5, 0, false, 0},
        {"enemy at its limit", true, 0, 0, 0, 0, 0, 6, 0, true, 0},
        {"enemy unable to act", true, 0, 0, 0, 0, 0, 0, 0x8, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *owner = c.enemy ? KitPlaceEnemy(0, 0, 100, 0, 0, 100) : caster;
        GetCombatRecord(owner)->status = c.ownerStatus;
        MemberControls[0].padNumber = 0;
        PadEvents[0].held = c.held;
        MemberBlockRecord(0)->actionButtons = 0x2000;
        MemberBlockRecord(0)->combat.mp = (int16_t)c.mp;
        FieldFrameCounter = c.counter;
        ObjectRecord record = *owner;
        record.owner = owner;
        record.state = c.state;
        record.flags = OBJ_ACTIVE | (c.enemy ? 0 : OBJ_PARTY_SIDE);
        ChannelUpkeep(&record, c.cost, c.period, 6);
        EXPECT_EQ(IsFinishing(&record), c.finishing);
        if (!c.enemy) {
            EXPECT_EQ(MemberBlockRecord(0)->combat.mp, c.mpAfter);
        }
    }
}

// --- The spell record's frame ----------------------------------------------------------------

namespace {

int32_t Wrapped;
void KeepWrapped(ObjectRecord *, int32_t wrapped) { Wrapped = wrapped; }

// Ends in frame 30 with HealTarget on its target, which it follows; asks
// for an ambient colour at set-up and holds its owner.
const SpellSound TestSounds[] = {{0, 12, 1024, 0}, {29, 13, 2048, 3000}, {-1, 0, 0, 0}};
const SpellRow TestRow = {30, 0, WRAP_HEAL_TARGET, HOLD_OWNER, FOLLOW_TARGET, 0, 2, {64, 32, 16},
                          TestSounds, nullptr, nullptr, KeepWrapped};
const SpellRow ReviveRow = {30, 1, WRAP_REVIVE, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, nullptr, nullptr, nullptr,
                            KeepWrapped};
void TestSpell(ObjectRecord *record) { RunSpellRecord(record, TestRow); }
void ReviveSpell(ObjectRecord *record) { RunSpellRecord(record, ReviveRow); }

}  // namespace

// In frame 0 the record chooses the ally in the owner's reach (m1, 60
// units ahead), or the owner itself with none in reach; held bit on the
// owner, the ambient request; in frame 29 the second sound; in frame 30 the
// owner gets the entry and table back, HealTarget runs on (owner, target)
// and the record ends with the ambient request's mode 0 and the owner let
// go.  A target protected after the choice: wrapper 1 and no status line.
TEST_F(SpellSteps, TheSpellRecordChoosesFollowsAndEndsThroughItsWrapper)
{
    struct Case {
        const char *what;
        int allyZ;
        bool protect;
        const char *target;
        int32_t wrapped;
    } cases[] = {
        {"an ally in reach", 60, false, "m1", 0},
        {"none in reach: the owner", 400, false, "m0", 0},
        {"protected after the choice", 60, true, "m1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *ally = KitPlaceMember(1, 0, 100, 10, 0, 0, c.allyZ, 0);
        MemberCombatRecord(1)->hp = 50;
        KitSetLiveRoutine(1, SPELL, TestSpell);
        ASSERT_EQ(StartSpellRecord(caster, SPELL, 3, 9, 0, -1), 1);
        caster->itemTable = caster->itemEntry = 0;
        ObjectRecord *spell = &Pool1Records[0];
        Wrapped = -1;
        KitRunFrames(1);
        ObjectRecord *target = std::string(c.target) == "m1" ? ally : caster;
        EXPECT_EQ(spell->stoodOn, target);
        EXPECT_EQ(spell->z, target->z) << "following";
        EXPECT_EQ(caster->flags & OBJ_HELD, OBJ_HELD);
        ally->z += 10 * U;
        if (c.protect) ally->flags |= OBJ_PROTECTED;
        KitRunFrames(29);
        EXPECT_EQ(spell->z, target->z);
        EXPECT_EQ(spell->work22, 30);
        EXPECT_TRUE(KitTrace({"status"}).empty());
        KitRunFrames(1);
        EXPECT_EQ(caster->itemTable, 3);
        EXPECT_EQ(caster->itemEntry, 9);
        EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
        EXPECT_EQ(Wrapped, c.wrapped);
        std::vector<std::string> wanted = {
            "0 ambient 64 32 16 mode 2",
            "0 sound 12 pitch 1024 volume 4096 4096",
            "29 sound 13 pitch 2048 volume 3000 3000",
        };
        if (!c.protect) wanted.push_back(std::string("30 status 43 ") + c.target + " by m0 result 0");
        wanted.push_back("30 ambient 64 32 16 mode 0");
        wanted.push_back("30 free p1:0");
        EXPECT_EQ(KitFirstDifference(wanted, KitTrace({"sound", "ambient", "status", "free"})), "");
    }
}

// A spell record without an owner chooses no target and follows the null
// record to the world's origin; its last frame writes into the null record
// and its wrapper refuses.
TEST_F(SpellSteps, ASpellRecordWithoutAnOwnerFollowsTheNullRecord)
{
    KitSetLiveRoutine(1, SPELL, TestSpell);
    ObjectRecord host = *caster;
    host.x = 500 * U;
    host.owner = nullptr;
    ObjectRecord *spell = KitSpawn(1, &host, SPELL);
    ASSERT_TRUE(spell);
    Wrapped = -1;
    KitRunFrames(1);
    EXPECT_EQ(spell->stoodOn, nullptr);
    EXPECT_EQ(spell->x, 0);
    KitRunFrames(30);
    EXPECT_EQ(Wrapped, 1);
    EXPECT_TRUE(KitTrace({"status"}).empty());
    EXPECT_EQ(KitTrace({"free"}), std::vector<std::string>{"30 free p1:0"});
    ResetNullObjectRecord();
}

// Mode 1 (the revive spell) makes the dead findable: a dead ally in reach
// is chosen and carries dead and protected (0x40002000) after the choice;
// ReviveTarget brings it back in the last frame.
TEST_F(SpellSteps, ModeOneChoosesADeadAllyAndMarksItAgain)
{
    ObjectRecord *ally = KitPlaceMember(1, 0, 100, 10, 0, 0, 60, 0, OBJ_KNOCKED_OUT);
    MemberCombatRecord(1)->hp = 0;
    KitSetLiveRoutine(1, SPELL, ReviveSpell);
    ASSERT_EQ(StartSpellRecord(caster, SPELL, 3, 9, 0, -1), 1);
    Wrapped = -1;
    KitRunFrames(1);
    EXPECT_EQ(Pool1Records[0].stoodOn, ally);
    EXPECT_EQ(ally->flags & 0x40002000u, 0x40002000u);
    KitRunFrames(30);
    EXPECT_EQ(Wrapped, 0);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"30 status 46 m1 by m0 result 0"});
    EXPECT_EQ(ally->flags & OBJ_KNOCKED_OUT, 0u);
}

// --- The converging spark's start and a cue list ----------------------------------------------

// Seed 1: heading 1024 + 41 % 1024, pitch 18467 % 4096; the spawner keeps
// what it wrote.  From radius 500, shrinking by a quarter a frame, the
// spark ends in its 13th call (14 is below 16); with angle step 0 it comes
// straight in, its heading unchanged.
TEST_F(SpellSteps, TheConvergingSparkStartsOnItsAnchorAndComesIn)
{
    ObjectRecord host = *caster;
    ObjectRecord *anchor = KitPlaceMember(1, 0, 100, 10, 100, 0, 0, 0);
    SpawnConvergingSpark(&host, anchor, 3, 4);
    EXPECT_EQ(host.rotY, 1065);
    EXPECT_EQ(host.rotZ, 2083);
    EXPECT_EQ(host.link, anchor);
    EXPECT_EQ(host.busy, 200);
    EXPECT_EQ(host.animationSet, 63);
    EXPECT_EQ(host.work72, 80 * U);
    EXPECT_EQ(KitTrace({"spawn"}), std::vector<std::string>{"0 spawn p2:0 type 112 parent " +
                                                            std::string(NameOf(&host).text) + " row 4 column 3"});
    ObjectRecord *spark = &Pool2Records[0];
    spark->busy = 500;
    int32_t lastDx = 1 << 30;
    for (int call = 1; call <= 12; call++) {
        KitRunFrames(1);
        EXPECT_EQ(spark->rotY, 1065) << call;
        int32_t dx = spark->x - anchor->x;
        EXPECT_LT(abs(dx), abs(lastDx)) << call;
        lastDx = dx;
    }
    EXPECT_EQ(spark->busy, 18);
    KitRunFrames(1);
    EXPECT_EQ(KitTrace({"free"}), std::vector<std::string>{"12 free p2:0"});
}

namespace {

void QueueCueListEight(ObjectRecord *record)
{
    QueueSoundCue(SpellCueList(8), &record->x);
    record->flags = 0;
}

}  // namespace

// Queued in frame 3: each group plays when its countdown runs out, the
// first in the next frame, then after its delay, the last (delay 0) ending
// the list.
TEST_F(SpellSteps, CueListEightPlaysGroupAfterGroup)
{
    KitRunFrames(3);
    KitSetLiveRoutine(1, SPELL, QueueCueListEight);
    ObjectRecord host = *caster;
    ASSERT_TRUE(KitSpawn(1, &host, SPELL));
    KitRunFrames(120);
    std::vector<std::string> wanted = {
        "4 cue 26 pitch 512 volume 4608",   "5 cue 16 pitch 809 volume 4608",
        "35 cue 45 pitch 1024 volume 4608", "36 cue 19 pitch 1024 volume 4608",
        "46 cue 21 pitch 1024 volume 4608", "47 cue 35 pitch 682 volume 4608",
        "87 cue 35 pitch 1619 volume 4608", "107 cue 35 pitch 1874 volume 4608",
    };
    EXPECT_EQ(KitFirstDifference(wanted, KitTrace({"cue"})), "");
    EXPECT_EQ(SpellCueList(0), nullptr);
    EXPECT_EQ(SpellCueList(9), nullptr);
}

// --- The notation ----------------------------------------------------------------------------

// Angles turn the shorter way round by the difference's 1/2^k; steering
// settles at 7 times its step a frame; the collision word tells blocked
// (0x8802) and clear ((>> 8) AND 0xA0, or none of 0x802) apart.
TEST_F(SpellSteps, TurnsSteeringAndTheCollisionWord)
{
    struct Turn {
        int32_t angle, target, shift, turned;
    } turns[] = {
        {0, 1000, 1, 500}, {0, 3000, 1, -548}, {4000, 100, 1, 4098}, {2048, 0, 2, 1536}, {100, 100, 3, 100},
    };
    for (const Turn &t : turns) {
        EXPECT_EQ(TurnToward(t.angle, t.target, t.shift), t.turned) << t.angle << " to " << t.target;
    }
    ObjectRecord record = {};
    for (int i = 0; i < 200; i++) SteerToward(&record, 1024, 0, 4);
    EXPECT_EQ(record.vx, 7 * 4 * U);
    EXPECT_EQ(record.vy, 0);
    EXPECT_EQ(record.vz, 0);
    struct Word {
        uint32_t collision;
        bool blocked, clear;
    } words[] = {
        {0, false, true}, {0x800, true, false}, {0x2, true, false}, {0x8000, true, true},
        {0x2800, true, true}, {0x1000, false, true}, {0x4802, true, false},
    };
    for (const Word &w : words) {
        record.collision = w.collision;
        EXPECT_EQ(Blocked(&record), w.blocked) << w.collision;
        EXPECT_EQ(Clear(&record), w.clear) << w.collision;
    }
}

// The revive wrapper refuses an inactive, pinned, hit, busy or hit-timed
// target without calling ReviveTarget; a dead and protected one passes.
TEST_F(SpellSteps, TheReviveWrapperRefusesWithoutCallingTheRoutine)
{
    struct Case {
        const char *what;
        uint32_t clear, set;
        int16_t busy, hitTimer;
        int32_t result;
    } cases[] = {
        {"inactive", OBJ_ACTIVE, 0, 0, 0, 1},      {"pinned", 0, OBJ_PINNED, 0, 0, 1},
        {"hit this frame", 0, OBJ_HIT, 0, 0, 1},   {"busy", 0, 0, 3, 0, 1},
        {"in its hit timer", 0, 0, 0, 5, 1},       {"dead and protected", 0, 0x40002000, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *ally = KitPlaceMember(1, 0, 100, 10, 0, 0, 60, 0);
        MemberCombatRecord(1)->hp = 0;
        ally->flags = (ally->flags & ~c.clear) | c.set;
        ally->busy = c.busy;
        ally->hitTimer = c.hitTimer;
        EXPECT_EQ(ReviveWrapper(caster, ally, 0), c.result);
        EXPECT_EQ(KitTrace({"status"}).size(), c.result ? 0u : 1u);
    }
}

// A spell record marked dead loses its active bit at the start of its
// frame, runs the rest of its step (its frame counter still counts) and is
// freed by that same update, without its last frame's wrapper; as any
// lasting effect that ends, it lets its owner go and gives the ambient
// colour back.
TEST_F(SpellSteps, ASpellRecordMarkedDeadEndsAfterTheRestOfItsStep)
{
    KitSetLiveRoutine(1, SPELL, TestSpell);
    ASSERT_EQ(StartSpellRecord(caster, SPELL, 3, 9, 0, -1), 1);
    ObjectRecord *spell = &Pool1Records[0];
    Wrapped = -1;
    KitRunFrames(5);
    spell->flags |= OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(spell->work22, 6);
    EXPECT_EQ(Wrapped, -1);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    EXPECT_EQ(KitTrace({"ambient", "free"}),
              (std::vector<std::string>{"0 ambient 64 32 16 mode 2", "5 ambient 64 32 16 mode 0", "5 free p1:0"}));
}
