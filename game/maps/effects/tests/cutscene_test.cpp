// The cut-scenes after a boss battle, frame by frame from the start frame:
// the camera's draws, the emblem and its sparks, the sounds, the tint
// ramps, the poses, the message and the end's script, music and camera.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/behaviour_tables.h"
#include "drawing/drawing.h"
#include "field/camera.h"

namespace {

class Cutscenes : public WithMapBlock {
protected:
    ObjectRecord host = {};
    ObjectRecord *controller = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        memset(CutsceneMember, 0, sizeof CutsceneMember);
        ScreenTintA = ScreenTintB = {0, 0, 0, 0};
        ResetViewPointers();
        host.flags = OBJ_ACTIVE;
        host.parent = &NullObjectRecord;
        for (int n = 0; n < 4; n++) KitPlaceMember(n, n == 1 ? 2 : 8 + n, 100, 10, n * 50, 0, 0, 0);
    }
    void Start(int set, int type)
    {
        UseMapSet(set);
        controller = KitSpawn(1, &host, type);
        ASSERT_NE(controller, nullptr);
    }
};

}  // namespace

// Map set 3's type 199 with four idle members and CutsceneMember never
// written: member 0 is the one, the whole timeline from the start frame 0.
TEST_F(Cutscenes, TheEmblemSceneRunsItsTimelineAndEndsInMusic)
{
    CurrentMusic = 3;
    Start(3, 199);
    KitRunFrames(1);
    // The camera: angles x, y, then the distance, drawn by the controller.
    std::vector<KitDraw> draws = KitDrawsBy("p1:0");
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(ViewAnglePointer[0], (int16_t)(draws[0].value % 400 + 200));
    EXPECT_EQ(ViewAnglePointer[1], (int16_t)(draws[1].value % 200 + 512));
    EXPECT_EQ(EyePositionPointer[2], draws[2].value % 200 + 700);
    EXPECT_NE(ViewAnglePointer, DefaultViewAngles);
    EXPECT_EQ(ListenerPointer[0], PartyRecords[0].x);
    // The emblem (pool-3 type 192, mode 2) and its halo, then 31 sparks.
    std::vector<std::string> spawns = Lines("spawn", "type 192");
    ASSERT_EQ(spawns.size(), 33u);
    EXPECT_NE(spawns[0].find("parent p1:0"), std::string::npos);
    const ObjectRecord *emblem = nullptr;
    for (const ObjectRecord &p : Pool3Records) {
        if ((p.flags & OBJ_ACTIVE) && p.work20 == 2) emblem = &p;
    }
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(emblem->spawnParam2, 7);
    EXPECT_EQ(emblem->sprite->textureWord, 9);

    KitRunFrames(153);   // frames 1-153
    EXPECT_EQ(ScreenTintB.r, 250);
    EXPECT_EQ(ScreenTintA.g, 75);
    EXPECT_EQ(ScreenTintA.blend, 1);
    KitRunFrames(1);     // 154: the poses
    EXPECT_EQ(PartyRecords[0].animation, 6);
    EXPECT_EQ(PartyRecords[0].frame, 4);
    EXPECT_EQ(PartyRecords[1].animation, 4);   // class byte 2
    EXPECT_EQ(PartyRecords[1].frame, 5);
    KitRunFrames(24);    // to 178
    EXPECT_EQ(ScreenTintB.r, 0);
    EXPECT_EQ(ScreenTintA.b, 0);
    KitRunFrames(23);    // to 201

    struct Sound {
        int frame;
        const char *text;
    } sounds[] = {
        {0, "sound 15 pitch 512 volume 4096 4096"}, {1, "sound 9 pitch 256 volume 4096 4096"},
        {2, "sound 47 pitch 1024 volume 4096 4096"}, {41, "sound 44 pitch 362 volume 4096 4096"},
        {42, "sound 32 pitch 512 volume 4096 4096"}, {129, "sound 5 pitch 256 volume 4096 4096"},
        {130, "sound 5 pitch 362 volume 4096 4096"}, {155, "sound 35 pitch 809 volume 4096 4096"},
    };
    std::vector<std::string> heard;   // the scene's own (the restore effects sound at 201)
    for (const std::string &line : Lines("sound")) {
        if (std::stoi(line) < 201) heard.push_back(line);
    }
    ASSERT_EQ(heard.size(), sizeof sounds / sizeof sounds[0]);
    for (size_t i = 0; i < heard.size(); i++) {
        EXPECT_EQ(std::stoi(heard[i]), sounds[i].frame) << heard[i];
        EXPECT_NE(heard[i].find(sounds[i].text), std::string::npos) << heard[i];
    }
    EXPECT_EQ(Frames("spawn", "type 192").size(), 33u + 114 + 31);   // trailing sparks 42-155 and the burst
    EXPECT_EQ(Frames("object", "text state 292 speaker m0"), std::vector<int>({199}));
    EXPECT_EQ(Frames("music"), std::vector<int>({201}));
    EXPECT_EQ(Lines("spawn", "type 89 parent m").size(), 4u);
    EXPECT_TRUE(Lines("script").empty());
    EXPECT_EQ(ViewAnglePointer, DefaultViewAngles);
    EXPECT_EQ(ListenerPointer, ViewCentre);
    EXPECT_EQ(EyePositionPointer, DefaultViewEye);
    EXPECT_FALSE(controller->flags & OBJ_ACTIVE);
    for (const ObjectRecord &m : PartyRecords) EXPECT_TRUE(m.flags & OBJ_FROZEN);
}

