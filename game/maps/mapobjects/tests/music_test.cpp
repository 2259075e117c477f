// The music changer's show call by call (the view's three draws, the
// samples, the column's widening and settling, the flash of the screen
// colour) and what it changes after it: the map's music and the party's
// healing, or nothing; the ambient emitter and the twinkling marker.
#include "map_object_fixture.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/globals.h"
#include "drawing/drawing.h"

namespace {

class Music : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(1);
        savedDescriptor = CurrentDescriptor;
        savedArea = CurrentArea, savedMap = CurrentMap, savedMusic = CurrentMusic;
        CameraMode = CAMERA_PLAYER;
    }
    void TearDown() override
    {
        CurrentDescriptor = savedDescriptor;
        CurrentArea = savedArea, CurrentMap = savedMap, CurrentMusic = savedMusic;
    }
    // The change of a value in each of n frames.
    std::vector<int> Steps(int n, int16_t *value)
    {
        std::vector<int> steps;
        for (int i = 0; i < n; i++) {
            int before = *value;
            KitRunFrames(1);
            steps.push_back(*value - before);
        }
        return steps;
    }
    const MapDescriptor *savedDescriptor;
    int32_t savedArea, savedMap, savedMusic;
};

}  // namespace

// Hidden until a script writes 1.  The start draws the view's pitch (200 +
// d mod 400), yaw (512 + d mod 200) and distance (600 + d mod 200) in that
// order, takes the camera (mode 3) and plays sample 13.  x and z widen by
// 120 to 4096 in 35 calls (sample 10 at pitch 700); y settles from 32000 by
// 120, 135, 150, ... to 4096 in 54 calls (sample 15); the screen colour
// brightens by 10 to 80 and darkens by 5 to 15 (21 calls), then is 0, the
// view and camera mode are back and track 5 plays: the living member is
// healed (pool-1 type 89), the dead one not.
TEST_F(Music, TheShowThenTheNewTrack)
{
    MapDescriptor descriptor = {};
    CurrentDescriptor = &descriptor;
    CurrentArea = 1, CurrentMap = 0, CurrentMusic = 255;
    KitPlaceMember(0, 1, 100, 10, 30, 0, 0, 0);
    KitPlaceMember(1, 1, 0, 10, 60, 0, 0, 0, OBJ_KNOCKED_OUT);
    ObjectRecord *changer = Place(2, 24, 0, 0, 0, 0x305);   // track 5 in the low byte
    changer->rotY = 100;
    KitRunFrames(4);
    EXPECT_TRUE(changer->flags & OBJ_HIDDEN);
    EXPECT_EQ(changer->state, 0);
    EXPECT_TRUE(KitDrawsBy("o2").empty());

    changer->state = 1;
    int f = KitFrame();
    KitRunFrames(1);
    std::vector<KitDraw> draws = KitDrawsBy("o2");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(ViewAnglePointer[0], 200 + draws[0].value % 400);
    EXPECT_EQ(ViewAnglePointer[1], 100 + 512 + draws[1].value % 200);
    EXPECT_EQ(ViewAnglePointer[2], 0);
    EXPECT_EQ(EyePositionPointer[0], DefaultViewEye[0]);
    EXPECT_EQ(EyePositionPointer[1], DefaultViewEye[1]);
    EXPECT_EQ(EyePositionPointer[2], 600 + draws[2].value % 200);
    EXPECT_EQ(ListenerPointer, DoorViewRecords.focus);
    EXPECT_EQ(CameraMode, CAMERA_SCRIPT_ENDING);
    EXPECT_FALSE(changer->flags & OBJ_HIDDEN);
    EXPECT_EQ(changer->scaleY, 32000);
    EXPECT_EQ(KitTrace({"sound"}), std::vector<std::string>{At(f, "sound o2 sample 13 pitch 1024 volume 8192")});

    std::vector<int> widen = Steps(35, &changer->scaleX);
    EXPECT_EQ(std::vector<int>(widen.begin(), widen.end() - 1), std::vector<int>(34, 120));
    EXPECT_EQ(widen.back(), 16) << "held at 4096";
    EXPECT_EQ(changer->scaleZ, 4096);
    EXPECT_EQ(KitTrace({"sound"}).back(), At(f + 35, "sound o2 sample 10 pitch 700 volume 8192"));

    std::vector<int> settle = Steps(54, &changer->scaleY);
    for (int i = 0; i < 53; i++) EXPECT_EQ(settle[i], -(120 + 15 * i)) << i;
    EXPECT_EQ(changer->scaleY, 4096);
    EXPECT_EQ(KitTrace({"sound"}).back(), At(f + 89, "sound o2 sample 15 pitch 1024 volume 8192"));

    KitRunFrames(21);
    std::vector<std::string> tints;
    for (int i = 0; i < 21; i++) {
        int grey = i < 8 ? 10 * (i + 1) : 80 - 5 * (i - 7);
        std::string g = std::to_string(grey);
        tints.push_back(At(f + 90 + i, "tint " + g + " " + g + " " + g + " on"));
    }
    tints.push_back(At(f + 110, "tint 0 0 0 on"));
    EXPECT_EQ(KitTrace({"tint"}), tints);
    EXPECT_EQ(changer->state, 99);
    EXPECT_EQ(CameraMode, CAMERA_PLAYER) << "the saved mode";
    EXPECT_NE(ViewAnglePointer, DoorViewRecords.angles) << "the view's own records again";
    EXPECT_NE(EyePositionPointer, DoorViewRecords.eye);
    EXPECT_EQ(ListenerPointer, ViewCentre);
    EXPECT_EQ(KitTrace({"music"}), std::vector<std::string>{At(f + 110, "music 5")});
    EXPECT_EQ(CurrentMusic, 5);
    EXPECT_EQ(descriptor.music, 5);
    std::vector<std::string> heals;
    for (const std::string &line : KitTrace({"spawn"})) {
        // (The heal itself spawns its pool-2 sparkle: pool 1's only.)
        if (line.find(" spawn p1") != std::string::npos && line.find(" type 89 ") != std::string::npos) {
            heals.push_back(line);
        }
    }
    ASSERT_EQ(heals.size(), 1u) << "the living member only";
    EXPECT_EQ(heals[0].substr(0, At(f + 110, "spawn p1:").size()), At(f + 110, "spawn p1:"));
    EXPECT_NE(heals[0].find(" type 89 parent m0 "), std::string::npos) << heals[0];
    changer->scaleX = 100;
    KitRunFrames(1);
    EXPECT_EQ(changer->scaleX, 4096) << "kept at full size";
}

