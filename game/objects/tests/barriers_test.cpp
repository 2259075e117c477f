// The barriers worked out by hand on the kit without a floor: caster m0 at
// the origin facing +z, holding its action button on pad 0; a projectile
// is a pool-2 record of a stand-in type carrying a mark, which ends once it
// is dead.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "console/geometry.h"
#include "objects/barriers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <stdlib.h>

namespace {

enum { BARRIER = 169, SHOT_BARRIER = 171, PROJECTILE = 200, FADING_COPY = 132, SPARK = 191 };

void Projectile(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) r->flags = 0;
}

class Barriers : public WithAttackSpells {
protected:
    ObjectRecord *barrier = &Pool1Records[0];
    ObjectRecord host = {};   // the projectiles' parent

    void SetUp() override
    {
        WithAttackSpells::SetUp();
        KitSetLiveRoutine(2, PROJECTILE, Projectile);
        HoldButton(true);
        FieldFrameCounter = 1;
    }
    // A projectile carrying the mark at (x, y, z) units.
    ObjectRecord *ProjectileAt(int x, int y, int z, uint32_t mark)
    {
        ObjectRecord *p = KitSpawn(2, &host, PROJECTILE);
        p->x = x * U, p->y = y * U, p->z = z * U;
        p->flags |= mark;
        return p;
    }
    // The frames in which the barrier carries the finishing flag first and
    // in which it is freed, over n frames.
    int FinishingFrom(int n)
    {
        int first = -1;
        for (int f = 0; f < n; f++) {
            KitRunFrames(1);
            if (first < 0 && (barrier->flags & OBJ_ACTIVE) && IsFinishing(barrier)) first = f;
        }
        return first;
    }
    int Height() { return GetActorHeight(caster); }
};

}  // namespace

// With no ally in reach the barrier protects its caster: it grows for 16
// calls holding m0 and paying nothing (FieldFrameCounter 20 in frame 10),
// then stands, frees m0 and pays 4 MP at each multiple of 20 (frame 30); a
// fading copy (pool 2, type 132) every call.
TEST_F(Barriers, WithNoAllyItProtectsItsCasterGrowingSixteenCallsWithoutCost)
{
    FieldFrameCounter = 10;
    Cast(BARRIER);
    for (int f = 0; f < 40; f++) {
        KitRunFrames(1);
        EXPECT_EQ((caster->flags & OBJ_HELD) != 0, f < 16) << f;
        EXPECT_EQ(Spawns("p2", FADING_COPY, f), 1) << f;
        EXPECT_EQ(MemberBlockRecord(0)->combat.mp, f < 30 ? 10 : 6) << f;
        if (f < 16) {
            EXPECT_EQ(barrier->scaleX, 192 * (f + 1)) << f;
        }
    }
    EXPECT_EQ(barrier->stoodOn, caster);
    EXPECT_EQ(barrier->link, caster);
    EXPECT_EQ(barrier->animationSet, 14);
    EXPECT_EQ(Lines("sound"), std::vector<std::string>{"0 sound p1:0 sample 13 pitch 2048 volume 4608"});
    EXPECT_FALSE(IsFinishing(barrier));
}

// Member 171 sounds 49/405 at set-up and 22/1619 at counter 12.
TEST_F(Barriers, TheShotBarrierSoundsAtSetUpAndAtCounterTwelve)
{
    Cast(SHOT_BARRIER);
    KitRunFrames(20);
    EXPECT_EQ(Lines("sound"), (std::vector<std::string>{"0 sound p1:0 sample 49 pitch 405 volume 4608",
                                                       "12 sound p1:0 sample 22 pitch 1619 volume 4608"}));
}

// A projectile 400 units from m0 (by the game's square root: 240 across,
// 318 ahead) is ignored: the barrier turns a quarter of the way to m0's
// heading + 1024.  At 399 (317 ahead) it turns a quarter of the way toward
// the projectile's direction + 1024.
TEST_F(Barriers, AProjectileAt400UnitsIsIgnoredAndAt399TheBarrierTurnsTowardIt)
{
    struct Case {
        int z;
        int heading;
    } cases[] = {
        {318, 1024 / 4},
        {317, (ratan2(240, 317) + 1024) / 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.z);
        SetUp();
        ProjectileAt(240, 0, c.z, 0x880);
        Cast(BARRIER);
        KitRunFrames(1);
        EXPECT_EQ(barrier->rotY, c.heading);
        EXPECT_NE(c.heading, 0);
    }
}

