// The frontal burst and the pillar strikes worked out by hand on the kit:
// which enemies the burst's one sweep in frame 12 hits by bearing,
// distance, kind and sight, what a hit leaves, and the pillars' timeline,
// their choice of enemy and the taken mark.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "objects/spell_steps.h"
#include <string.h>

namespace {

enum { BURST = 46, STRIKE = 30, STRIKE_ALL = 45, STAYS = 200 };

void Stays(ObjectRecord *) {}

class BurstStrikes : public WithAttackSpells {};

}  // namespace

// An enemy 500 units ahead on z is at bearing D = -heading from m0's
// facing: hit for D from 1 to 799 and 3297 to 4095, not dead ahead nor at
// 800 or 3296; 799 units away is in reach, 800 not; only the burst's kinds
// (0x80, 0x1000000), never a protected one.
TEST_F(BurstStrikes, TheBurstHitsByBearingDistanceAndKind)
{
    struct Case {
        int heading, z;
        uint32_t kind, flags;
        bool hit;
    } cases[] = {
        {0, 500, 0x80, 0, false},    {4095, 500, 0x80, 0, true},  {1, 500, 0x80, 0, true},
        {3297, 500, 0x80, 0, true},  {799, 500, 0x80, 0, true},   {3296, 500, 0x80, 0, false},
        {800, 500, 0x80, 0, false},  {4095, 799, 0x80, 0, true},  {4095, 800, 0x80, 0, false},
        {4095, 500, 0x100, 0, false}, {4095, 500, 0x1000000, 0, true},
        {4095, 500, 0x80, OBJ_PROTECTED, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.heading) + " at " + std::to_string(c.z));
        SetUp();
        caster->rotY = (int16_t)c.heading;
        ObjectRecord *e = KitPlaceEnemy(0, c.kind, 100, 0, 0, c.z);
        e->flags |= c.flags;
        Cast(BURST);
        KitRunFrames(13);
        EXPECT_EQ(e->hitTimer == 16, c.hit);
        KitRunFrames(50);
        EXPECT_EQ(Lines("damage").size(), c.hit ? 1u : 0u);
        EXPECT_EQ(Spawns("p2", 155), c.hit ? 1 : 0);
        EXPECT_EQ(Spawns("p3", 148), c.hit ? 4 : 0);
    }
}

// A hit in frame 12: the flare and four sparks at the enemy, the damage,
// a push of 10 units along the bearing (-x for an enemy at -x ahead of m0
// facing -x), hit timer 16.  m0 held in frames 0 to 19; the tints in frames
// 10 and 12; the record freed in frame 59.
TEST_F(BurstStrikes, TheBurstsTimeline)
{
    caster->rotY = 3071;   // facing -x, the enemy at bearing 1
    ObjectRecord *e = KitPlaceEnemy(0, 0x80, 100, -400, 0, 0);
    KitWatch("held", &caster->flags, 4);
    Cast(BURST);
    KitRunFrames(12);
    EXPECT_TRUE(Lines("damage").empty()) << "nothing before frame 12";
    KitRunFrames(1);
    EXPECT_EQ(Frames("damage"), std::vector<int>{12});
    EXPECT_EQ(Spawns("p2", 155, 12), 1);
    EXPECT_EQ(Spawns("p3", 148, 12), 4);
    EXPECT_EQ(e->vx, -10 * U);
    EXPECT_EQ(e->vz, 0);
    EXPECT_EQ(e->hitTimer, 16 - 0) << "set in this frame";
    KitRunFrames(60);
    EXPECT_EQ(Lines("damage").size(), 1u) << "frame 12 only";
    EXPECT_EQ(Tints("150 200 180"), std::vector<int>{10});
    EXPECT_EQ(Tints("0 0 0"), std::vector<int>{12});
    EXPECT_EQ(FreedIn("p1:0"), 59);
    EXPECT_EQ(Spawns("p2", 154, 0), 1) << "the cast flash";
    std::vector<std::string> held = Lines("watch", "held");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(std::stoi(held[0]), 0);
    EXPECT_EQ(std::stoi(held[1]), 20);
    EXPECT_FALSE(caster->flags & OBJ_HELD);
    std::vector<std::string> sounds = Lines("sound");
    EXPECT_EQ(sounds.size(), 4u);
}

