// The defeats of the last bosses (map sets 26 and 27) and their pieces: the
// final defeat's sounds, shake, spikes and white fade that leaves the
// field for the ending video; the ends, scripts and boss marks of the
// other nine; the pieces' lives and the two-mode spark, worked out by hand.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "maps/effects/effect_routines.h"
#include "objects/shared_helpers.h"

namespace {

class LastDefeats : public WithMapBlock {
protected:
    enum { FRAMES = 12 };
    uint8_t motion[32];
    uint32_t motions[1];
    uint32_t *savedMotions = nullptr;
    bool motionsSaved = false;   // tests call SetUp again to start over
    int32_t savedMap = 0;
    ObjectRecord *boss = nullptr, *defeat = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!motionsSaved) savedMotions = AnimationSetTable, savedMap = CurrentMap, motionsSaved = true;
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = FRAMES;
        motions[0] = (uint32_t)(uintptr_t)motion;
        AnimationSetTable = motions;
        for (int n = 0; n < 4; n++) KitPlaceMember(n, 8, 100, 10, 0, 0, 300, 0);
        // The boss of kind 0, kept from its own routine, struck last by member 2.
        boss = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
        boss->kind = 0;
        boss->flags |= OBJ_SKIP;
        boss->contactBits = 2;
        FieldExitCode = 0, GameState = STATE_FIELD, EndingByte = 0, FieldFlags = 0;
        ScreenTintA = {0, 0, 0, 0};
        FlagBlock[2] = 0;
        CurrentMap = 13;
    }
    void TearDown() override
    {
        AnimationSetTable = savedMotions;
        CurrentMap = savedMap;
        WithMapBlock::TearDown();
    }
    void Start(int set, int type)
    {
        UseMapSet(set);
        defeat = KitSpawn(1, boss, type);
        ASSERT_NE(defeat, nullptr);
    }
    // A piece of map set 27 spawned from a host of the given counter.
    ObjectRecord *Piece(int pool, int type, int16_t counter, int16_t mode = 0)
    {
        UseMapSet(27);
        ObjectRecord *host = KitPlaceEnemy(1, 0, 100, 0, 0, 0);
        host->work22 = counter, host->work20 = mode;
        SetColour(host, 128, 128, 128);
        return KitSpawn(pool, host, type);
    }
    // The calls a routine makes until its record ends (0: not within n).
    static int Life(void (*routine)(ObjectRecord *), ObjectRecord *r, int n = 600)
    {
        for (int call = 1; call <= n; call++) {
            routine(r);
            if (!(r->flags & OBJ_ACTIVE)) return call;
        }
        return 0;
    }
};

}  // namespace

TEST_F(LastDefeats, TheFinalDefeatShakesFadesToWhiteAndLeavesForTheEnding)
{
    // Call t is kit frame t - 1 and, with no pause (12-frame animations
    // never show frame 27), counter t - 1.
    Start(27, 208);
    KitRunFrames(371);
    EXPECT_EQ(Frames("sound", "sound 11 pitch 450 volume 6144 6144"), std::vector<int>({96}));
    EXPECT_EQ(Frames("sound", "sound 32 pitch 512 volume 6144 6144"), std::vector<int>({97}));
    // The animations 11, 12, 14: the boss's frame steps on odd counters,
    // twelve to an animation, and stays on the last of 14 (counter 69 on).
    EXPECT_EQ(boss->animation, 14);
    EXPECT_EQ(boss->frame, FRAMES - 1);
    EXPECT_EQ(Frames("spawn", "type 197").front(), 69);
    EXPECT_EQ(Frames("spawn", "type 197").size(), 3u * (189 - 69 + 1));
    EXPECT_EQ(Frames("sound", "sound 5 pitch 256"), std::vector<int>({69}));
    EXPECT_EQ(Frames("sound", "sound 5 pitch 400"), std::vector<int>({70}));
    // A spike on counters 177, 179, ... 299.
    std::vector<int> spikes;
    for (int n = 177; n <= 299; n += 2) spikes.push_back(n);
    EXPECT_EQ(Frames("spawn", "type 203"), spikes);
    // The vertical shake from frame count 103: 8 on odd counts, 0 on even.
    std::vector<std::string> shakes = Lines("shake");
    ASSERT_EQ(shakes.size(), 371u - 102u);
    for (size_t i = 0; i < shakes.size(); i++) {
        int frame = 0, x = 0, y = 0;
        sscanf(shakes[i].c_str(), "%d shake %d %d", &frame, &x, &y);
        EXPECT_EQ(frame, 102 + (int)i);
        EXPECT_EQ(y, ((frame + 1) & 1) ? 8 : 0);
    }
    // Black at 320, then 5 brighter a call: 255 in the call with counter 371.
    std::vector<std::string> tints = Lines("tint");
    ASSERT_EQ(tints.size(), 51u);
    EXPECT_EQ(tints.front(), "320 tint 0 0 0 on");
    EXPECT_EQ(tints.back(), "370 tint 250 250 250 on");
    EXPECT_EQ(ScreenTintA.r, 250);
    EXPECT_EQ(ScreenTintA.blend, 1);
    EXPECT_EQ(FieldExitCode, 0);
    EXPECT_EQ(GameState, STATE_FIELD);
    EXPECT_EQ(EndingByte, 0);
    EXPECT_FALSE(FieldFlags & 0x2);
    KitRunFrames(1);
    EXPECT_EQ(Lines("tint").back(), "371 tint 255 255 255 on");
    EXPECT_EQ(FieldExitCode, 253);
    EXPECT_EQ(GameState, STATE_ENDING_VIDEO);
    EXPECT_EQ(EndingByte, 3);
    EXPECT_TRUE(FieldFlags & 0x2);
    EXPECT_TRUE(Lines("script").empty());
}