// The same show with the track already playing (no healing), and in area 3
// map 8 or area 4 map 6 (the music stays as it is).
TEST_F(Music, WhenTheShowChangesNothing)
{
    struct Case {
        int area, map, playing;
        uint8_t descriptorMusic;
    } cases[] = {{1, 0, 5, 5}, {3, 8, 2, 9}, {4, 6, 2, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.map);
        KitReset();
        MapDescriptor descriptor = {};
        descriptor.music = 9;
        CurrentDescriptor = &descriptor;
        CurrentArea = c.area, CurrentMap = c.map, CurrentMusic = c.playing;
        KitPlaceMember(0, 1, 100, 10, 30, 0, 0, 0);
        ObjectRecord *changer = Place(0, 34, 0, 0, 0, 5);
        changer->state = 1;
        KitRunFrames(111);
        EXPECT_EQ(changer->state, 99);
        EXPECT_EQ(KitTrace({"tint"}).back(), "110 tint 0 0 0 on");
        EXPECT_TRUE(KitTrace({"music"}).empty());
        EXPECT_TRUE(KitTrace({"spawn"}).empty());
        EXPECT_EQ(CurrentMusic, c.playing);
        EXPECT_EQ(descriptor.music, c.descriptorMusic);
    }
}

// Each call draws; an even draw sprays effect 63 (pool-3 type 255) at it.
TEST_F(Music, TheAmbientEmitterSpraysOnEvenDraws)
{
    Place(0, 48, 0, 0, 0);
    KitRunFrames(12);
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ(draws.size(), 12u);
    std::vector<std::string> expected;
    for (const KitDraw &d : draws) {
        if (d.value % 2 == 0) expected.push_back(std::to_string(d.frame) + " spawn p3:");
    }
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_EQ(spawns.size(), expected.size());
    for (size_t i = 0; i < spawns.size(); i++) {
        EXPECT_EQ(spawns[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_NE(spawns[i].find(" type 255 parent o0 "), std::string::npos) << spawns[i];
    }
}

// Hidden until a draw of 1 mod 13; then it grows from 0 by 512 to 4608,
// shrinks by 1024 and hides below 0, its sprite frame cycling 0-2.  Key
// bit A hides it for good; key bit 0 is never looked at.
TEST_F(Music, TheTwinklingMarkerUntilItsKeyItemExists)
{
    memset(ItemBlock, 0, sizeof ItemBlock);
    ObjectRecord *marker = Place(0, 33, 0, 0, 0, 9);
    int shown = -1;
    for (int i = 0; i < 400 && shown < 0; i++) {
        KitRunFrames(1);
        if (!(marker->flags & OBJ_HIDDEN)) shown = KitFrame() - 1;
    }
    ASSERT_GE(shown, 0) << "never shown";
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ((int)draws.size(), shown + 1) << "one draw a call while hidden";
    for (int i = 0; i < shown; i++) EXPECT_NE(draws[i].value % 13, 1) << i;
    EXPECT_EQ(draws.back().value % 13, 1);
    EXPECT_EQ(marker->scaleX, 0);
    std::vector<int> scales, frames;
    for (int i = 0; i < 14; i++) {
        KitRunFrames(1);
        scales.push_back(marker->scaleX);
        frames.push_back(marker->spriteFrame);
    }
    EXPECT_EQ(scales, (std::vector<int>{512, 1024, 1536, 2048, 2560, 3072, 3584, 4096, 4608, 3584, 2560, 1536, 512,
                                        -512}));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_TRUE(marker->flags & OBJ_HIDDEN);
    EXPECT_EQ((int)KitDrawsBy("o0").size(), shown + 1) << "no draws while shown";

    ItemBlock[0] = 0x01;   // key bit 0 means nothing to it
    KitRunFrames(1);
    EXPECT_EQ(marker->state, 1);
    ItemBlock[1] = 0x02;   // key bit 9
    KitRunFrames(1);
    EXPECT_EQ(marker->state, 2);
    EXPECT_TRUE(marker->flags & OBJ_HIDDEN);
    size_t drawn = KitDrawsBy("o0").size();
    KitRunFrames(20);
    EXPECT_EQ(KitDrawsBy("o0").size(), drawn) << "gone for good";
}
