// The effects around the caster on the kit (seed 1): caster m0 at the
// origin facing +z, the effect in pool-1 slot 0.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "console/geometry.h"
#include "objects/caster_effects.h"
#include "objects/spell_steps.h"
#include <math.h>

namespace {

enum { SHARDS = 3, ORB = 5, WHIRL = 7, VORTEX = 28, STAYS = 200 };

void Stays(ObjectRecord *) {}

class CasterEffects : public WithAttackSpells {
protected:
    ObjectRecord &Effect() { return Pool1Records[0]; }
    bool Held() const { return (caster->flags & OBJ_HELD) != 0; }
    // Pool 2 filled with records that only stay, up to n in use.
    void FillPool2(int n)
    {
        KitSetLiveRoutine(2, STAYS, Stays);
        ObjectRecord host = *caster;
        host.owner = caster;
        while (Pool2FreeSlots[0] < n) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
    }
    static double Across(const ObjectRecord &a, const ObjectRecord &b)
    {
        return hypot((a.x - b.x) / (double)U, (a.z - b.z) / (double)U);
    }
};

}  // namespace

// Four shards at states 0, 4, 8 and 12, each circling 90 units round m0
// for 28 frames until its spin falls below 16 and it is flung; m0 is held
// until the last is flung and the emitter ends with the last shard.
TEST_F(CasterEffects, FourShardsCircleTwentyEightFramesThenAreFlung)
{
    Cast(SHARDS);
    std::vector<int> flungAt(4, -1);
    int releasedAt = -1;
    for (int f = 0; f < 120 && (Effect().flags & OBJ_ACTIVE); f++) {
        KitRunFrames(1);
        for (int k = 0; k < 4; k++) {
            if (flungAt[k] < 0 && (Pool2Records[k].flags & SPELL_FINISHING)) flungAt[k] = f;
            if (flungAt[k] < 0 && f > 4 * k && f < 4 * k + 28) {
                EXPECT_NEAR(Across(Pool2Records[k], *caster), 90, 1) << k << " in frame " << f;
            }
        }
        if (releasedAt < 0 && !Held()) releasedAt = f;
    }
    EXPECT_EQ(Frames("spawn", " type 105 "), std::vector<int>({0, 4, 8, 12}));
    EXPECT_EQ(flungAt, std::vector<int>({28, 32, 36, 40}));
    EXPECT_EQ(releasedAt, 41) << "the emitter sees the last fling in its next call";
    EXPECT_FALSE(Effect().flags & OBJ_ACTIVE);
    EXPECT_EQ(Effect().work20, 0);
    EXPECT_EQ(Effect().work22, 0);
}

// On a floor narrower than their circle the shards are walled at once:
// each bursts (pool-3 type 75) and, though never flung, takes 1 off the
// circling count, so m0 is let go after the fourth.
TEST_F(CasterEffects, AShardThatLandsUnflungStillLowersTheCirclingCount)
{
    UseFloor(40, {caster});
    Cast(SHARDS);
    KitRunFrames(1);
    EXPECT_EQ(Effect().work20, 3);
    EXPECT_EQ(Effect().work22, 3);
    KitRunFrames(13);
    EXPECT_EQ(Effect().work20, 0);
    EXPECT_EQ(Spawns("p3", 75), 8) << "a spark at each set-up, a burst at each landing";
    KitRunFrames(4);
    EXPECT_FALSE(Held());
    EXPECT_FALSE(Effect().flags & OBJ_ACTIVE);
}

// A shard the pool has no room for counts as gone: with pool 2 full m0 is
// let go and the emitter ends after its sixteen states.
TEST_F(CasterEffects, ShardsThePoolHadNoRoomForAreNotWaitedFor)
{
    FillPool2(POOL2_CAPACITY);
    Cast(SHARDS);
    KitRunFrames(16);
    EXPECT_TRUE(Held());
    KitRunFrames(1);
    EXPECT_FALSE(Held());
    EXPECT_FALSE(Effect().flags & OBJ_ACTIVE);
}

// The orb leaves m0's chest at 40 units a frame, slowing by 1/8 + 1/256,
// and stops about 311 units out; m0 is held while the button is, paying
// 2 MP at each multiple of 20 field frames from state 16; let go, the orb
// ends and m0 with it.
TEST_F(CasterEffects, TheChannelledOrbDriftsOutAndHoldsItsOwner)
{
    MemberBlockRecord(0)->combat.mp = 100;
    HoldButton(true);
    KitWatch("mp", &MemberBlockRecord(0)->combat.mp, 2);
    Cast(ORB);
    KitRunFrames(1);
    EXPECT_EQ(Effect().y, HalfHeight(caster));
    KitRunFrames(99);
    EXPECT_NEAR(Effect().z / (double)U, 311, 2);
    EXPECT_EQ(Effect().x, 0);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Lines("watch", "mp"), std::vector<std::string>({"20 watch mp 98", "40 watch mp 96", "60 watch mp 94",
                                                               "80 watch mp 92"}));
    HoldButton(false);
    KitRunFrames(2);
    EXPECT_FALSE(Held());
    EXPECT_FALSE(Effect().flags & OBJ_ACTIVE);
}