// On a floor whose edge is closed at x 1000: m0 at x 700 facing +x (heading
// 1023, the enemy at bearing 1) and an enemy 400 units on at x 1100 beyond
// the edge: the sight walk meets the edge, no hit and no visuals, and the
// spell record's position and collision words are as before the sweep.
TEST_F(BurstStrikes, AnEnemyBeyondAClosedEdgeIsOutOfSight)
{
    caster->x = 700 * U;
    caster->rotY = 1023;
    ObjectRecord *e = KitPlaceEnemy(0, 0x80, 100, 1100, 0, 0);
    UseFloor(1000, {caster});
    e->collision = 0;
    Cast(BURST);
    KitRunFrames(12);
    ObjectRecord before = Pool1Records[0];
    KitRunFrames(1);
    const ObjectRecord &after = Pool1Records[0];
    EXPECT_TRUE(Lines("damage").empty());
    EXPECT_EQ(Spawns("p2", 155), 0);
    EXPECT_EQ(Spawns("p3", 148), 0);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(after.floorHeight, before.floorHeight);
    EXPECT_EQ(memcmp(after.faceSlots, before.faceSlots, sizeof before.faceSlots), 0);
    EXPECT_EQ(after.collision, before.collision);
    EXPECT_EQ(after.face, before.face);
    // The same enemy on the floor (x 990) is hit.
    SetUp();
    caster->x = 700 * U;
    caster->rotY = 1023;
    KitPlaceEnemy(0, 0x80, 100, 990, 0, 0);
    UseFloor(1000, {caster});
    Cast(BURST);
    KitRunFrames(13);
    EXPECT_EQ(Lines("damage").size(), 1u);
}

// Of kind-0x1000000 enemies at 600, 400 (taken) and 1500 units and a
// kind-0x80 one at 300, the one at 600 is struck: its owner word holds m0
// from frame 0.  The pillar's 37th call (frame 36) hits, tints in its
// calls 35 and 37, lets the enemy go from call 76, ends in call 95; the
// caster ends in frame 90.
TEST_F(BurstStrikes, APillarStrikesTheNearestUntakenEnemyOfItsKinds)
{
    ObjectRecord *distant = KitPlaceEnemy(0, 0x1000000, 100, 0, 0, 1500);
    ObjectRecord *struck = KitPlaceEnemy(1, 0x1000000, 100, 600, 0, 0);
    ObjectRecord *taken = KitPlaceEnemy(2, 0x1000000, 100, 0, 0, -400);
    ObjectRecord *other = KitPlaceEnemy(3, 0x80, 100, 300, 0, 0);
    ObjectRecord *holder = KitPlaceMember(1, 0, 100, 10, 0, 0, -2000, 0);
    taken->owner = holder;   // an active record: the enemy update drops a mark whose holder ended
    Cast(STRIKE);
    KitRunFrames(1);
    EXPECT_EQ(struck->owner, caster);
    EXPECT_EQ(distant->owner, nullptr);
    EXPECT_EQ(other->owner, nullptr);
    EXPECT_EQ(Spawns("p2", 158, 0), 1);
    EXPECT_EQ(Pool2Records[0].stoodOn, struck);
    KitRunFrames(74);
    EXPECT_EQ(struck->owner, caster) << "held through call 75";
    KitRunFrames(1);
    EXPECT_EQ(struck->owner, nullptr) << "let go in call 76";
    KitRunFrames(30);
    EXPECT_EQ(Frames("damage"), std::vector<int>{36});
    EXPECT_EQ(Tints("150 200 180"), std::vector<int>{34});
    EXPECT_EQ(Tints("0 0 0"), std::vector<int>{36});
    EXPECT_EQ(FreedIn("p2:0"), 94);
    EXPECT_EQ(FreedIn("p1:0"), 90);
    EXPECT_EQ(Spawns("p2", 159), 2) << "two rings";
    EXPECT_EQ(Spawns("p3", 150), 23) << "motes in counters 8 to 30";
    EXPECT_EQ(Spawns("p2", 147), 2);
    EXPECT_EQ(taken->owner, holder);
    EXPECT_FALSE(struck->flags & OBJ_NO_SHADOW);

    // Nobody in range: the caster ends in frame 20.
    SetUp();
    KitPlaceEnemy(0, 0x1000000, 100, 0, 0, 1500);
    Cast(STRIKE);
    KitRunFrames(30);
    EXPECT_EQ(FreedIn("p1:0"), 20);
    EXPECT_EQ(Spawns("p2", 158), 0);
}

