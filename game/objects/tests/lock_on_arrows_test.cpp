// The lock-on arrows on the kit (seed 1): the caster in pool-1 slot 0, its
// twelve arrows in pool-2 slots 0-11 in spawn order, the finisher after
// them.  Kinds are the enemies' resistance words.
#include "pursuit_fixture.h"
#include "base/objects.h"
#include "field/field.h"
#include "objects/lock_on_arrows.h"
#include "objects/spell_steps.h"
#include "party/status.h"
#include <math.h>

namespace {

const int U = 4096;
const int STAYS = 200;   // a live pool type that only stays
const int FINISHER = 136;

void Stays(ObjectRecord *) {}

class LockOnArrows : public PursuitStage {
protected:
    ObjectRecord &Caster() { return Pool1Records[0]; }
    ObjectRecord &Arrow(int k) { return Pool2Records[k - 1]; }   // k = 1 to 12
    // The finisher takes the first free pool-2 slot: the one after the
    // arrows, or an arrow's once that one has ended.
    ObjectRecord &Finisher()
    {
        for (int i = 0; i <= 12; i++) {
            ObjectRecord &r = Pool2Records[i];
            if ((r.flags & OBJ_ACTIVE) && r.type == FINISHER) return r;
        }
        return Pool2Records[12];
    }
    // What the party's own frame (not run on the kit) does for m0 as a
    // target: its hit timer counted down, its hit flag cleared.
    void PartyFrame()
    {
        caster->hitTimer = 0;
        caster->flags &= ~OBJ_HIT;
    }
    // The frame the caster locked on (flag 0x2), or -1 within n frames.
    int RunToLock(int n)
    {
        for (int f = 0; f < n; f++) {
            KitRunFrames(1);
            if (Caster().flags & 0x2) return KitFrame() - 1;
        }
        return -1;
    }
};

// A direction button newly pressed every other frame.
uint32_t Killed(ObjectRecord *caster, ObjectRecord *target, int)
{
    KitNote("killed 47 %s by %s", target == &EnemyRecords[0] ? "e0" : "?", caster == &PartyRecords[0] ? "m0" : "?");
    return 0;
}

uint16_t Tapping(int frame) { return frame % 2 ? 0 : 0x10; }

}  // namespace

// More than 108 pool-2 slots in use: the caster ends at once, nothing
// spawned; 108 leave room for the thirteen.
TEST_F(LockOnArrows, WithMoreThanOneHundredAndEightSlotsInUseNothingStarts)
{
    for (int inUse : {108, 109}) {
        SCOPED_TRACE(inUse);
        SetUp();
        KitSetLiveRoutine(2, STAYS, Stays);
        ObjectRecord host = *caster;
        for (int i = 0; i < inUse; i++) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
        Cast(24);
        KitRunFrames(1);
        EXPECT_EQ(Lines({"spawn"}, "type 135").size(), inUse == 108 ? 12u : 0u);
        EXPECT_EQ(FreedIn("p1:0"), inUse == 108 ? -1 : 0);
        EXPECT_EQ(caster->flags & OBJ_HELD, inUse == 108 ? OBJ_HELD : 0u);
    }
}

