// Map set 0's effects: a scripted enemy stepped by one animation controller
// a frame through its commands, delays, holds, turns and cue; the chime of
// sparks; the music that fades out and switches.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/behaviour_tables.h"
#include "objects/shared_helpers.h"

namespace {

class TownEffects : public WithMapBlock {
protected:
    enum { FRAMES = 6 };
    uint8_t motion[32];
    uint32_t motions[1];
    uint32_t *savedMotions = nullptr;
    bool motionsSaved = false;   // tests call SetUp again to start over
    ObjectRecord *actor = nullptr, *speaker = nullptr;
    ObjectRecord host = {};
    int controllerType = 224;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!motionsSaved) savedMotions = AnimationSetTable, motionsSaved = true;
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = FRAMES;
        motions[0] = (uint32_t)(uintptr_t)motion;
        AnimationSetTable = motions;
        UseMapSet(0);
        host.flags = OBJ_ACTIVE;
        host.parent = &NullObjectRecord;
        speaker = KitPlaceMember(0, 8, 100, 10, 0, 0, 0, 0);
        actor = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
        actor->flags |= OBJ_SKIP;
        actor->parent = speaker;
        // A latched command that completed a cycle: the next one is taken.
        actor->work92 = (int32_t)0x80000000u;
    }
    void TearDown() override
    {
        AnimationSetTable = savedMotions;
        WithMapBlock::TearDown();
    }
    // n frames, each with one controller spawned before it.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            ASSERT_NE(KitSpawn(1, &host, controllerType), nullptr);
            KitRunFrames(1);
        }
    }
    void Command(int command, int script, int mode, int delay)
    {
        actor->state = (int16_t)(command | script << 8);
        actor->busy = (int16_t)mode;
        actor->work20 = (int16_t)delay;
    }
};

}  // namespace

// Table A's command 1 plays animation 2 looped; a new command waits for the
// cycle to complete; the end script runs once for the enemy's parent.
TEST_F(TownEffects, ACommandIsTakenOnlyAfterTheCurrentOneCompletedACycle)
{
    Command(1, 7, 0, 0);
    Step();
    EXPECT_EQ(actor->animation, 2);
    EXPECT_EQ(actor->frame, 0);
    Command(3, 0, 0, 0);
    Step(FRAMES - 2);   // frames 1-4 of the loop
    EXPECT_EQ(actor->animation, 2);
    EXPECT_EQ(actor->frame, FRAMES - 2);
    Step();             // the loop completes: script 7 for the parent
    EXPECT_EQ(actor->frame, 0);
    EXPECT_EQ(Lines("script", "script 7 by m0").size(), 1u);
    Step();             // taken now
    EXPECT_EQ(actor->animation, 3);
    EXPECT_EQ(actor->frame, 0);
    EXPECT_EQ(Lines("script").size(), 1u);
}

// The start delay: 0 and 10 start at once, 12 two frames on, 1 steps the
// animation showing, 2-9 leave the enemy still.
TEST_F(TownEffects, TheDelayDecidesWhenACommandStarts)
{
    struct Case {
        int delay;
        int frameAfter3;   // -1: not started (the animation left at 5)
    } cases[] = {{0, 2}, {10, 2}, {12, 0}, {1, 4}, {2, -1}, {9, -1}};
    for (const Case &c : cases) {
        SetUp();
        actor->animation = 5, actor->frame = 1;
        Command(1, 0, 0, c.delay);
        Step(3);
        if (c.frameAfter3 < 0) {
            EXPECT_EQ(actor->animation, 5) << c.delay;
            EXPECT_EQ(actor->frame, 1) << c.delay;
        } else {
            EXPECT_EQ(actor->animation, c.delay == 1 ? 5 : 2) << c.delay;
            EXPECT_EQ(actor->frame, c.frameAfter3) << c.delay;
        }
    }
}

// Table N's range holds its last frame one call, then goes on with the
// next animation of the range.
TEST_F(TownEffects, ARangeHoldsItsLastFrame)
{
    controllerType = 228;
    actor->kind = 1;
    Command(3, 0, 0, 0);
    Step(FRAMES);
    EXPECT_EQ(actor->animation, 2);
    EXPECT_EQ(actor->frame, FRAMES - 1);
    Step();
    EXPECT_EQ(actor->animation, 3);
    EXPECT_EQ(actor->frame, 0);
}

