// The three flyers of area 9 frame by frame: the fixed height, the
// movement states, the end of a ram, the knock-back, the ramming flyer's
// cast at its dash and the darting flyer's launch.  Each worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/pools.h"

namespace {

const int32_t U = 4096;
typedef void (*Routine)(ObjectRecord *);

// Over no ground unless a test lays the floor at 0 under them (a floor
// above a flyer blocks it).
class FixedFlyers : public WithMover {
protected:
    SpellRows spells;
    ModelHeader *floor = nullptr;
    void SetUp() override
    {
        WithMover::SetUp();
        floor = CollisionMesh;
        CollisionMesh = nullptr;
        for (ObjectRecord *r : {member, enemy}) {
            EmptyFaceSlots(r);
            r->face = nullptr;
        }
        spells.Install();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    // Member 0 `distance` units ahead at `bearing`, the flyer at its height.
    void Fly(int pressure, int distance, int bearing)
    {
        Face(pressure, distance, bearing);
        if (CollisionMesh) Settle();
        enemy->y = (int32_t)0xFFE70000;
    }
    // A ram after its dash (parameter 0): animation 2 at `frame`.
    void Ramming(int16_t frame, int32_t speed)
    {
        InBlow(0, 2, frame);
        enemy->state = 0;
        enemy->vz = speed;
    }
};

}  // namespace

// Wherever it goes and whatever pushed it, a flyer ends its move at
// 0xFFE70000: over the floor, rising, and off the map.
TEST_F(FixedFlyers, TheyKeepTheirHeightOverAnyFloor)
{
    struct Case {
        const char *what;
        int x;
        int32_t y, vy;
    } cases[] = {
        {"over the floor", 0, (int32_t)0xFFE70000, 0},
        {"rising from the floor", 0, 0, 0x20000},
        {"off the map", 5000, 100 * U, -0x20000},
    };
    for (Routine routine : {DartingFlyerEnemy, RammingFlyerEnemy, CastingFlyerEnemy}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SetUp();
            CollisionMesh = floor;
            Fly(32, 1000, 0);
            enemy->x = c.x * U, enemy->y = c.y, enemy->vy = c.vy;
            enemy->aiTimer = 50;
            Run(routine, 3);
            EXPECT_EQ(enemy->y, (int32_t)0xFFE70000);
        }
    }
}

// The movement states, one frame each at P 32 (timer 5, speed 0x10000;
// quarry 1000 units away at bearing 1000, heading 3096): idle decays the
// speed a sixteenth; the turn steps 2P + 128 = 192; the approach steps
// P / 4 + 56 = 64 and closes a sixteenth on 0x10000; the strafe moves
// 0x3000 along its direction 3072 and steps P / 4 + 64 = 72 toward the
// quarry, the ramming flyer toward that direction (24 off: reached).
TEST_F(FixedFlyers, TheMovementStates)
{
    struct Case {
        const char *what;
        Routine routine;
        int state;
        int timerAfter, headingAfter;
        int32_t speedAfter, xMove;
    } cases[] = {
        {"idle", DartingFlyerEnemy, 0, 4, 3096, 0xF000, -1},
        {"turn", CastingFlyerEnemy, 1, 5, 3096 + 192, 0xF000, -1},
        {"approach", RammingFlyerEnemy, 2, 4, 3096 + 64, 0x10000, -1},
        {"strafe, darting", DartingFlyerEnemy, 3, 4, 3096 + 72, 0, -0x3000},
        {"strafe, ramming", RammingFlyerEnemy, 3, 4, 3072, 0, -0x3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Fly(32, 1000, 1000);
        enemy->aiState = (uint8_t)c.state, enemy->aiTimer = 5;
        enemy->work92 = c.state == 3 ? 0 : 0x10000;
        enemy->state = 3072;
        Run(c.routine);
        EXPECT_EQ(enemy->aiTimer, c.timerAfter);
        EXPECT_EQ(enemy->rotY & 0xFFF, c.headingAfter);
        EXPECT_EQ(enemy->work92, c.speedAfter);
        if (c.xMove != -1) {
            EXPECT_EQ(enemy->x, c.xMove);
        }
        EXPECT_EQ(enemy->animation, 0);
    }
}

// A ram ends only once its animation is over and it has slowed to 5 units
// a frame; until then it keeps the attack (and, above 2 units, its turn).
TEST_F(FixedFlyers, ARamEndsWithItsAnimationAndItsSpeed)
{
    struct Case {
        const char *what;
        int16_t frame;
        int units;
        bool ends;
    } cases[] = {
        {"over, at 5 units", 11, 5, true},
        {"over, at 6 units", 11, 6, false},
        {"running, at rest", 5, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Fly(32, 2000, 0);
        Ramming(c.frame, c.units * U);
        Run(RammingFlyerEnemy);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) == 0, c.ends);
    }
}

