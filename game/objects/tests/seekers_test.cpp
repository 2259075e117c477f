// The homing shots and seekers on the kit (seed 1): m0 at the origin casts,
// enemies stand ahead on +z.  Shots, orbs and shells go to pool 2, spirits
// and casters to pool 1, motes and sparks to pool 3.
#include "pursuit_fixture.h"
#include "base/objects.h"
#include "console/geometry.h"
#include "field/field.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <math.h>

namespace {

const int U = 4096;
const int STAYS = 200;   // a live pool type that only stays

void Stays(ObjectRecord *) {}

class Seekers : public PursuitStage {
protected:
    // Units a frame of a record's velocity.
    static double Speed(const ObjectRecord &r)
    {
        return sqrt((double)r.vx * r.vx + (double)r.vy * r.vy + (double)r.vz * r.vz) / U;
    }
};

}  // namespace

// The first shot marks its opponent in its first call (it runs in the
// frame of its cast, after the caster), so a caster of the next frame takes
// the farther one.  Two casters of one frame both search before either
// shot runs: both take the nearer, which then holds the later shot.
TEST_F(Seekers, AShotMarksItsTargetSoTheNextCasterTakesAnother)
{
    struct Case {
        const char *what;
        int secondCastFrame;
        int firstTarget, secondTarget;   // enemy slots
        int nearerHeldBy;                // pool-2 slot
    } cases[] = {
        {"frames 0 and 1", 1, 0, 1, 0},
        {"one frame", 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *nearer = KitPlaceEnemy(0, 0, 100, 0, 0, 300);
        ObjectRecord *farther = KitPlaceEnemy(1, 0, 100, 0, 0, 400);
        Cast(8);
        if (c.secondCastFrame == 1) KitRunFrames(1);
        Cast(8);
        KitRunFrames(1);
        EXPECT_EQ(Pool2Records[0].stoodOn, &EnemyRecords[c.firstTarget]);
        EXPECT_EQ(Pool2Records[1].stoodOn, &EnemyRecords[c.secondTarget]);
        EXPECT_EQ(nearer->owner, &Pool2Records[c.nearerHeldBy]);
        EXPECT_EQ(farther->owner, c.secondTarget == 1 ? &Pool2Records[1] : nullptr);
    }
}

// Entry/table word 8 (entry 8, table 0) sheds a Spark (pool-3 type 191,
// sprite set 14) every frame it flies; any other word none.  Without a
// target the shot flies straight on and ends in its 11th call, before its
// move: 10 frames of flight.
TEST_F(Seekers, AShotWithEntryWordEightShedsASparkEveryFrame)
{
    struct Case {
        int table, entry;
        size_t sparks;
    } cases[] = {{0, 8, 10}, {0, 9, 0}, {1, 8, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table * 256 + c.entry);
        SetUp();
        Cast(8, c.table, c.entry);
        KitRunFrames(14);
        EXPECT_EQ(Lines({"spawn"}, "type 191 parent p2:0").size(), c.sparks);
        EXPECT_EQ(FreedIn("p2:0"), 10);
        const ObjectRecord &shot = Pool2Records[0];
        EXPECT_EQ(ColourWord(&shot) & 0xFFFFFF, 0xF0F0F0u) << "kept through the sheds";
        EXPECT_EQ(shot.scaleX, 0xC00);
        EXPECT_EQ(shot.scaleZ, 2048);
        if (c.sparks) {
            EXPECT_EQ(Pool3Records[0].sprite, SpriteSet(14));
            EXPECT_EQ(Pool3Records[0].link, nullptr);
        }
    }
}

// On its target the shot settles to 112 units a frame (step 16: a target
// kept 500 units ahead of it); its hit: the damage line, hit timer 16, a
// push of 16 units along its heading - 1024 (as it was turned in the frame
// of the hit), sound 11/2048, the target's owner word 0 and the shot ended.
TEST_F(Seekers, AShotOnItsTargetFliesAtStepSpeedAndHitsOnce)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 500);
    Cast(8);
    const ObjectRecord &shot = Pool2Records[0];
    for (int f = 0; f < 40; f++) {
        enemy->x = shot.x, enemy->y = 0, enemy->z = shot.z + 500 * U;
        KitRunFrames(1);
    }
    EXPECT_NEAR(Speed(shot), 112, 1) << "7 x 16, less the truncation";
    EXPECT_NEAR(shot.vz / (double)U, 112, 1) << "straight on toward it";
    enemy->vx = enemy->vz = 0;
    int hitFrame = -1;
    for (int f = 0; f < 20 && hitFrame < 0; f++) {
        KitRunFrames(1);
        if (!(shot.flags & OBJ_ACTIVE)) hitFrame = KitFrame() - 1;
    }
    ASSERT_GT(hitFrame, 0);
    EXPECT_EQ(enemy->vx, 16 * rsin(shot.rotY - 1024));
    EXPECT_EQ(enemy->vz, 16 * rcos(shot.rotY - 1024));
    EXPECT_EQ(Lines({"damage"}, "e0").size(), 1u);
    EXPECT_EQ(enemy->hitTimer, 16);
    EXPECT_EQ(enemy->flags & OBJ_HIT, OBJ_HIT);
    EXPECT_EQ(enemy->owner, nullptr);
    EXPECT_EQ(Lines({"sound"}, "p2:0 sample 11 pitch 2048"),
              std::vector<std::string>{std::to_string(hitFrame) + " sound p2:0 sample 11 pitch 2048 volume 4608"});
    EXPECT_EQ(FreedIn("p2:0"), hitFrame);
}

