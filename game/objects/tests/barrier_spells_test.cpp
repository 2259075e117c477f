// The barrier spells worked out by hand on the kit without a map, seed 1:
// caster m0 (class 0) at the origin on the party side, its action button
// mask 0x0020 held on pad 0, FieldFrameCounter set to place the upkeep
// frames.  The dome spawns and drops from frame 0 and stands from frame 21
// (its 22nd call).
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "field/field.h"
#include "objects/barrier_spells.h"
#include "objects/spell_steps.h"
#include "party/combat.h"
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

enum { REPELLING = 42, DISPELLING = 43, FIRST_STANDING = 21, IDLE = 200 };
const int U = 4096;

int ReleaseFrame = 1 << 30;
uint16_t HoldRight(int frame) { return frame < ReleaseFrame ? 0x0020 : 0; }

class BarrierSpells : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        MemberControls[0].padNumber = 0;
        MemberBlockRecord(0)->actionButtons = 0x0020;
        ReleaseFrame = 1 << 30;
        KitPads(HoldRight);
    }
    void Cast(ObjectRecord *by, int type) { ASSERT_EQ(StartSpellRecord(by, type, 3, 9, 0, -1), 1); }
    ObjectRecord *Dome() { return &Pool2Records[0]; }
    ObjectRecord *caster;
};

std::vector<std::string> Holding(const std::vector<std::string> &lines, const std::string &text)
{
    std::vector<std::string> kept;
    for (const std::string &line : lines) {
        if (line.find(text) != std::string::npos) kept.push_back(line);
    }
    return kept;
}

}  // namespace

