// The flyers frame by frame: B's dash, A's swell, the rams of C's lunge and
// D's dash-bite, D's pounce, spit and sound-cue lists, a flyer held by a
// status, and an attack a status ends.
#include "mover_fixture.h"
#include "base/pools.h"
#include "field/sound_cues.h"
#include <stdio.h>

namespace {

// Adds hovering placement and trace counters to WithMover. The counters run over the whole trace,
// so a count grows from frame to frame, and the tests that loop call SetUp again to begin each
// case from zero.
class FlyerTest : public WithMover {
protected:
    // The flyer `height` units over the origin facing +z, member 0
    // `distance` units ahead on the floor.
    void Hover(int distance, int height)
    {
        Face(0, distance, 0);
        Settle();
        // The height is written last, over whatever the placing left, in 20.12 fixed point: 200
        // units is 819200.
        enemy->y = height << 12;
    }
    size_t Damages() { return Lines("damage").size(); }
    size_t Cues(const std::string &containing) { return Lines("cue", containing).size(); }
    // The pool-1 record of a type spawned last, or null.
    const ObjectRecord *Spawned(int type)
    {
        const ObjectRecord *found = nullptr;
        // The scan goes on past a match, so of several active records of the type the one furthest
        // along the pool is returned.
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == type) found = &r;
        }
        return found;
    }
};

}  // namespace

TEST_F(FlyerTest, BsDashSlidesUntilItsSpeedReadsOneUnit)
{
    // P 0: the impulse (64 + 288) x 256 = 90112 along +z, then the drag
    // (v / 8 + v / 256) each frame: 78496, 68378, 59564 ... 7522.
    Hover(1000, 200);
    enemy->aiState = 3, enemy->aiTimer = 2, enemy->state = 0;
    // The first entry is 90112 - 11264 - 352 = 78496, both quotients rounded down. The list stops
    // at 7522 because it is the first speed below 8192, that is, the first that shifts down to 1.
    const int32_t speeds[] = {78496, 68378, 59564, 51887, 45200, 39374, 34300, 29880, 26029,
                              22675, 19753, 17207, 14990, 13059, 11376, 9910, 8634, 7522};
    for (int32_t v : speeds) {
        size_t before = Draws();
        Run(FlyerEnemyB);
        SCOPED_TRACE(v);
        EXPECT_EQ(enemy->vz, v);
        EXPECT_EQ(enemy->vx, 0);
        // The timer stays at 1 for the whole slide; the speed, not the timer, ends the dash.
        EXPECT_EQ(enemy->aiTimer, 1);
        EXPECT_EQ(enemy->work92, 0);
        EXPECT_EQ(Draws() - before, 1u) << "the bob alone";
        EXPECT_EQ(enemy->animation, 1);
    }
    size_t before = Draws();
    Run(FlyerEnemyB);   // 7522 reads 1 unit: the dash is spent
    EXPECT_GT(Draws() - before, 1u) << "a decision";
    // The decision may choose any state, even 3 again, so state and timer are packed into one
    // number and a change in either is enough.
    EXPECT_NE(enemy->aiState * 256 + enemy->aiTimer, 3 * 256 + 1);
    // The call that decides still moves the flyer: the 18 listed speeds add up to 558234 and the
    // next, 6553, makes 564787, which is 137 whole units. Without that step it would be 136.
    EXPECT_EQ(enemy->z >> 12, 137);
}