TEST_F(LastDefeats, EachDefeatEndsOnItsCounterWithItsScripts)
{
    struct Case {
        const char *name;
        int set, type, endFrame;
        std::vector<std::string> scripts;
        bool requestsAmbient;
    } cases[] = {
        {"fade and burst: reaches 120", 26, 207, 119, {"script 0 by m2"}, true},
        {"flicker: reaches 140", 26, 205, 139, {"script 0 by m2"}, true},
        {"stretch: reaches 200", 26, 198, 199, {"script 0 by m2"}, true},
        {"blackout off map 16: 110, no script", 26, 200, 110, {}, true},
        {"convulse: 140", 26, 201, 140, {"script 0 by m2"}, true},
        {"quake: reaches 105, scripts 0 and 1", 27, 207, 104, {"script 0 by m2", "script 1 by m2"}, true},
        {"shrink and chime: reaches 240, no ambient", 27, 204, 239, {"script 0 by m2"}, false},
        {"whiteout: state timer 140, no object", 27, 202, 139, {"script 0 by null"}, true},
        {"lightning: above 130, no object", 27, 203, 131, {"script 0 by null"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start(c.set, c.type);
        KitRunFrames(c.endFrame);
        EXPECT_TRUE(defeat->flags & OBJ_ACTIVE);
        EXPECT_FALSE(boss->flags & 0x2000000u);
        KitRunFrames(1);
        EXPECT_FALSE(defeat->flags & OBJ_ACTIVE);
        std::vector<std::string> scripts;
        for (const std::string &line : Lines("script")) {
            EXPECT_EQ(std::stoi(line), c.endFrame);
            scripts.push_back(line.substr(line.find(' ') + 1));
        }
        EXPECT_EQ(scripts, c.scripts);
        EXPECT_EQ((boss->flags & 0x2004000u), 0x2004000u);
        EXPECT_EQ(!Lines("ambient").empty(), c.requestsAmbient);
    }
}

TEST_F(LastDefeats, TheQuakeWithTheMapFlagRunsScriptZeroTwice)
{
    FlagBlock[2] = 1;
    Start(27, 207);
    KitRunFrames(105);
    EXPECT_EQ(Lines("script"), std::vector<std::string>({"104 script 0 by m2", "104 script 0 by m2"}));
}

TEST_F(LastDefeats, TheLightningLaunchesItsChainsByCounterFortyFour)
{
    // However the draws fall, twelve segments by counter 44, and none later.
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        SetUp();
        GameRandomState = seed;
        Start(27, 203);
        KitRunFrames(60);
        std::vector<int> chains;
        for (const std::string &line : Lines("spawn", "type 197 parent p1")) chains.push_back(std::stoi(line));
        ASSERT_EQ(chains.size(), 12u);
        EXPECT_LE(chains.front(), 44);
        EXPECT_GE(chains.front(), 34);
        EXPECT_EQ(chains.front(), chains.back());
    }
}

TEST_F(LastDefeats, ThePiecesLiveTheirCounts)
{
    // The spiral 2000 units in at 30 a call; the ring 1000 wider a call to
    // 30000; the shard on its spawner's clock from 60 (fading at 70, by 15
    // a call from 128); the spinner's clock from 480 to 500.
    EXPECT_EQ(Life(SpiralInSprite, Piece(3, 249, 0)), 67);
    EXPECT_EQ(Life(FlatRing, Piece(2, 205, 0)), 30);
    ObjectRecord *shard = Piece(2, 195, 60);
    for (int call = 1; call <= 10; call++) RisingShard(shard);
    EXPECT_EQ(shard->red, 128);
    EXPECT_EQ(Life(RisingShard, shard), 9);   // 113, 98, ... 8, then black
    ObjectRecord *spinner = Piece(2, 204, 480, 16);
    EXPECT_EQ(Life(GrowingSpinner, spinner), 20);
    EXPECT_EQ(spinner->scaleX, 16 * 500);   // it grew for its first 16 calls
}

TEST_F(LastDefeats, TheSpikesRiseOnlyWhenTheirSharedDelayMeetsOne)
{
    // Call 1 sets the spike up and counts its delay once; the delay is then
    // put at D - 1 as a set-up delay of D leaves it.  From call 11 the fade
    // redraws it (3 here) and counts it too.
    struct Case {
        int16_t delay;
        int riseCall, endCall;
    } cases[] = {{5, 5, 20}, {11, 11, 20}, {15, 0, 19}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        SetUp();
        ObjectRecord *spike = Piece(2, 203, 0);
        RisingSpike(spike);
        spike->busy = (int16_t)(c.delay - 1);
        int rose = 0, ended = 0;
        for (int call = 2; call <= 40 && !ended; call++) {
            if (call == 11) GameRandomState = Next(3);
            size_t before = Lines("sound", "sound 12 pitch 512").size();
            RisingSpike(spike);
            if (Lines("sound", "sound 12 pitch 512").size() > before) rose = call;
            if (!(spike->flags & OBJ_ACTIVE)) ended = call;
        }
        EXPECT_EQ(rose, c.riseCall);
        EXPECT_EQ(ended, c.endCall);
    }
}

TEST_F(LastDefeats, TheRedFlashSparkStrikesEveryOpenMemberAtItsSixthStep)
{
    // Mode 2: tints at 10, 9, 8, 7, 6 (calls 5 to 9), status 06 through the
    // hit wrapper at 6 on each member not busy nor protected, the end at 0.
    PartyRecords[1].busy = 4;
    PartyRecords[3].flags |= OBJ_PROTECTED;
    ObjectRecord *spark = Piece(3, 222, 0, 2);
    static const ScreenTint tints[5] = {{250, 100, 100, 1}, {180, 80, 80, 1}, {120, 60, 60, 1}, {80, 30, 30, 1},
                                        {0, 0, 0, 1}};
    for (int call = 1; call <= 9; call++) {
        DualModeSpark(spark);
        if (call >= 5) {
            EXPECT_EQ(ScreenTintA.r, tints[call - 5].r);
            EXPECT_EQ(ScreenTintA.g, tints[call - 5].g);
            EXPECT_EQ(ScreenTintA.b, tints[call - 5].b);
        }
    }
    std::vector<std::string> hits = Lines("status", "status 11 ");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(hits[0].find(" m0 by e1"), std::string::npos);
    EXPECT_NE(hits[1].find(" m2 by e1"), std::string::npos);
    EXPECT_EQ(Life(DualModeSpark, spark), 6);

    // Both modes end with their spawner; the flash leaves the tint black.
    for (int16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        SetUp();
        ObjectRecord *s = Piece(3, 222, 0, mode);
        DualModeSpark(s);
        ScreenTintA = {90, 90, 90, 1};
        s->parent->flags |= OBJ_KNOCKED_OUT;
        DualModeSpark(s);
        EXPECT_FALSE(s->flags & OBJ_ACTIVE);
        EXPECT_EQ(ScreenTintA.r, mode == 2 ? 0 : 90);
    }
}
