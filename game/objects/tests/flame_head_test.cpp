// The flame head and the spell projectile on the kit (seed 1): m0 at the
// origin casts pool-1 type 17 holding its action button; the caster takes
// pool-1 slot 0, the head pool-2 slot 0, its projectiles the slots after.
#include "pursuit_fixture.h"
#include "base/objects.h"
#include "objects/spell_steps.h"

namespace {

const int U = 4096;
const int STAYS = 200;   // a live pool type that only stays

void Stays(ObjectRecord *) {}

class FlameHeads : public PursuitStage {
protected:
    ObjectRecord &Caster() { return Pool1Records[0]; }
    ObjectRecord &Head() { return Pool2Records[0]; }
};

uint16_t LetGoInFrame3(int frame) { return frame < 3 ? 0x2000 : 0; }

}  // namespace

// The head grows 8 calls (scale y from 12288 toward 6144 by an eighth),
// then sets 0x2 on itself and the caster and lets m0 go.  MP (3 per 20
// field frames) is paid only from then on: not at field frame 0.
TEST_F(FlameHeads, TheHeadGrowsEightCallsThenFreesTheOwner)
{
    KitPads(Holding);
    Cast(17);
    const int16_t scales[8] = {11520, 10848, 10260, 9745, 9294, 8900, 8555, 8253};
    for (int call = 0; call < 8; call++) {
        KitRunFrames(1);
        EXPECT_EQ(Head().scaleY, scales[call]) << call;
        EXPECT_EQ(Head().flags & 0x2, call == 7 ? 0x2u : 0u) << call;
        EXPECT_EQ(Caster().flags & 0x2, call == 7 ? 0x2u : 0u) << call;
        EXPECT_EQ(caster->flags & OBJ_HELD, call == 7 ? 0u : OBJ_HELD) << call;
    }
    EXPECT_EQ(MemberBlockRecord(0)->combat.mp, 100);
    KitRunFrames(13);   // field frame 20
    EXPECT_EQ(MemberBlockRecord(0)->combat.mp, 97);
    EXPECT_FALSE(IsFinishing(&Caster()));
}

// Let go in frame 3, while the head grows: the effect lasts until the head
// has grown (frame 7) and finishes in the caster's next call (frame 8);
// the head then spins down 20 frames and the caster ends in its second
// call with the finishing flag (frame 10).
TEST_F(FlameHeads, LetGoWhileGrowingTheEffectFinishesTheCallAfterGrowth)
{
    KitPads(LetGoInFrame3);
    Cast(17);
    KitRunFrames(8);
    EXPECT_FALSE(IsFinishing(&Caster()));
    KitRunFrames(1);
    EXPECT_TRUE(IsFinishing(&Caster()));
    KitRunFrames(30);
    EXPECT_EQ(FreedIn("p1:0"), 10);
    EXPECT_EQ(FreedIn("p2:0"), 8 + 20);
    EXPECT_EQ(Lines({"sound"}, "sample 49 pitch 362").size(), 1u);
}

// With a target the head marks it (sound 35/4096) and gives it up after
// 40 frames (owner word 0); it searches again at once, but its projectiles
// keep the enemy in its hit timer, so it takes it again only when that has
// run out.  The projectiles hit it.  Without a target the head turns
// toward m0's facing.  Ended (spin-down), the mark is cleared.
TEST_F(FlameHeads, TheHeadKeepsATargetFortyFramesAndTurnsToTheFacingWithout)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 300);
    KitPads(Holding);
    Cast(17);
    int marked = -1, released = -1;
    for (int f = 0; f < 100 && released < 0; f++) {
        KitRunFrames(1);
        if (marked < 0 && enemy->owner == &Head()) marked = f;
        if (marked >= 0 && !enemy->owner) released = f;
    }
    ASSERT_GE(marked, 7);
    EXPECT_EQ(released, marked + 40);
    EXPECT_EQ(Lines({"sound"}, "p2:0 sample 35 pitch 4096"),
              std::vector<std::string>{std::to_string(marked) + " sound p2:0 sample 35 pitch 4096 volume 4608"});
    EXPECT_FALSE(Lines({"damage"}, "e0").empty());
    KitRunFrames(30);
    EXPECT_EQ(enemy->owner, &Head()) << "taken again";
    EXPECT_EQ(Lines({"sound"}, "p2:0 sample 35 pitch 4096").size(), 2u);
    KitPads(LettingGo);
    KitRunFrames(30);
    EXPECT_EQ(Head().flags, 0u);
    EXPECT_EQ(enemy->owner, nullptr);

    SetUp();
    caster->rotY = 1000;
    KitPads(Holding);
    Cast(17);
    KitRunFrames(60);
    EXPECT_NEAR(Head().rotY, 1000, 8);
    EXPECT_EQ(Lines({"spawn"}, "type 138").size(), 0u);
}

// Pool 2 full: no head.  The caster ends in its first call instead of
// holding m0 for ever.
TEST_F(FlameHeads, WithPoolTwoFullTheCasterEndsAndTheOwnerIsFree)
{
    KitSetLiveRoutine(2, STAYS, Stays);
    ObjectRecord host = *caster;
    for (int i = 0; i < POOL2_CAPACITY; i++) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
    KitPads(Holding);
    Cast(17);
    KitRunFrames(2);
    EXPECT_EQ(FreedIn("p1:0"), 0);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
}

// The projectile from a host: its velocity carries it (10 units a frame
// reach a point 80 units away in 8 frames), it swells from about 1024 to
// about 8300 (a random 0 to 1023 on top), hits each target
// once in its 8 calls, and a ground height at or above it clamps and ends
// it.
TEST_F(FlameHeads, TheSpellProjectileFliesSwellsAndHitsOnce)
{
    struct Case {
        const char *what;
        int speed;          // units a frame along z
        int groundAbove;    // units, or 0 for none
        int freedIn;
        int z;
        size_t hits;
    } cases[] = {
        {"aimed 80 units away", 10, 0, 7, 80, 0},
        {"standing before an enemy", 0, 0, 7, 0, 1},
        {"ground above it", 10, 5, 0, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.speed == 0) KitPlaceEnemy(0, 0, 100, 0, 0, 50);
        ObjectRecord host = *caster;
        host.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        host.owner = caster;
        host.itemTable = 3, host.itemEntry = 9;
        host.vx = host.vy = 0, host.vz = c.speed * U;
        host.y = 100 * U;
        host.floor2Height = c.groundAbove ? (int32_t)(host.y + c.groundAbove * U) : (int32_t)FLOOR_NONE;
        if (c.speed == 0) host.y = 0;
        ObjectRecord *p = KitSpawn(2, &host, 138);
        ASSERT_TRUE(p);
        for (int call = 0; call < 8 && p->flags; call++) {
            KitRunFrames(1);
            const int least = (call * call + 8) * 128;   // and up to 1023 more
            EXPECT_GE(p->scaleX, least) << call;
            EXPECT_LT(p->scaleX, least + 1024) << call;
            EXPECT_EQ(p->scaleY, 2 * p->scaleX);
        }
        KitRunFrames(2);
        EXPECT_EQ(FreedIn("p2:0"), c.freedIn);
        EXPECT_EQ(p->z, c.z * U);
        EXPECT_EQ(Lines({"damage"}, "e0").size(), c.hits);
        if (c.groundAbove) EXPECT_EQ(p->y, host.floor2Height);
    }
}