// Type 45 strikes every qualifying enemy, in enemy order; the same tests.
TEST_F(BurstStrikes, TheStrikeOnAllTakesEveryQualifyingEnemyInOrder)
{
    KitPlaceEnemy(0, 0x2000000, 100, 0, 0, 1000);
    KitPlaceEnemy(1, 0x80, 100, 0, 0, 200);
    KitPlaceEnemy(2, 0x1000000, 100, 300, 0, 0);
    KitPlaceEnemy(3, 0x1000000, 100, 0, 0, 1500);
    Cast(STRIKE_ALL);
    KitRunFrames(1);
    ASSERT_EQ(Spawns("p2", 158), 2);
    EXPECT_EQ(Pool2Records[0].stoodOn, &EnemyRecords[0]);
    EXPECT_EQ(Pool2Records[1].stoodOn, &EnemyRecords[2]);
    EXPECT_EQ(EnemyRecords[0].owner, caster);
    EXPECT_EQ(EnemyRecords[2].owner, caster);
    EXPECT_EQ(EnemyRecords[1].owner, nullptr);
    KitRunFrames(100);
    EXPECT_EQ(Frames("damage"), (std::vector<int>{36, 36}));
    EXPECT_EQ(Frames("sound", "sound 39 pitch 512"), std::vector<int>{2});
    EXPECT_EQ(FreedIn("p1:0"), 90);
}

// A pillar spawned on an enemy already dead ends in its first call.
TEST_F(BurstStrikes, APillarOnADeadEnemyEndsInItsFirstCall)
{
    ObjectRecord *e = KitPlaceEnemy(0, 0x1000000, 100, 0, 0, 300);
    ObjectRecord host = *caster;
    host.owner = caster;
    host.stoodOn = e;
    e->flags |= OBJ_KNOCKED_OUT;
    ASSERT_TRUE(KitSpawn(2, &host, 158));
    KitRunFrames(3);
    EXPECT_EQ(FreedIn("p2:0"), 0);
    EXPECT_FALSE(e->flags & OBJ_NO_SHADOW);
}

// With pool 2 full no pillar comes, and the enemy is not left marked (it
// would stay taken, and frozen, until the map load).
TEST_F(BurstStrikes, WithPoolTwoFullTheEnemyIsNotMarked)
{
    for (int type : {STRIKE, STRIKE_ALL}) {
        SCOPED_TRACE(type);
        SetUp();
        ObjectRecord *e = KitPlaceEnemy(0, 0x1000000, 100, 0, 0, 300);
        KitSetLiveRoutine(2, STAYS, Stays);
        ObjectRecord host = *caster;
        for (int i = 0; i < POOL2_CAPACITY; i++) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
        Cast(type);
        KitRunFrames(1);
        EXPECT_EQ(Lines("spawn", "p2 full type 158").size(), 1u);
        EXPECT_EQ(e->owner, nullptr);
    }
}