// The music already playing only sets the map's byte; a member still
// acting holds the scene, while the counter's cues keep coming; type 200
// runs script 1 on the null record and changes no music.
TEST_F(Cutscenes, EndsAndWaitsAsTheirCasesSay)
{
    CurrentMusic = 8;
    Start(3, 199);
    KitRunFrames(202);
    EXPECT_TRUE(Lines("music").empty());
    EXPECT_TRUE(Lines("spawn", "type 89 parent m").empty());

    SetUp();
    PartyRecords[2].flags |= OBJ_ACTING;
    Start(3, 200);
    KitRunFrames(2);
    PartyRecords[2].flags &= ~OBJ_ACTING;
    KitRunFrames(203);
    std::vector<int> sounds = Frames("sound");
    ASSERT_GE(sounds.size(), 5u);
    EXPECT_EQ(std::vector<int>(sounds.begin(), sounds.begin() + 5), std::vector<int>({0, 1, 2, 3, 4}));
    EXPECT_NE(Lines("sound")[2].find("sound 15 pitch 512"), std::string::npos);
    EXPECT_EQ(Frames("spawn", "type 193")[0], 2);
    EXPECT_EQ(Frames("script", "script 1 by null"), std::vector<int>({203}));
    EXPECT_TRUE(Lines("music").empty());
}

// The pose scene of map set 6 takes its member from CutsceneMember, plays
// no sound and shows no text, and ends in script 1 for that member; map set
// 4's variant ends in script 0.
TEST_F(Cutscenes, PoseScenesEndInTheirScriptForTheMember)
{
    struct Case {
        int set;
        const char *script;
        int emblemType;
    } cases[] = {{6, "script 1 by m2", 248}, {4, "script 0 by m2", 253}};
    for (const Case &c : cases) {
        SetUp();
        CutsceneMember[c.set] = 2;
        Start(c.set, c.set == 4 ? 255 : 199);
        KitRunFrames(202);
        EXPECT_TRUE(Lines("sound").empty()) << c.set;
        EXPECT_TRUE(Lines("object").empty()) << c.set;
        EXPECT_EQ(Frames("script", c.script), std::vector<int>({201})) << c.set;
        EXPECT_EQ(Frames("spawn", "type " + std::to_string(c.emblemType)).front(), 0) << c.set;
        EXPECT_EQ(ListenerPointer, ViewCentre) << c.set;
        EXPECT_EQ(PartyRecords[2].animation, 3) << c.set;   // class byte 10: the pose
    }
}