// Twelve arrows in a ring of radius m0's height (130 units) at 160 units
// up; the first is bright in its 16th call (frame 15) and the caster locks
// on in frame 16, on the 0x200 enemy: the nearer 0x80 one lies outside
// the kinds.  The arrows leave 1, 3 ... 23 frames after the lock; each hit
// sticks (hit timer 1), counts and reddens the current ambient colour.
TEST_F(LockOnArrows, TheRingFadesInLocksOnAKindAndTheArrowsStick)
{
    ObjectRecord *wanted = KitPlaceEnemy(0, 0x200, 100, 0, 0, 400);
    ObjectRecord *other = KitPlaceEnemy(1, 0x80, 100, 0, 0, 200);
    Cast(24);
    KitRunFrames(1);
    for (int k = 1; k <= 12; k++) {
        const ObjectRecord &a = Arrow(k);
        EXPECT_NEAR(hypot(a.x / (double)U, a.z / (double)U), 130, 1) << k;
        EXPECT_EQ(a.y, 160 * U) << k;
        EXPECT_EQ(a.busy, 2 * k - 1) << k;
        EXPECT_EQ(a.work20, k) << k;
    }
    EXPECT_EQ(Caster().work22, 12);
    KitRunFrames(14);
    EXPECT_EQ(Caster().flags & SPELL_SECOND_STAGE, 0u);
    KitRunFrames(1);
    EXPECT_EQ(Caster().flags & SPELL_SECOND_STAGE, SPELL_SECOND_STAGE) << "arrow 1 bright in frame 15";
    EXPECT_EQ(RunToLock(1), 16);
    EXPECT_EQ(Caster().stoodOn, wanted);
    EXPECT_EQ(wanted->owner, &Caster());
    EXPECT_EQ(other->owner, nullptr);
    AmbientSet.current[0] = 0;
    for (int f = 17; f < 60 && Caster().work20 < 1; f++) KitRunFrames(1);
    EXPECT_EQ(AmbientSet.current[0], 255);
    for (int f = 0; f < 100 && Caster().work20 < 12; f++) KitRunFrames(1);
    std::vector<std::string> leaving = Lines({"sound"}, "sample 18 pitch 1959");
    ASSERT_EQ(leaving.size(), 12u);
    for (int k = 1; k <= 12; k++) {
        EXPECT_EQ(leaving[k - 1], std::to_string(16 + 2 * k - 1) + " sound p2:" + std::to_string(k - 1) +
                                      " sample 18 pitch 1959 volume 4608");
    }
    EXPECT_EQ(Caster().work20, 12) << "all stuck";
    EXPECT_EQ(Lines({"sound"}, "sample 46 pitch 3238").size(), 12u);
    EXPECT_EQ(Lines({"damage"}, "e0").size(), 12u);
    EXPECT_TRUE(Lines({"damage"}, "e1").empty());
    for (int k = 1; k <= 12; k++) {
        EXPECT_EQ(Arrow(k).flags & 0x4, 0x4u) << k;
        EXPECT_EQ(Arrow(k).x, wanted->x + Arrow(k).work68) << k;
    }
}

// Nothing of the kinds within 60 frames: the caster finishes (frame 59)
// and ends, the arrows take the finishing flag and shrink away, m0 is let
// go.
TEST_F(LockOnArrows, NothingToLockWithinSixtyFrames)
{
    KitPlaceEnemy(0, 0x80, 100, 0, 0, 200);
    Cast(24);
    KitRunFrames(60);
    EXPECT_EQ(FreedIn("p1:0"), -1);
    EXPECT_TRUE(IsFinishing(&Caster()));
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p1:0"), 60);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    KitRunFrames(30);
    for (int k = 1; k <= 12; k++) EXPECT_EQ(Arrow(k).flags, 0u) << k;
}

// Twelve stuck: the finisher aims 60 frames, then flies at 128 units a
// frame with the instant kill in m0's name ("status 47"); a kill bursts
// six Sparks, a resisted one none; either way the current ambient colour
// becomes (128, 0, 0) and the caster's release lets every stuck arrow go.
// (The kit's enemies resist m0: the kill is a stand-in routine.)
TEST_F(LockOnArrows, TheFinisherAimsSixtyFramesThenFliesInWithTheInstantKill)
{
    struct Case {
        const char *what;
        bool kills;
        size_t sparks;
    } cases[] = {{"resisted", false, 0}, {"a kill", true, 6}};
    const StatusRoutine instantKill = StatusEffectTable[47];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *enemy = KitPlaceEnemy(0, 0x200, 100, 0, 0, 400);
        Cast(24);
        ASSERT_EQ(RunToLock(20), 16);
        for (int f = 0; f < 120 && !(Finisher().flags & OBJ_ACTIVE); f++) KitRunFrames(1);
        ASSERT_EQ(Caster().work20, 12);
        EXPECT_EQ(Lines({"spawn"}, "type 136").size(), 1u);
        KitRunFrames(58);   // its first call came in the frame of its spawn
        EXPECT_EQ(Finisher().flags & 0x1000000, 0u) << "aiming";
        KitRunFrames(1);
        EXPECT_EQ(Finisher().flags & 0x1000000, 0x1000000u) << "launched after 60 frames of aiming";
        if (c.kills) StatusEffectTable[47] = Killed;
        const int32_t x = Finisher().x, y = Finisher().y, z = Finisher().z;
        KitRunFrames(1);
        const double step = sqrt(pow((Finisher().x - x) / (double)U, 2) + pow((Finisher().y - y) / (double)U, 2) +
                                 pow((Finisher().z - z) / (double)U, 2));
        EXPECT_NEAR(step, 128, 1);
        KitRunFrames(12);
        StatusEffectTable[47] = instantKill;
        std::vector<std::string> kills = Lines({}, "47 e0 by m0");
        ASSERT_FALSE(kills.empty());
        EXPECT_EQ(kills[0].substr(kills[0].find(' ') + 1),
                  c.kills ? "killed 47 e0 by m0" : "status 47 e0 by m0 result 1");
        EXPECT_EQ(Lines({"spawn"}, "type 191 parent p2:12").size(), c.sparks);
        EXPECT_EQ(AmbientSet.current[0], 128);
        EXPECT_EQ(AmbientSet.current[1], 0);
        EXPECT_EQ(AmbientSet.current[2], 0);
        KitRunFrames(40);
        for (int k = 1; k <= 12; k++) EXPECT_EQ(Arrow(k).flags, 0u) << k;
        EXPECT_GT(FreedIn("p1:0"), 0);
        EXPECT_EQ(enemy->owner, nullptr);
    }
}