// A landed ram (hit timer 8, flag 0x40): the ramming flyer plays the hit
// sound first and, on a draw under 20, deals half and knocks the member
// back along its line from the flyer at 30 (up at 0x18000) with the burst
// 57; the casting flyer knocks back under 30 and then plays the sound
// again; any other draw is a plain blow.  A ram strikes once.
TEST_F(FixedFlyers, TheRamsAndTheirKnockBack)
{
    struct Case {
        const char *what;
        Routine routine;
        int draw;
        bool knocks;
        size_t sounds;
    } cases[] = {
        {"ramming, 19", RammingFlyerEnemy, 19, true, 1},
        {"ramming, 20", RammingFlyerEnemy, 20, false, 1},
        {"casting, 29", CastingFlyerEnemy, 29, true, 2},
        {"casting, 30", CastingFlyerEnemy, 30, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Fly(32, 60, 0);
        member->y = enemy->y;
        Ramming(3, 10 * U);
        GameRandomState = Next(c.draw);
        Run(c.routine);
        EXPECT_EQ(Lines("damage").size(), 1u);
        EXPECT_EQ(member->hitTimer, 8);
        EXPECT_TRUE(member->flags & OBJ_HIT);
        EXPECT_EQ(Sounds("sample 3 pitch 768 volume 6144"), c.sounds);
        EXPECT_EQ(Spawns("type 57"), c.knocks ? 1u : 0u);
        EXPECT_EQ(member->vz, c.knocks ? 30 * U : 0);
        EXPECT_EQ(member->vy, c.knocks ? 0x18000 : 0);
        EXPECT_TRUE(enemy->flags & MOVER_CHARGE_HIT);
        member->hitTimer = 0, member->flags &= ~OBJ_HIT;
        Run(c.routine);
        EXPECT_EQ(Lines("damage").size(), 1u) << "once a ram";
    }
}

// At its dash frame (13) the ramming flyer is pushed 0x28000 along its
// heading and, on a draw under 10, casts spell 2 of row 0.
TEST_F(FixedFlyers, TheRammingFlyerMayCastAsItDashes)
{
    for (int draw : {9, 10}) {
        SCOPED_TRACE(draw);
        SetUp();
        Fly(32, 1000, 0);
        SetFrames(24);
        InBlow(0, 2, 12);
        enemy->state = 1;
        GameRandomState = Next(draw);
        Run(RammingFlyerEnemy);
        EXPECT_EQ(enemy->state, 0);
        EXPECT_EQ(enemy->work92, 20480);
        EXPECT_EQ(Spawns("type 100"), draw < 10 ? 1u : 0u);
        EXPECT_EQ(enemy->itemEntry, draw < 10 ? 2 : 0);
    }
}

// The darting flyer's launch (AI state 2): at frame 6 its work words take
// the kind's point 0, list entry 10 spawns with (0, 1) and sample 8 plays
// at pitch 1619 at the flyer; at the animation's end it waits 40 frames.
TEST_F(FixedFlyers, TheDartingFlyerLaunches)
{
    Fly(32, 1000, 0);
    SetEffectType(1, 10, 200);
    Kind(0).points[0][0] = 10, Kind(0).points[0][1] = 20, Kind(0).points[0][2] = -30;
    InBlow(2, 2, 5);
    enemy->state = 1;
    Run(DartingFlyerEnemy);
    EXPECT_EQ(Spawns("type 200 parent e1 row 0 column 1"), 1u);
    EXPECT_EQ(enemy->work68, 10 * U);
    EXPECT_EQ(enemy->work72, 20 * U);
    EXPECT_EQ(enemy->work76, -30 * U);
    EXPECT_EQ(Sounds("e1 sample 8 pitch 1619 volume 6144"), 1u);
    Run(DartingFlyerEnemy, 6);   // frames 7 to 11, then the end
    EXPECT_EQ(enemy->aiTimer, 40);
    EXPECT_EQ(enemy->state, 0);
    Run(DartingFlyerEnemy, 39);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(DartingFlyerEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
}