// Each halo writes its page into the set's one halo descriptor: the last
// set up wins.  With pool 3 nearly full the emblem throws fewer sparks and
// keeps its time.
TEST_F(Cutscenes, TheLastHaloDecidesThePageAndAFullPoolKeepsTheTime)
{
    UseMapSet(3);
    ObjectRecord a = host, b = host;
    a.work20 = b.work20 = 3;   // halo
    a.savedHeading = b.savedHeading = 0;
    ObjectRecord *first = KitSpawn(3, &a, 192), *second = KitSpawn(3, &b, 193);
    ASSERT_TRUE(first && second);
    KitRunFrames(1);
    EXPECT_EQ(first->sprite, second->sprite);
    EXPECT_EQ(CutsceneHaloDescriptor(3)->textureWord, 7);

    SetUp();
    Start(3, 199);
    ObjectRecord filler = host;
    filler.work20 = 9;   // a mode that does nothing but count
    while (Pool3FreeSlots[0] < Pool3FreeSlots[1] - 10) KitSpawn(3, &filler, 192);
    KitRunFrames(156);
    EXPECT_EQ(Frames("sound", "sound 35"), std::vector<int>({155}));
    EXPECT_FALSE(Lines("spawn", "full type 192").empty());
}

// Every controller row of table E spawns the emblem type whose table-G
// routine is its set's emblem starter.
TEST_F(Cutscenes, ControllerRowsSpawnTheirSetsEmblem)
{
    struct Row {
        int set, type, emblemType;
        ObjectRoutine controller, emblem;
    } rows[] = {
        {3, 199, 192, CutsceneControllerStarterAt<3, 199>, CutsceneSpriteEffectStarterAt<3, 192>},
        {3, 200, 193, CutsceneControllerStarterAt<3, 200>, CutsceneSpriteEffectStarterAt<3, 193>},
        {4, 255, 253, PoseCutsceneControllerAt<4>, CutsceneSpriteEffectBAt<4>},
        {6, 199, 248, PoseCutsceneControllerAt<6>, CutsceneSpriteEffectBAt<6>},
        {6, 200, 249, CutsceneControllerStarterAt<6, 200>, CutsceneSpriteEffectStarterAt<6, 249>},
        {7, 199, 248, PoseCutsceneControllerAt<7>, CutsceneSpriteEffectBAt<7>},
        {7, 200, 249, CutsceneControllerStarterAt<7, 200>, CutsceneSpriteEffectStarterAt<7, 249>},
        {10, 210, 253, CutsceneControllerStarterAt<10, 210>, CutsceneSpriteEffectStarterAt<10, 253>},
        {10, 211, 195, CutsceneControllerStarterAt<10, 211>, CutsceneSpriteEffectStarterAt<10, 195>},
        {13, 202, 195, CutsceneControllerStarterAt<13, 202>, CutsceneSpriteEffectStarterAt<13, 195>},
        {13, 203, 196, CutsceneControllerStarterAt<13, 203>, CutsceneSpriteEffectStarterAt<13, 196>},
        {16, 209, 202, CutsceneControllerStarterAt<16, 209>, CutsceneSpriteEffectStarterAt<16, 202>},
        {16, 210, 203, CutsceneControllerStarterAt<16, 210>, CutsceneSpriteEffectStarterAt<16, 203>},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(MapSets[row.set].pool1[row.type - 192], row.controller) << row.set << " " << row.type;
        EXPECT_EQ(MapSets[row.set].pool3[row.emblemType - 192], row.emblem) << row.set << " " << row.type;
        SetUp();
        Start(row.set, row.type);
        KitRunFrames(1);
        std::vector<std::string> spawns = Lines("spawn", "p3:");
        ASSERT_FALSE(spawns.empty()) << row.set << " " << row.type;
        EXPECT_NE(spawns[0].find("type " + std::to_string(row.emblemType)), std::string::npos) << spawns[0];
    }
}