// The dome drops over 22 calls (9 units a call from 200 above the floor,
// scale 500 up to 11000) holding m0.  Standing, it winds down when the
// button is let go, when m0 cannot act or is dead, or when the MP runs
// short at an upkeep frame (FieldFrameCounter a multiple of 10, 2 MP):
// m0 is let go in that frame; the dome fades out and its caster ends in
// the next frame.
TEST_F(BarrierSpells, TheDomeStandsWhileItsMemberHoldsOnAndPays)
{
    const struct Case {
        const char *what;
        uint32_t counter;
        int mp, release, statusAt, deadAt;
        int windDown;
        std::vector<std::string> mpLines;
    } cases[] = {
        {"let go in its first standing call", 5, 10, FIRST_STANDING, -1, -1, FIRST_STANDING, {}},
        {"let go at an upkeep frame", 9, 10, FIRST_STANDING, -1, -1, FIRST_STANDING, {"21 watch mp 8"}},
        {"MP 3, then 1, then short", 0, 3, 1 << 30, -1, -1, 40, {"30 watch mp 1", "40 watch mp 0"}},
        {"status 0x8", 1, 10, 1 << 30, 25, -1, 25, {}},
        {"dead", 1, 10, 1 << 30, -1, 26, 26, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ReleaseFrame = c.release;
        FieldFrameCounter = c.counter;
        MemberBlockRecord(0)->combat.mp = (int16_t)c.mp;
        KitWatch("mp", &MemberBlockRecord(0)->combat.mp, 2);
        Cast(caster, REPELLING);
        for (int f = 0; f < c.windDown + 1; f++) {
            if (f == c.statusAt) MemberBlockRecord(0)->combat.status = 0x8;
            if (f == c.deadAt) caster->flags |= OBJ_KNOCKED_OUT;
            KitRunFrames(1);
            ASSERT_EQ(Dome()->type, 142);
            ASSERT_EQ(caster->flags & OBJ_HELD, f < c.windDown ? OBJ_HELD : 0u) << "frame " << f;
            if (f < FIRST_STANDING) {
                ASSERT_EQ(Dome()->state, 1) << "frame " << f;
                ASSERT_EQ(Dome()->y, (200 - 9 * (f + 1)) * U) << "frame " << f;
                ASSERT_EQ(Dome()->scaleX, std::min(500 * (f + 2), 11000)) << "frame " << f;
            } else {
                ASSERT_EQ(Dome()->state, f < c.windDown ? 2 : 3) << "frame " << f;
                ASSERT_EQ(Dome()->y, 0);
                ASSERT_EQ(Dome()->scaleY, 11000);
            }
        }
        KitRunFrames(40);
        std::vector<std::string> trace = KitTrace({"free", "watch"});
        EXPECT_EQ(Holding(trace, "watch"), c.mpLines);
        std::vector<std::string> freed = Holding(trace, "free");
        ASSERT_EQ(freed.size(), 2u);
        const int domeEnd = atoi(freed[0].c_str());
        EXPECT_EQ(freed[0], std::to_string(domeEnd) + " free p2:0");
        EXPECT_EQ(freed[1], std::to_string(domeEnd + 1) + " free p1:0");
        EXPECT_LE(domeEnd - c.windDown, 23);
    }
}

// Enemies: the repelling dome pushes an enemy with 0x400000 that lies less
// than 310 units away (305 units off on x estimates to 309, 306 to 310):
// velocity (enemy - dome) >> 3, hit timer 16, 0x400 off, 0x40 on, a cancel
// spark (pool 3, type 165) at it.  The dispelling dome clears 0x880 on any
// enemy in reach, without a push or a spark.
TEST_F(BarrierSpells, TheDomesActOnEnemiesInReach)
{
    const struct Case {
        const char *what;
        int type, x;
        uint32_t without;
        bool acted;
    } cases[] = {
        {"repelled at 305", REPELLING, 305, 0, true},
        {"out of reach at 306", REPELLING, 306, 0, false},
        {"not hittable", REPELLING, 305, OBJ_HITTABLE, false},
        {"dispelled at 305", DISPELLING, 305, 0, true},
        {"dispelled, not hittable", DISPELLING, 305, OBJ_HITTABLE, true},
        {"out of reach of the dispelling dome", DISPELLING, 306, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, c.x, 0, 0);
        const uint32_t before = (enemy->flags & ~c.without) | 0xC80;
        enemy->flags = before;
        Cast(caster, c.type);
        KitRunFrames(FIRST_STANDING + 1);
        const bool pushes = c.acted && c.type == REPELLING;
        EXPECT_EQ(enemy->vx, pushes ? (c.x * U) >> 3 : 0);
        EXPECT_EQ(enemy->vz, 0);
        EXPECT_EQ(enemy->hitTimer, pushes ? 16 : 0);
        // The bits the domes touch (the enemies' own update sets others).
        const uint32_t after = !c.acted ? before : pushes ? (before & ~0x400u) | OBJ_HIT : before & ~0x880u;
        EXPECT_EQ(enemy->flags & 0x400CC0u, after & 0x400CC0u);
        std::vector<std::string> sparks = Holding(KitTrace({"spawn"}), "type 165");
        EXPECT_EQ(sparks, pushes ? std::vector<std::string>{"21 spawn p3:0 type 165 parent p2:0 row 0 column -1"}
                                 : std::vector<std::string>{});
    }
}

// Pool records in reach, in every pool and in each of the 32 pool-1 slots
// (the caster first or last): the repelling dome cancels 0x400000 with
// 0x680 and without 0x800, the dispelling dome 0x400000 with 0x880; a
// cancelled record is marked dead or hidden, gets a cancel spark, and ends
// in its next call (pool 3 in the same frame, pools 1 and 2 in the next).
TEST_F(BarrierSpells, TheDomesCancelProjectilesOfTheirClass)
{
    const struct Case {
        uint32_t flags;
        bool repelled, dispelled;
    } cases[] = {
        {OBJ_HITTABLE | 0x680, true, false},
        {OBJ_HITTABLE | 0xE80, false, true},
        {OBJ_HITTABLE | 0x880, false, true},
        {0x680, false, false},
        {0x880, false, false},
    };
    for (const Case &c : cases) {
        for (int type : {REPELLING, DISPELLING}) {
            for (bool casterFirst : {true, false}) {
                SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " type " << type
                                                << (casterFirst ? " caster first" : " caster last"));
                SetUp();
                for (int pool = 1; pool <= 3; pool++) KitSetLiveRoutine(pool, IDLE, EndIfDeadOrHidden);
                if (casterFirst) Cast(caster, type);
                std::vector<ObjectRecord *> shots;
                const int counts[4] = {0, 31, 4, 4};
                for (int pool = 1; pool <= 3; pool++) {
                    for (int i = 0; i < counts[pool]; i++) {
                        ObjectRecord *shot = KitSpawn(pool, caster, IDLE);
                        ASSERT_TRUE(shot);
                        shot->flags = OBJ_ACTIVE | OBJ_POOL | c.flags;
                        shot->x = (100 + i) * U;
                        shot->z = (i * 5 - 60) * U;
                        shots.push_back(shot);
                    }
                }
                if (!casterFirst) Cast(caster, type);
                ASSERT_EQ(Pool1Records[casterFirst ? 0 : 31].type, type);
                const bool cancelled = type == REPELLING ? c.repelled : c.dispelled;
                KitRunFrames(FIRST_STANDING + 1);
                for (ObjectRecord *shot : shots) {
                    const bool poolThree = shot >= Pool3Records && shot < Pool3Records + POOL3_CAPACITY;
                    ASSERT_EQ((shot->flags & OBJ_KNOCKED_OUT) != 0, cancelled);
                    ASSERT_EQ((shot->flags & OBJ_ACTIVE) != 0, !cancelled || !poolThree);
                }
                std::vector<std::string> sparks = Holding(KitTrace({"spawn"}), "type 165 parent p2:");
                EXPECT_EQ(sparks.size(), cancelled ? shots.size() : 0u);
                KitRunFrames(1);
                for (ObjectRecord *shot : shots) ASSERT_EQ((shot->flags & OBJ_ACTIVE) != 0, !cancelled);
            }
        }
    }
}

// Mended: a dome cast off the party side (here by an enemy) has no upkeep;
// it now winds down after 120 standing calls and lets its owner go, where
// a kept dome stands on.
TEST_F(BarrierSpells, ADomeCastOffThePartySideWindsDownAfter120StandingCalls)
{
    for (bool byEnemy : {true, false}) {
        SCOPED_TRACE(byEnemy ? "cast by an enemy" : "kept up by m0");
        SetUp();
        MemberBlockRecord(0)->combat.mp = 100;
        ObjectRecord *owner = byEnemy ? KitPlaceEnemy(0, 0, 100, 0, 0, 0) : caster;
        Cast(owner, REPELLING);
        const int windDown = FIRST_STANDING + 120;
        for (int f = 0; f <= windDown; f++) {
            KitRunFrames(1);
            const bool standing = !byEnemy || f < windDown;
            ASSERT_EQ(owner->flags & OBJ_HELD, standing ? OBJ_HELD : 0u) << "frame " << f;
            ASSERT_EQ(Dome()->state, f < FIRST_STANDING ? 1 : standing ? 2 : 3) << "frame " << f;
        }
        KitRunFrames(30);
        EXPECT_EQ((Pool1Records[0].flags & OBJ_ACTIVE) != 0, !byEnemy);
    }
}
