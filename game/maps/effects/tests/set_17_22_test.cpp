// Map sets 17 to 22's own effects: the puppet driver's commands, delays
// and end scripts, the flame jet's reach and its guard, the poison pit, the
// current streaks' one reading of their flag, and their places in the
// tables.
#include "effect_floor_fixture.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "maps/effects/effect_routines.h"

namespace {

class Sets17To22 : public WithEffectFloor {
protected:
    enum { FRAMES = 8 };
    uint8_t motion[32];
    uint32_t motions[1];
    uint32_t *savedMotions = nullptr;
    bool motionsSaved = false;   // tests call SetUp again to start over
    ObjectRecord host = {};

    void SetUp() override
    {
        WithEffectFloor::SetUp();
        if (!motionsSaved) savedMotions = AnimationSetTable, motionsSaved = true;
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = FRAMES;
        motions[0] = (uint32_t)(uintptr_t)motion;
        AnimationSetTable = motions;
        host = ObjectRecord();
        host.flags = OBJ_ACTIVE | OBJ_POOL;
        host.red = host.green = host.blue = 128;
    }
    void TearDown() override
    {
        AnimationSetTable = savedMotions;
        WithEffectFloor::TearDown();
    }
    // A puppet: kind 2, kept from its own routine, its command words as the
    // map's scripts write them, the previous command finished.
    void Command(int command, int script, int endMode, int delay)
    {
        enemy->kind = 2;
        enemy->flags |= OBJ_SKIP;
        enemy->animationSet = 0;
        enemy->state = (int16_t)(command | script << 8);
        enemy->busy = (int16_t)endMode;
        enemy->work20 = (int16_t)delay;
        enemy->link = &PartyRecords[1];
    }
    // One driver spawn a frame, as the map spawns it.
    void Drive(int calls)
    {
        for (int i = 0; i < calls; i++) {
            KitSpawn(1, &host, 224);
            KitRunFrames(1);
        }
    }
};

}  // namespace