// The whirl spins on m0 for 14 calls, a hit test in each, and pushes a
// target it hits 16 units toward itself; a target standing exactly on it
// goes along ratan2(0, 0) + 2048.
TEST_F(CasterEffects, TheWhirlPullsWhatItHitsTowardItself)
{
    struct Case {
        const char *what;
        int x, z;
        int32_t vx, vz;
    } cases[] = {
        {"ahead", 0, 50, 0, -16 * U},
        {"to the right", 50, 0, -16 * U, 0},
        {"exactly on it", 0, 0, 0, -16 * U},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *e = KitPlaceEnemy(0, 0, 100, c.x, 0, c.z);
        Cast(WHIRL);
        KitRunFrames(1);
        EXPECT_EQ(e->vx, c.vx);
        EXPECT_EQ(e->vz, c.vz);
        KitRunFrames(20);
        EXPECT_EQ(Lines("hit", "hit p1:0").size(), 14u);
        EXPECT_EQ(FreedIn("p1:0"), 13);
        EXPECT_FALSE(Held());
        EXPECT_EQ(Spawns("p2", 108), 2);
    }
}

// The vortex pulls every active enemy within 800 units across (dead,
// pinned and protected ones too; height does not count): velocity += 4 x
// rsin/rcos(ratan2(dx, dz) - 1536), dx and dz from the vortex after its
// move.
TEST_F(CasterEffects, TheVortexPullsEveryOpponentWithinEightHundredUnits)
{
    struct Case {
        const char *what;
        int x, y, z;
        uint32_t flags;
        bool pulled;
    } cases[] = {
        {"799 across", 799, 0, 24, 0, true},
        {"800 across", 800, 0, 24, 0, false},
        {"dead", 300, 0, 0, OBJ_KNOCKED_OUT, true},
        {"pinned", -300, 0, 100, OBJ_PINNED, true},
        {"protected", 0, 0, -500, OBJ_PROTECTED, true},
        {"1000 above, 100 across", 100, 1000, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *e = KitPlaceEnemy(0, 0, 100, c.x, c.y, c.z);
        e->flags |= c.flags;
        Cast(VORTEX);
        KitRunFrames(1);
        const int32_t dx = (e->x >> 12) - (Effect().x >> 12), dz = (e->z >> 12) - (Effect().z >> 12);
        const int32_t a = ratan2(dx, dz) - 1536;
        EXPECT_EQ(e->vx, c.pulled ? 4 * rsin(a) : 0);
        EXPECT_EQ(e->vz, c.pulled ? 4 * rcos(a) : 0);
    }
}

// It slides 300 units (24, 23 ... 1 a frame) and only once stopped flashes,
// drops debris and hits; 201 active calls shake the view; then it waits for
// a ring to fade (30 frames) and lets m0 go.
TEST_F(CasterEffects, TheVortexSlidesThreeHundredUnitsThenActsUntilItsRingsFade)
{
    KitPlaceEnemy(0, 0, 100, 0, 0, 400);
    Cast(VORTEX);
    KitRunFrames(1);
    EXPECT_EQ(Spawns("p2", 121), 9) << "the core ring and eight";
    KitRunFrames(23);
    EXPECT_EQ(Effect().z, 300 * U);
    EXPECT_TRUE(Lines("spawn", " type 131 ").empty());
    EXPECT_TRUE(Lines("hit", "hit p1:0").empty());
    KitRunFrames(1);
    EXPECT_EQ(Effect().z, 300 * U);
    EXPECT_EQ(Frames("spawn", " type 131 "), std::vector<int>({24}));
    EXPECT_EQ(Lines("hit", "hit p1:0").size(), 1u);
    for (int f = 25; f < 240 && (Effect().flags & OBJ_ACTIVE); f++) KitRunFrames(1);
    EXPECT_EQ(Lines("shake").size(), 201u);
    EXPECT_EQ(Frames("spawn", " type 131 ").size(), 44u) << "every fourth state from 24 to 196";
    EXPECT_EQ(FreedIn("p1:0"), 231);
    EXPECT_FALSE(Held());
}

// On a floor with closed edges the vortex stops at the edge, then goes on
// pulling, flashing and hitting there.
TEST_F(CasterEffects, TheVortexStopsAtAWallAndGoesOnPulling)
{
    UseFloor(150, {caster});
    ObjectRecord *e = KitPlaceEnemy(0, 0, 100, 0, 0, 500);
    Cast(VORTEX);
    KitRunFrames(12);
    EXPECT_EQ(Effect().work22, 0) << "stopped";
    EXPECT_LT(Effect().z, 200 * U) << "short of its 300 units";
    const int32_t z = Effect().z;
    const int debris = Spawns("p2", 131);
    e->vx = e->vz = 0;
    KitRunFrames(8);
    EXPECT_EQ(Effect().z, z);
    EXPECT_GT(Spawns("p2", 131), debris);
    EXPECT_NE(e->vx, 0);
}

// With pool 2 full the vortex raises no ring: after its 200 frames it ends
// at once and lets m0 go.
TEST_F(CasterEffects, AVortexWithoutRingsEndsAfterItsFrames)
{
    FillPool2(POOL2_CAPACITY);
    Cast(VORTEX);
    KitRunFrames(201);
    EXPECT_TRUE(IsFinishing(&Effect()));
    KitRunFrames(1);
    EXPECT_FALSE(Effect().flags & OBJ_ACTIVE);
    EXPECT_FALSE(Held());
}