TEST_F(FlyerTest, ASwellsToThreeTimesItsSizeAndShrinksForTheLastSevenFrames)
{
    // Member 100 ahead: the decision's draws 10 (attack) and any reach
    // draw (100 < 250 - 128) start the swell with aiTimer 64 / 8 + 16 = 24.
    Hover(100, 200);
    // Each pair is a remainder and its modulus. {0, 1} accepts any draw, which lets the bob pass,
    // and {10, 100} makes the next draw leave 10.
    GameRandomState = StateFor({{0, 1}, {10, 100}});   // the bob's draw comes first
    Run(FlyerEnemyA);
    ASSERT_TRUE(enemy->flags & OBJ_ACTING);
    ASSERT_EQ(enemy->aiTimer, 24);
    int16_t last = enemy->scaleX;
    for (int frame = 1; frame <= 24; frame++) {
        Run(FlyerEnemyA);
        SCOPED_TRACE(frame);
        // Of the 24 frames 17 grow toward 12288, three times 4096; frames 18 to 24 are the seven
        // that shrink.
        if (frame <= 17) {
            EXPECT_GT(enemy->scaleX, last) << "toward 12288";
        } else {
            EXPECT_LT(enemy->scaleX, last) << "toward 4096";
        }
        EXPECT_EQ(enemy->scaleY, enemy->scaleX);
        EXPECT_EQ(enemy->scaleZ, enemy->scaleX);
        // On frame 24 the swell is over and the timer may already belong to the next action, so it
        // is compared with itself and left open.
        EXPECT_EQ(enemy->aiTimer, frame < 24 ? 24 - frame : enemy->aiTimer);
        last = enemy->scaleX;
    }
    // The size need not be back at 4096 when the swell ends, only at or below 8192, twice the
    // normal size.
    EXPECT_EQ(enemy->scaleX > 8192, false);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "ended with its timer";
}

TEST_F(FlyerTest, ALungeOrADashBiteRamsOneMemberOnceEvenWhenBlocked)
{
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        uint8_t attack;
        bool blocked;
        size_t damages;
    } cases[] = {
        {"C's lunge", FlyerEnemyC, 1, false, 1},
        {"C's lunge, blocked", FlyerEnemyC, 1, true, 0},
        {"D's dash-bite", FlyerEnemyD, 0, false, 1},
        {"D's dash-bite, blocked", FlyerEnemyD, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(40);
        Hover(60, 40);
        InBlow(c.attack, c.attack == 1 ? 4 : 3, 20);
        enemy->state = 0;               // in flight
        enemy->vz = 20 << 12;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
        if (c.blocked) {
            member->flags |= OBJ_GUARD;
            member->rotY = 2048;        // facing the flyer
        }
        Run(c.routine);
        // The flag is expected after a blocked ram too, so a guard uses up the attack's one ram
        // just as a landed hit does.
        EXPECT_TRUE(enemy->flags & 0x20);
        EXPECT_EQ(Damages(), c.damages);
        // The push is 30 units a frame along the flyer's heading, +z; a guarding member is not
        // moved at all.
        EXPECT_EQ(member->vz, c.blocked ? 0 : 4096 * 30);
        // Unguarded and free of its hit timer, it is not rammed again.
        member->flags &= ~(OBJ_GUARD | OBJ_HIT);
        member->hitTimer = 0;
        // Back at the first distance from the flyer's new position, so that the second call cannot
        // pass merely because the member is out of reach.
        member->z = enemy->z + (60 << 12);
        Run(c.routine);
        EXPECT_EQ(Damages(), c.damages);
    }
}

TEST_F(FlyerTest, ARamSparesTheVerticalSpeedOfAMemberInTheAir)
{
    SetFrames(40);
    Hover(60, 40);
    InBlow(1, 4, 20);
    enemy->state = 0;
    enemy->vz = 20 << 12;
    member->flags |= OBJ_AIRBORNE;
    // An arbitrary value: if the ram wrote the vertical speed, the check below would show it.
    member->vy = 777;
    Run(FlyerEnemyC);
    EXPECT_EQ(member->vz, 4096 * 30);
    EXPECT_EQ(member->vy, 777);
    EXPECT_TRUE(Spawned(57));
}