TEST_F(Sets17To22, APuppetStartsAfterItsDelayAndRunsItsScriptAtTheLastFrame)
{
    struct Case {
        int delay;
        int startCall;   // the call that shows frame 0; 0: never
    } cases[] = {{0, 1}, {10, 1}, {12, 3}, {2, 0}, {5, 0}, {9, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        SetUp();
        UseMapSet(17);
        KitPlaceMember(1, 0, 100, 10, 0, 0, 500, 0);
        Command(1, 5, 0, c.delay);
        enemy->work92 = (int32_t)0x80000000u;
        enemy->frame = 4;
        enemy->animation = 6;
        int shownAt = 0;
        for (int call = 1; call <= 12; call++) {
            Drive(1);
            if (!shownAt && enemy->animation == 0 && enemy->frame == 0) shownAt = call;
        }
        EXPECT_EQ(shownAt, c.startCall);
        if (c.startCall) {
            // Frame 7 (the last) comes 7 calls after frame 0: the loop
            // goes back to 0 and script 5 runs once for the puppet's link.
            EXPECT_EQ(Frames("script", "script 5 by m1"), std::vector<int>({c.startCall + 6}));
        } else {
            EXPECT_EQ(enemy->frame, 4) << "never started";
            EXPECT_TRUE(Lines("script").empty());
        }
        TearDown();
    }
}

// A delay of 1 is the playing phase: the animation runs on from where it
// stands, not from frame 0.
TEST_F(Sets17To22, APuppetDelayOfOneContinuesTheCurrentAnimation)
{
    UseMapSet(17);
    Command(1, 0, 0, 1);
    enemy->work92 = (int32_t)0x80000000u;
    enemy->animation = 0;
    enemy->frame = 3;
    Drive(2);
    EXPECT_EQ(enemy->frame, 5);
}

// Command 2: animation 3 up to frame 10, ten calls' hold, back down to 0,
// then the script.  A new command waits for the running one to finish.
TEST_F(Sets17To22, ForthAndBackAndANewCommandOnlyAfterTheLastOneFinished)
{
    UseMapSet(17);
    Command(2, 7, 0, 0);
    enemy->work92 = (int32_t)0x80000000u;
    std::vector<int> frames;
    for (int call = 0; call < 32; call++) {
        Drive(1);
        frames.push_back(enemy->frame);
    }
    std::vector<int> expected;
    for (int f = 0; f <= 10; f++) expected.push_back(f);
    for (int k = 0; k < 11; k++) expected.push_back(10);
    for (int f = 9; f >= 0; f--) expected.push_back(f);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(Frames("script", "script 7 by m1"), std::vector<int>({31}));

    SetUp();
    UseMapSet(17);
    Command(1, 0, 0, 0);
    enemy->work92 = (int32_t)0x80000000u;
    Drive(3);
    enemy->state = 2;   // a new command while the loop runs
    Drive(4);
    EXPECT_EQ(enemy->animation, 0) << "command 1 still running";
    EXPECT_EQ(enemy->frame, 6);
    Drive(1);   // the loop completes
    EXPECT_EQ(enemy->frame, 0);
    Drive(1);
    EXPECT_EQ(enemy->animation, 3) << "taken once command 1 finished";
    EXPECT_EQ(enemy->frame, 0);
}

// The jet flies 40 units a call fading by eighths: red 190, 166, 145, ...,
// 23 in call 15, 20 in call 16; a member whose point comes within 250
// units only at call 16 (850 ahead) is never struck, one at 810 is struck
// in call 15 (frame 14).  A guard facing it (not exactly) puts it out.
TEST_F(Sets17To22, TheFlameJetStrikesWhileHotAndAGuardPutsItOut)
{
    struct Case {
        int distance, heading;
        uint32_t guard;
        int hitFrame;   // -1: none
        bool putOut;
    } cases[] = {
        {810, 0, 0, 14, false}, {850, 0, 0, -1, false}, {300, 1948, OBJ_GUARD, -1, true}, {300, 2048, OBJ_GUARD, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        SetUp();
        UseMapSet(18);
        Kind(0).derived[0] = 400;
        KitPlaceMember(0, 0, 100, 10, 0, -60, c.distance, c.heading, c.guard);
        host.owner = enemy;
        KitSpawn(2, &host, 196);
        KitRunFrames(31);
        std::vector<int> hits = Frames("damage");
        EXPECT_EQ(hits, c.hitFrame >= 0 ? std::vector<int>({c.hitFrame}) : std::vector<int>());
        std::vector<int> ends = Frames("free", "p2:0");
        ASSERT_EQ(ends.size(), 1u);
        if (c.putOut) EXPECT_LT(ends[0], 30);
        else EXPECT_EQ(ends[0], 30) << "31 calls";
        TearDown();
    }
}

// The pit tints the light, poisons members below y -200 (3 percent, as the
// hit timer allows), puts a particle at each of five vents every odd call
// and never ends.
TEST_F(Sets17To22, ThePoisonPitHurtsBelowTwoHundredAndNeverEnds)
{
    UseMapSet(20);
    KitPlaceMember(0, 0, 100, 10, 0, -201, 0, 0);
    KitPlaceMember(1, 0, 100, 10, 100, -200, 0, 0);
    ObjectRecord *pit = KitSpawn(1, &host, 198);
    KitRunFrames(100);
    EXPECT_EQ(KitTrace({"ambient"}), std::vector<std::string>{"0 ambient 150 50 250 mode 2"});
    EXPECT_EQ(Lines("damage"), std::vector<std::string>{"0 damage m0 amount 3 hp 97"});
    std::vector<int> vents;
    for (int f = 1; f < 100; f += 2) {
        for (int k = 0; k < 5; k++) vents.push_back(f);
    }
    EXPECT_EQ(Frames("spawn", "type 239 parent p1:0"), vents);
    EXPECT_TRUE(pit->flags & OBJ_ACTIVE);
}

// Each streak reads its flag bit once: a change later leaves it going.
TEST_F(Sets17To22, CurrentStreaksKeepTheWayTheirFlagGaveThem)
{
    struct Case {
        int type;
        uint8_t flags;
        int16_t heading;
        int endPast;   // the x it ends beyond, in its direction
        bool leftward;
    } cases[] = {
        {252, 0x04, 1024, -1100, true}, {252, 0, 3072, 800, false},
        {251, 0x08, 1024, 1800, false}, {251, 0, 3072, -200, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.flags));
        SetUp();
        UseMapSet(22);
        FlagBlock[34] = c.flags;
        ObjectRecord *streak = KitSpawn(2, &host, c.type);
        KitRunFrames(1);
        EXPECT_EQ(streak->rotY, c.heading);
        FlagBlock[34] ^= 0x0C;
        int32_t last = streak->x;
        for (int k = 0; k < 200 && (streak->flags & OBJ_ACTIVE); k++) {
            last = streak->x;
            KitRunFrames(1);
            EXPECT_EQ(streak->x < last, c.leftward);
        }
        EXPECT_FALSE(streak->flags & OBJ_ACTIVE);
        int32_t x = streak->x >> 12;
        EXPECT_TRUE(c.leftward ? x < c.endPast : x > c.endPast) << x;
        EXPECT_TRUE(c.leftward ? (last >> 12) >= c.endPast : (last >> 12) <= c.endPast);
        FlagBlock[34] = 0;
        TearDown();
    }
}

TEST_F(Sets17To22, TheSetsOwnEffectsStandInTheirTables)
{
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {17, 1, 224, PuppetDriver},   {18, 1, 196, FlameJetEmitter}, {18, 2, 196, FlameJet},
        {18, 3, 193, FallingEmber},   {18, 3, 194, EmberBurst},      {18, 3, 195, EmberFade},
        {18, 3, 240, DustPuffA},      {18, 3, 242, DustPuffB},       {19, 3, 240, FlickerSpriteA},
        {19, 3, 241, FlickerSpriteB}, {20, 1, 198, PoisonPit},       {21, 1, 198, PoisonPit},
        {22, 1, 198, PoisonPit},      {20, 1, 245, BubbleBurst},     {22, 1, 245, BubbleBurst},
        {22, 2, 251, CurrentStreak},  {22, 2, 252, CurrentStreak},   {22, 2, 253, FlagBarrierModel},
    };
    for (const Case &c : cases) {
        ObjectRoutine *table = c.pool == 1 ? MapSets[c.set].pool1 : c.pool == 2 ? MapSets[c.set].pool2 : MapSets[c.set].pool3;
        EXPECT_EQ(table[c.type - 192], c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}