// An enemy's arrows in member m0, whose pad taps a direction every other
// frame: with the caster's 0x400000 (inherited from the enemy) the
// struggle count rises and arrow k lets go at a count of 5k, in spawn
// order, one each 10 frames of tapping, until the finisher flies: the
// twelfth arrow sticks in frame 55, the finisher aims 60 calls from the
// next and flies at a count of 45, the ninth arrow letting go in that same
// frame; without it the count stays 0 and the finisher flies.  A count of 60 (as a dead arrow
// sets it) lets all go and cancels the aiming finisher.
TEST_F(LockOnArrows, AStrugglingMemberShakesTheArrowsOffInSpawnOrder)
{
    for (bool hittable : {true, false}) {
        SCOPED_TRACE(hittable);
        SetUp();
        ObjectRecord *foe = KitPlaceEnemy(0, 0, 100, 0, 0, 300);
        foe->rotY = 2048;   // facing m0
        if (!hittable) foe->flags &= ~OBJ_HITTABLE;
        Cast(24, 3, 9, foe);
        foe->flags |= OBJ_HITTABLE;
        ASSERT_GE(RunToLock(30), 0);
        EXPECT_EQ(Caster().stoodOn, caster);
        KitPads(Tapping);
        int releasedAt[13] = {};
        std::vector<int> order;
        for (int f = 0; f < 200 && !(Finisher().flags & 0x1000000); f++) {   // until it flies
            bool stuck[13];
            for (int k = 1; k <= 12; k++) stuck[k] = (Arrow(k).flags & 0x4) != 0;
            PartyFrame();
            KitRunFrames(1);
            for (int k = 1; k <= 12; k++) {
                if (stuck[k] && !(Arrow(k).flags & 0x4)) {
                    releasedAt[k] = Caster().busy;
                    order.push_back(k);
                }
            }
        }
        if (hittable) {
            EXPECT_EQ(Caster().busy, 45);
            ASSERT_EQ(order.size(), 9u);
            for (size_t i = 0; i < order.size(); i++) {
                EXPECT_EQ(order[i], (int)i + 1);
                EXPECT_EQ(releasedAt[order[i]], 5 * order[i]);
            }
        } else {
            EXPECT_TRUE(order.empty());
            EXPECT_EQ(Caster().busy, 0);
            KitRunFrames(75);
            EXPECT_FALSE(Lines({"status"}, "status 47 m0 by e0").empty()) << "the finisher flew";
        }
    }

    // The count at 60 while the finisher aims.
    SetUp();
    ObjectRecord *foe = KitPlaceEnemy(0, 0, 100, 0, 0, 300);
    Cast(24, 3, 9, foe);
    ASSERT_GE(RunToLock(30), 0);
    for (int f = 0; f < 150 && !(Finisher().flags & OBJ_ACTIVE); f++) {
        PartyFrame();
        KitRunFrames(1);
    }
    ASSERT_TRUE(Finisher().flags & OBJ_ACTIVE);
    KitRunFrames(5);
    Caster().busy = 60;
    KitRunFrames(1);
    EXPECT_TRUE(IsFinishing(&Finisher()));
    for (int k = 1; k <= 12; k++) EXPECT_EQ(Arrow(k).flags & 0x4, 0u) << k;
    KitRunFrames(30);
    EXPECT_TRUE(Lines({"status"}, "status 47").empty());
    EXPECT_EQ(caster->owner, nullptr);
}

// An arrow that misses its target hits nothing else: with the locked enemy
// moved far off, the arrows pass through a bystander without a hit (and
// go on after their own target).
TEST_F(LockOnArrows, AnArrowHitsOnlyItsOwnTarget)
{
    ObjectRecord *wanted = KitPlaceEnemy(0, 0x200, 100, 0, 0, 400);
    Cast(24);
    ASSERT_EQ(RunToLock(20), 16);
    wanted->z = 3000 * U;
    ObjectRecord *bystander = KitPlaceEnemy(1, 0x200, 100, 0, 160, 250);
    KitRunFrames(40);
    EXPECT_TRUE(Lines({"damage"}, "e1").empty());
    EXPECT_EQ(bystander->hitTimer, 0);
}