// A range whose drawn hold is 0 stays on its last frame, call after call,
// until a call brings a hold that is not 0; then the next animation.
TEST_F(TownEffects, ARangeWithHoldZeroStaysOnItsLastFrame)
{
    actor->work72 = 0;   // phase: start
    for (int call = 0; call < FRAMES + 5; call++) PlayScriptedAnimationRange(actor, speaker, 2, 3, 0);
    EXPECT_EQ(actor->animation, 2);
    EXPECT_EQ(actor->frame, FRAMES - 1);
    PlayScriptedAnimationRange(actor, speaker, 2, 3, 2);
    PlayScriptedAnimationRange(actor, speaker, 2, 3, 0);
    EXPECT_EQ(actor->frame, FRAMES - 1);
    PlayScriptedAnimationRange(actor, speaker, 2, 3, 0);
    EXPECT_EQ(actor->animation, 3);
    EXPECT_EQ(actor->frame, 0);
}

// Table D (kind 0 under type 226) turns while commands 1 and 3 play; table
// I (kind 1) plays map sound 16 at animation 2 frame 18; no flag 0x8 or a
// kind without a table leaves the enemy alone.
TEST_F(TownEffects, TurnsCuesAndUntouchedEnemies)
{
    *(uint16_t *)(motion + 0x16) = 30;
    controllerType = 226;
    Command(1, 0, 0, 0);
    Step(3);
    EXPECT_EQ(actor->rotY, -3 * 34);
    actor->work92 = (int32_t)0x80000000u;
    Command(3, 0, 0, 0);
    Step();
    int16_t at = actor->rotY;
    Step(2);
    EXPECT_EQ(actor->rotY, at + 2 * 34);

    SetUp();
    *(uint16_t *)(motion + 0x16) = 30;
    controllerType = 226;
    actor->kind = 1;
    SetSound(16, 44);
    Command(1, 0, 0, 0);
    Step(20);
    EXPECT_EQ(Frames("sound", "sample 44"), std::vector<int>({18}));

    struct Case {
        uint32_t flags, kind;
    } untouched[] = {{OBJ_ACTIVE, 0}, {OBJ_ACTIVE | OBJ_SKIP, 5}};   // type 226 has kinds 0-4
    for (const Case &c : untouched) {
        SetUp();
        actor->flags = c.flags, actor->kind = c.kind;
        Command(1, 0, 0, 0);
        Step(2);
        EXPECT_EQ(actor->work92, (int32_t)0x80000000u) << c.kind;   // never latched
    }
}

// The chime: three sparks a frame for 30 frames, sample 32 at 597, 682 and
// 724 in frames 0, 8 and 16.  The music fade: 55 frames from full volume,
// then the track FlagBlock byte 30 names; from 0 at once.
TEST_F(TownEffects, TheChimeAndTheMusicFade)
{
    KitSpawn(1, &host, 254);
    KitRunFrames(31);
    EXPECT_EQ(Lines("spawn", "type 255").size(), 90u);
    EXPECT_EQ(Frames("sound", "sound 32"), std::vector<int>({0, 8, 16}));
    EXPECT_NE(Lines("sound")[2].find("pitch 724"), std::string::npos);

    struct Case {
        int16_t volume;
        uint8_t flag;
        int frame, track;
    } cases[] = {{CD_VOLUME_FULL, 2, 54, 2}, {0, 7, 0, 0}, {CD_VOLUME_FULL, 1, 54, 1}};
    for (const Case &c : cases) {
        SetUp();
        FadeAttributes.cdVolume[0] = FadeAttributes.cdVolume[1] = c.volume;
        FlagBlock[30] = c.flag;
        KitSpawn(1, &host, 255);
        KitRunFrames(60);
        EXPECT_EQ(Frames("music"), std::vector<int>({c.frame})) << c.track;
        EXPECT_EQ(CurrentMusic, c.track);
        FlagBlock[30] = 0;
    }
    FadeAttributes.cdVolume[0] = FadeAttributes.cdVolume[1] = CD_VOLUME_FULL;
}