// A target that dies in flight is let go that frame and the shot flies on
// for 11 more frames; into a wall or the ground: an ImpactPuff (pool-3
// type 189, sprite set 4) and the end, the target's mark cleared.
TEST_F(Seekers, AShotLosingItsTargetOrMeetingTheGround)
{
    struct Case {
        const char *what;
        uint32_t wall;
        int enemyY;
        int killIn;   // frame, or -1
        int freedIn;
        size_t puffs;
    } cases[] = {
        {"target killed in frame 2", 0, 0, 2, 13, 0},
        {"a wall", 0x2, 0, -1, 0, 1},
        {"a target under the floor", 0, -300, -1, -2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        caster->collision = c.wall;
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, c.enemyY, 300);
        Cast(8);
        for (int f = 0; f < 30; f++) {
            if (f == c.killIn) {
                ASSERT_EQ(enemy->owner, &Pool2Records[0]);
                enemy->flags |= OBJ_KNOCKED_OUT;
            }
            KitRunFrames(1);
            if (f == c.killIn) {
                EXPECT_EQ(enemy->owner, nullptr) << "let go in the frame";
            }
        }
        if (c.freedIn >= -1) EXPECT_EQ(FreedIn("p2:0"), c.freedIn);
        else EXPECT_GT(FreedIn("p2:0"), 0);
        EXPECT_EQ(Lines({"spawn"}, "type 189 parent p2:0").size(), c.puffs);
        EXPECT_EQ(enemy->owner, nullptr);
        EXPECT_TRUE(Lines({"damage"}, "").empty());
    }
}

// The orb over m0 (pool 2, slot 0) fires one shot a frame while a free
// opponent is in range; each shot lands in a higher slot, runs in the
// frame of its spawn and marks its target, so the next frame's shot takes
// another.  m0 is held throughout and pays 6 MP at each 20th field frame.
TEST_F(Seekers, TheTurretOrbFiresAShotAFrameAtEachFreeOpponent)
{
    ObjectRecord *enemies[3] = {KitPlaceEnemy(0, 0, 100, 0, 0, 200), KitPlaceEnemy(1, 0, 100, 100, 0, 300),
                                KitPlaceEnemy(2, 0, 100, -100, 0, 400)};
    KitPads(Holding);
    Cast(15);
    KitRunFrames(3);
    EXPECT_EQ(Lines({"spawn"}, "type 109"),
              (std::vector<std::string>{"0 spawn p2:1 type 109 parent p2:0 row 0 column -1",
                                        "1 spawn p2:2 type 109 parent p2:0 row 0 column -1",
                                        "2 spawn p2:3 type 109 parent p2:0 row 0 column -1"}));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(enemies[i]->owner, &Pool2Records[1 + i]) << i;
    }
    const int mpBefore = MemberBlockRecord(0)->combat.mp;
    EXPECT_EQ(mpBefore, 94) << "paid at field frame 0";
    for (int f = 3; f < 45; f++) {
        KitRunFrames(1);
        ASSERT_EQ(caster->flags & OBJ_HELD, OBJ_HELD) << f;
    }
    EXPECT_EQ(MemberBlockRecord(0)->combat.mp, 82) << "and at 20 and 40";
    KitPads(LettingGo);
    KitRunFrames(30);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    EXPECT_GT(FreedIn("p2:0"), 45) << "the orb shrank away";
}

// An enemy's orb: its caster finishes in frame 120 (its state 120) and
// ends in the frame after; the orb shrinks away.
TEST_F(Seekers, AnEnemysTurretOrbFinishesAtFrameOneHundredAndTwenty)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 2000);
    Cast(15, 3, 9, enemy);
    KitRunFrames(120);
    EXPECT_FALSE(IsFinishing(&Pool1Records[0]));
    KitRunFrames(1);
    EXPECT_TRUE(IsFinishing(&Pool1Records[0]));
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p1:0"), 121);
    KitRunFrames(30);
    EXPECT_GT(FreedIn("p2:0"), 120);
    EXPECT_EQ(enemy->flags & OBJ_HELD, 0u);
}