TEST_F(FlyerTest, DsPounceBringsAStatusByItsDrawAndQueuesItsImpact)
{
    // At frame 12 of the pounce: r < 20 status effect 30, 20-39 effect 7,
    // else none; r is the first draw after the blow's damage.
    bool seen[3] = {false, false, false};
    // Seeds are tried until each of the three outcomes has come up once; the check after the loop
    // fails if 399 seeds were not enough.
    for (uint32_t seed = 1; seed < 400 && !(seen[0] && seen[1] && seen[2]); seed++) {
        SetUp();
        SetFrames(16);
        Hover(60, 40);
        InBlow(1, 5, 11);
        // 36 is what nine frames of the rise leave in state, as the next test shows, so the single
        // call below plays frame 12 of a pounce already past its rise.
        enemy->state = 36;
        enemy->flags |= 0x400;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
        // Set after all the placing, so that the frame's draws depend on the seed alone.
        GameRandomState = seed;
        Run(FlyerEnemyD);
        std::vector<std::string> lines = KitTrace({"damage", "draw", "status"});
        int r = -1;
        std::string status;
        bool afterDamage = false;
        for (const std::string &line : lines) {
            int frame, value;
            if (line.find(" damage ") != std::string::npos) afterDamage = true;
            // Only the first draw after the damage line counts: r stays negative until then, and
            // lines of other kinds do not fit the pattern. This relies on the trace keeping the
            // order of events.
            if (afterDamage && r < 0 && sscanf(line.c_str(), "%d draw %d", &frame, &value) == 2) r = value % 100;
            if (line.find(" status ") != std::string::npos) status = line;
        }
        ASSERT_GE(r, 0) << "a landed hit";
        SCOPED_TRACE(r);
        int kind = r < 20 ? 0 : r < 40 ? 1 : 2;
        seen[kind] = true;
        // A find result of 0 ties the text to the start of the line, so the leading frame number
        // must match as well.
        if (kind == 0) EXPECT_EQ(status.find("0 status 30 m0 by e1"), 0u) << status;
        if (kind == 1) EXPECT_EQ(status.find("0 status 7 m0 by e1"), 0u) << status;
        if (kind == 2) EXPECT_EQ(status, "");
        if (kind != 2) EXPECT_EQ(enemy->itemTable, 7);
        EXPECT_EQ(Sounds("m0 sample 3 pitch 768 volume 6144"), 1u);
        // The impact list: sound 54 at 894, 979 and 1024 on three frames.
        const char *const impact[] = {"cue 54 pitch 894 volume 6144", "cue 54 pitch 979 volume 6144",
                                      "cue 54 pitch 1024 volume 6144"};
        // Each update of the ring plays one more cue of the list; after the second, the first two
        // have sounded once each and the third not yet.
        for (int frame = 0; frame < 3; frame++) {
            UpdateSoundCueRing();
            for (int i = 0; i < 3; i++) EXPECT_EQ(Cues(impact[i]), i <= frame ? 1u : 0u);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(FlyerTest, DsPounceRisesThenSinksAndSoundsOnFramesOneAndTen)
{
    SetFrames(16);
    Hover(1000, 0);
    InBlow(1, 5, 0);
    enemy->flags |= OBJ_ANIMATION_LOOPS;
    for (int frame = 1; frame <= 9; frame++) Run(FlyerEnemyD);
    EXPECT_EQ(Sounds("e1 sample 2 pitch 810 volume 6144"), 1u);
    // The state holds the current step of the rise: it grows by 4 a frame and reaches 36 on the
    // ninth.
    EXPECT_EQ(enemy->state, 36);
    EXPECT_EQ(enemy->y, (4 + 8 + 12 + 16 + 20 + 24 + 28 + 32 + 36) << 12) << "risen 180 units, no height control";
    Run(FlyerEnemyD);   // frame 10: sinks a quarter of the way
    EXPECT_EQ(Sounds("e1 sample 36 pitch 1024 volume 6144"), 1u);
    EXPECT_EQ(enemy->y, (180 - 45) << 12);
}

TEST_F(FlyerTest, DsSpitLaunchesFromPointZeroAndItsCuesPlay)
{
    SetFrames(24);
    Hover(400, 130);
    SetEffectType(1, 3, 200);
    enemy->work22 = 3;
    Kind(0).points[0][0] = 10, Kind(0).points[0][1] = 20, Kind(0).points[0][2] = -30;
    InBlow(2, 4, 17);
    enemy->state = 1;
    // Values that differ from those the shot is given, so that a field put back, one cleared and
    // one left changed can be told apart below.
    enemy->gravity = 0x3000, enemy->rotZ = 5, enemy->work92 = 777;
    Run(FlyerEnemyD);   // frame 18
    EXPECT_EQ(Spawns("type 200 parent e1 row 0 column 2"), 1u);
    const ObjectRecord *shot = Spawned(200);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->gravity, 0);
    // 300 short of a full turn of 4096, in other words an angle of -300.
    EXPECT_EQ(shot->rotZ, 3796);
    EXPECT_EQ(shot->work92, 60);
    EXPECT_EQ(shot->work68, 10 << 12);
    EXPECT_EQ(shot->work76, -30 << 12);
    EXPECT_EQ(enemy->gravity, 0x3000) << "put back";
    EXPECT_EQ(enemy->rotZ, 5);
    EXPECT_EQ(enemy->work92, 0) << "the spit holds still";
    // Unlike gravity and rotZ, the launch offset is not restored and stays in the flyer's own
    // record.
    EXPECT_EQ(enemy->work68, 10 << 12) << "left";
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 35 pitch 1619 volume 6144"), 1u);
    EXPECT_EQ(Cues("cue 35 pitch 2048"), 0u);
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 35 pitch 2048 volume 6144"), 1u);
    // The recovery: 15 frames after the animation ends.
    for (int i = 0; i < 6; i++) Run(FlyerEnemyD);   // frames 19-23, then the end
    EXPECT_EQ(enemy->state, 0);
    EXPECT_EQ(enemy->aiTimer, 15);
    // After 14 of the 15 frames the attack still holds; the next call ends it and decides in the
    // same frame, so the random state is set just before that call.
    Run(FlyerEnemyD, 14);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    GameRandomState = StateFor({{0, 1}, {50, 100}});   // the bob, then an approach
    Run(FlyerEnemyD);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->aiState, 2);
}

TEST_F(FlyerTest, DsWingsBeatOnFrameNineOfItsFlight)
{
    Hover(1000, 130);
    enemy->aiState = 2, enemy->aiTimer = 50;
    // One frame early, because the call steps the animation to 9 before the cues are queued. The
    // second beat comes two ring updates after the first.
    enemy->animation = 1, enemy->frame = 8;
    enemy->flags |= OBJ_ANIMATION_LOOPS;
    Run(FlyerEnemyD);
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 36 pitch 682 volume 6144"), 1u);
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 36 pitch 724"), 0u);
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 36 pitch 724 volume 6144"), 1u);
}

TEST_F(FlyerTest, AFlyerHeldByAStatusDriftsHoldsItsHeightAndReacts)
{
    Hover(1000, 0);
    EnemyCombatRecords[1].status |= 0x40;   // multiplier 0
    enemy->vx = 10 << 12;
    enemy->frame = 3;
    enemy->hitTimer = 5;
    enemy->work92 = 1000;
    size_t before = Draws();
    Run(FlyerEnemyA);
    EXPECT_EQ(enemy->frame, 3) << "no animation";
    EXPECT_EQ(Draws() - before, 1u) << "the bob, no decision";
    // The drag still works while the flyer is held: an eighth and a 256th of 40960 come off, and
    // the remaining 35680 is the distance moved.
    EXPECT_EQ(enemy->x, 40960 - 5120 - 160);
    EXPECT_GT(enemy->y, 0) << "rising toward its height";
    EXPECT_EQ(enemy->aiTimer, 1) << "the hit reaction";
    EXPECT_EQ(enemy->work92, 0);
}

TEST_F(FlyerTest, StatusBit10EndsAnAttackBeforeItsHitTest)
{
    Hover(60, 40);
    InBlow(0, 3, 2);
    // With time left on the timer, only the status can end the attack in this call. The member
    // stands 60 units ahead, and a new decision follows at once, which is why a second draw is
    // prepared.
    enemy->aiTimer = 10;
    EnemyCombatRecords[1].status |= 0x10;
    GameRandomState = StateFor({{0, 1}, {70, 100}});   // the bob, then a wander
    Run(FlyerEnemyC);
    EXPECT_EQ(Damages(), 0u);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Lines("hit").size(), 0u);
}