// Only inside h - h/4 of m0 and within 512 of the aim in heading and tilt
// is a projectile destroyed.  One just inside, straight ahead, is aimed at
// (heading 1024) from m0's heading 0: f = 1024, 768, 576, then 432, so it
// goes in the fourth call; with m0 facing +x the barrier starts aimed and
// it goes in the first.  One above (90 up, 10 ahead) waits for the tilt
// the same way (g about 951, 714, 536, 402).  At h - h/4 it is never
// destroyed.  Destroyed: four sparks of set 14 at it (pool 3, type 191),
// its dead flag, and its own routine ends it.
TEST_F(Barriers, AProjectileCloseInFrontIsDestroyedWithFourSparks)
{
    struct Case {
        const char *name;
        int heading, up, ahead;   // ahead -1: just inside h - h/4, 0: at it
        int destroyedIn;
    } cases[] = {
        {"turning to it", 0, 0, -1, 3},
        {"aimed", 1024, 0, -1, 0},
        {"above", 1024, 90, 10, 3},
        {"at h - h/4", 1024, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        caster->rotY = (int16_t)c.heading;
        const int z = c.ahead > 0 ? c.ahead : Height() - Height() / 4 + c.ahead;
        ObjectRecord *shot = ProjectileAt(0, c.up, z, 0x880);
        Cast(BARRIER);
        for (int f = 0; f < 10; f++) {
            KitRunFrames(1);
            if (f != c.destroyedIn) continue;
            EXPECT_EQ(Spawns("p3", SPARK, f), 4);
            for (int i = 0; i < 4; i++) {
                EXPECT_EQ(Pool3Records[i].sprite, SpriteSet(14));
                EXPECT_LT(abs(Pool3Records[i].z / U - z), 40) << "from the projectile, one call on";
            }
        }
        EXPECT_EQ(FreedIn("p2:0"), c.destroyedIn);
        EXPECT_EQ(Spawns("p3", SPARK), c.destroyedIn >= 0 ? 4 : 0);
        EXPECT_EQ((shot->flags & OBJ_ACTIVE) != 0, c.destroyedIn < 0);
    }
}

// 169 stops (flags AND 0x880) = 0x880, 171 (flags AND 0xE80) = 0x680: the
// mark of a flying thrown shot.
TEST_F(Barriers, EachBarrierStopsItsOwnProjectileMark)
{
    struct Case {
        uint32_t mark;
        bool by169, by171;
    } cases[] = {
        {0x880, true, false}, {0xE80, true, false}, {0x680, false, true}, {0x80, false, false}, {0x800, false, false},
    };
    for (const Case &c : cases) {
        for (int type : {BARRIER, SHOT_BARRIER}) {
            SCOPED_TRACE(std::to_string(c.mark) + " against " + std::to_string(type));
            SetUp();
            ProjectileAt(0, 0, 10, c.mark);
            Cast(type);
            KitRunFrames(10);
            EXPECT_EQ(FreedIn("p2:0") >= 0, type == BARRIER ? c.by169 : c.by171);
        }
    }
}

// The upkeep: a member who lets go finishes the barrier in its first
// standing call; MP 3 at an upkeep frame (FieldFrameCounter 20 in call 16)
// becomes 0 and finishes it; an enemy's barrier finishes at counter 120.
// Finishing, it shrinks by a quarter a call until below 256 and ends.
TEST_F(Barriers, ItFinishesOnReleaseOnShortMpOrAtAnEnemysCounter120)
{
    struct Case {
        const char *name;
        bool enemy;
        uint16_t (*pad)(int);
        int mp;
        uint32_t counter;   // FieldFrameCounter at frame 0
        int finishing, mpAfter;
    } cases[] = {
        {"let go in growth", false, [](int f) -> uint16_t { return f < 5 ? 0x2000 : 0; }, 10, 1, 16, 10},
        {"MP 3", false, [](int) -> uint16_t { return 0x2000; }, 3, 4, 16, 0},
        {"MP 10 lasts two payments", false, [](int) -> uint16_t { return 0x2000; }, 10, 4, 56, 0},
        {"an enemy's", true, [](int) -> uint16_t { return 0; }, 10, 4, 120, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        KitPads(c.pad);
        FieldFrameCounter = c.counter;
        MemberBlockRecord(0)->combat.mp = (int16_t)c.mp;
        ObjectRecord *by = c.enemy ? KitPlaceEnemy(0, 0, 30000, 0, 0, 0) : caster;
        Cast(BARRIER, 0, by);
        EXPECT_EQ(FinishingFrom(140), c.finishing);
        EXPECT_EQ(MemberBlockRecord(0)->combat.mp, c.mpAfter);
        const int freed = FreedIn("p1:0");
        EXPECT_GT(freed, c.finishing);
        EXPECT_LE(freed, c.finishing + 12);
        EXPECT_FALSE(caster->flags & OBJ_HELD);
    }
}