// With two pool-1 slots free after the caster only two spirits are
// counted.  A latched spirit hits its target only in frames whose state
// AND 7 is 1: the damage line, a LatchFlash (pool-2 type 111) and cue
// list 2 (12/1024 in the next frame).  When the caster finishes (the
// button let go) the spirits end, and at a count of 0 the caster ends,
// lets m0 go, asks for ambient mode 0, and the latched enemy's owner word
// is 0 again.
TEST_F(Seekers, SpiritsCountLatchHitEveryEighthFrameAndLetGo)
{
    KitSetLiveRoutine(1, STAYS, Stays);
    ObjectRecord host = *caster;
    for (int i = 0; i < POOL1_CAPACITY - 3; i++) ASSERT_TRUE(KitSpawn(1, &host, STAYS));
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 150);
    KitPads(Holding);
    Cast(16);
    KitRunFrames(1);
    ObjectRecord &spiritCaster = Pool1Records[POOL1_CAPACITY - 3];
    EXPECT_EQ(spiritCaster.work22, 2);
    EXPECT_EQ(Lines({"ambient"}, ""), std::vector<std::string>{"0 ambient 196 196 196 mode 2"});
    KitRunFrames(60);
    std::vector<std::string> damage = Lines({"damage"}, "e0");
    ASSERT_GE(damage.size(), 3u);
    ObjectRecord *latched = enemy->owner;
    ASSERT_TRUE(latched == &Pool1Records[POOL1_CAPACITY - 2] || latched == &Pool1Records[POOL1_CAPACITY - 1]);
    for (size_t i = 1; i < damage.size(); i++) {
        EXPECT_EQ(std::stoi(damage[i]) - std::stoi(damage[i - 1]), 8) << damage[i];
    }
    EXPECT_EQ(Lines({"spawn"}, "type 111").size(), damage.size());
    EXPECT_EQ(Lines({"cue"}, "cue 12 pitch 1024").size(), damage.size() - (damage.back()[0] == '6' ? 1 : 0));
    EXPECT_EQ(caster->flags & OBJ_HELD, OBJ_HELD);
    KitPads(LettingGo);
    KitRunFrames(5);
    EXPECT_EQ(spiritCaster.work22, 0);
    EXPECT_EQ(spiritCaster.flags, 0u);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    EXPECT_EQ(Lines({"ambient"}, "mode 0").size(), 1u);
    EXPECT_EQ(enemy->owner, nullptr) << "the latched spirit let its target go";
}

// The swarm: 8 motes (pool-3 type 79, sprite set 3) in frames 0-7, m0 held
// those frames only; only the first mote hits.  An enemy's swarm finishes
// in frame 120 and its motes shrink away.  Ended, the swarm lets its target go.
TEST_F(Seekers, TheSwarmGathersEightMotesOfWhichOnlyTheFirstHits)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 150);
    KitPads(Holding);
    Cast(13);
    for (int f = 0; f < 8; f++) {
        KitRunFrames(1);
        EXPECT_EQ(caster->flags & OBJ_HELD, OBJ_HELD) << f;
    }
    KitRunFrames(1);
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    EXPECT_EQ(Lines({"spawn"}, "type 79 parent p1:0").size(), 8u);
    KitRunFrames(50);
    EXPECT_EQ(enemy->owner, &Pool1Records[0]);
    std::vector<std::string> hits = Lines({"hit"}, "landed 1");
    ASSERT_FALSE(hits.empty());
    for (const std::string &hit : hits) EXPECT_NE(hit.find(" hit p3:0 "), std::string::npos) << hit;
    KitPads(LettingGo);
    KitRunFrames(2);   // finishing, then the end
    EXPECT_EQ(Pool1Records[0].flags, 0u);
    EXPECT_EQ(enemy->owner, nullptr) << "let go as the swarm ended";

    SetUp();
    ObjectRecord *member = KitPlaceMember(1, 0, 100, 10, 0, 0, 3000, 0);
    ObjectRecord *foe = KitPlaceEnemy(0, 0, 100, 0, 0, 2000);
    (void)member;
    Cast(13, 3, 9, foe);
    KitRunFrames(122);
    EXPECT_EQ(FreedIn("p1:0"), 121) << "finishing in frame 120 (its state), ended in the next";
    int16_t scale = Pool3Records[0].scaleX;
    KitRunFrames(20);
    for (int i = 0; i < 8; i++) EXPECT_EQ(Pool3Records[i].flags, 0u) << i;
    EXPECT_LT(Pool3Records[0].scaleX, scale);
}
