// Map sets 22 to 24 on hand-worked traces: set 22's sluice valve, called
// lift, spray emitter, ram, sliding lift, shuttle slab and ellipse mover,
// set 23's scripted floor, set 24's lifts, vent, drifting float, ledge,
// hidden marker, bobbing emitter and random sources.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "scripts/event_scripts.h"
#include "console/geometry.h"

namespace {

class Sets22To24 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        memset(FlagBlock, 0, sizeof FlagBlock);
        CurrentEntryPoint = 0;
    }
    void TearDown() override { CurrentEntryPoint = 0; }
    ObjectRecord *Member(int slot, int x, int y, int z) { return KitPlaceMember(slot, 0, 100, 10, x, y, z, 0); }
    void Fresh(int set)
    {
        KitReset();
        SetUp();
        UseMapSet(set);
    }
};

}  // namespace

// Heading rest + 2048 while map bit A (the placed rotation x) is set, the
// rest heading while clear, eased by a sixteenth a frame; water (pool-2
// 251, 252 for bit 274) every frame; map sound 59 every 10th frame, loud
// (8192) on the water's side and 5120 with the view up high.
TEST_F(Sets22To24, TheSluiceValveTurnsPoursAndSoundsBySide)
{
    struct Case {
        int bit;
        bool open;
        int viewX, viewY, volume, water;
    } const cases[] = {
        {100, true, 100, 0, 8192, 251},  {100, false, 100, 0, 2048, 251}, {100, true, -100, 0, 2048, 251},
        {100, true, 0, 0, 2048, 251},    {274, true, 100, 0, 2048, 252},  {274, false, 100, 0, 8192, 252},
        {274, true, 100, 190, 5120, 252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bit * 10 + c.open);
        SCOPED_TRACE(c.viewX);
        Fresh(22);
        SetMapBit(c.bit, c.open);
        ObjectRecord *valve = Place(0, 61, 0, 0, 0);
        valve->rotY = 1000;
        valve->rotX = (int16_t)c.bit;
        ViewCentre[0] = c.viewX << 12, ViewCentre[1] = c.viewY << 12;
        const int f0 = KitFrame();
        KitRunFrames(20);
        EXPECT_EQ(valve->rotY, c.open ? 3048 : 1000);
        EXPECT_EQ(valve->rotX, 0);
        std::string sound = "map sound plain 59 pitch 1024 volume " + std::to_string(c.volume);
        EXPECT_EQ(Lines({"map"}, ""), (std::vector<std::string>{At(f0 + 9, sound), At(f0 + 19, sound)}));
        EXPECT_EQ(CountContaining(KitTrace({"spawn"}), "type " + std::to_string(c.water) + " parent o0"), 20);
        SetMapBit(c.bit, !c.open);
        KitRunFrames(1);
        EXPECT_EQ(valve->rotY, c.open ? 3048 - 128 : 1000 + 128);
    }
}

// Called down by a member below it, it sinks 7 a frame to -360; everyone
// not up on it sends it up to 0; with the party's centre up it comes up
// by itself; placed with A it rises for ever once everyone is on it.
TEST_F(Sets22To24, TheCalledLiftGoesWhereThePartyIs)
{
    Fresh(22);
    ObjectRecord *lift = Place(0, 62, 0, -100, 0);
    ViewCentre[1] = -1 << 12;
    KitRunFrames(1);
    EXPECT_EQ(lift->y, -100 << 12) << "called up: it moves from the next frame";
    KitRunFrames(1);
    EXPECT_EQ(lift->y, -93 << 12);
    KitRunFrames(14);
    EXPECT_EQ(lift->y, 0);
    KitRunFrames(10);
    EXPECT_EQ(lift->y, 0) << "waiting at the top";

    ViewCentre[1] = -500 << 12;
    ObjectRecord *m = Member(0, 0, -300, 0);
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 101);
    KitRunFrames(52);
    EXPECT_EQ(lift->y, -360 << 12);
    EXPECT_EQ(lift->state, 0);
    KitRunFrames(5);
    EXPECT_EQ(lift->y, -360 << 12);

    m->y = -350 << 12;
    StandOn(lift);
    KitRunFrames(53);
    EXPECT_EQ(lift->y, 0);
    EXPECT_EQ(lift->work20, 1) << "carrying while stood on";

    Fresh(22);
    lift = Place(0, 62, 0, 0, 0, 1);
    ViewCentre[1] = -500 << 12;
    Member(0, 0, 10, 0);
    StandOn(lift);
    KitRunFrames(61);
    EXPECT_EQ(lift->y, 7 * 60 << 12) << "one way: no top";
}

// Effect 53 (pool-1 type 245) every 10th count with pool 3 below 20
// records, every 25th with 20 or more; none with nobody within 1200
// units across.
TEST_F(Sets22To24, TheSprayEmitterSpraysByThePoolsLoad)
{
    struct Case {
        int memberX, busyRecords, sprays;
    } const cases[] = {{500, 0, 5}, {500, 19, 5}, {500, 20, 2}, {1150, 0, 5}, {1250, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memberX * 100 + c.busyRecords);
        Fresh(22);
        Place(0, 52, 0, 0, 0);
        Member(0, c.memberX, 5000, 0);
        for (int i = 0; i < c.busyRecords; i++) Pool3Records[i].flags = OBJ_ACTIVE;
        Frames(50);
        EXPECT_EQ(CountContaining(KitTrace({"spawn"}), "type 245 parent o0"), c.sprays);
    }
}

// Phase + B (64) a frame: strikes at phase 2112 and 4160 (frames 33, 65,
// 97, 129), map sound 42 and contact damage only with a heading of 2048 or
// less; the reach A rsin(phase) along the heading's cosine in z.
TEST_F(Sets22To24, TheRamStrikesTwiceATurnUnlessTurnedAway)
{
    for (int heading : {0, 2048, 3000}) {
        SCOPED_TRACE(heading);
        Fresh(22);
        ObjectRecord *ram = Place(0, 8, 10, 0, 20, 100, 64);
        ram->rotY = (int16_t)heading;
        ObjectRecord *m = Member(0, 0, 0, 0);
        const int f0 = KitFrame();
        for (int f = 1; f <= 136; f++) {
            ram->contactBits = 1;   // member 0 against it all the while
            m->hitTimer = 0;
            KitRunFrames(1);
            if (f == 16) {
                EXPECT_EQ(ram->z, (20 << 12) + 100 * rcos(heading));
                EXPECT_EQ(ram->x, (10 << 12) + 100 * rsin(heading));
            }
        }
        if (heading <= 2048) {
            EXPECT_EQ(FramesOf("map", "o0 42"), (std::vector<int>{f0 + 32, f0 + 64, f0 + 96, f0 + 128}));
            EXPECT_EQ(Lines({"damage"}, "m0").size(), 4u);
        } else {
            EXPECT_TRUE(Lines({"map"}, "").empty());
            EXPECT_TRUE(Lines({"damage"}, "").empty());
        }
    }
}

// Out while stood on (A units up, B across a frame), left on the way out
// it finishes, then comes back to exactly where it started.
TEST_F(Sets22To24, TheSlidingLiftReturnsExactly)
{
    Fresh(22);
    ObjectRecord *lift = Place(0, 47, 30, 40, 50, 50, 2);
    lift->rotY = 300;
    const int32_t x0 = lift->x, y0 = lift->y, z0 = lift->z;
    Member(0, 30, 60, 50);
    StandOn(lift);
    KitRunFrames(3);
    StepOff();
    int32_t top = 0;
    for (int f = 0; f < 200; f++) {
        KitRunFrames(1);
        if (lift->y > top) top = lift->y;
    }
    EXPECT_GT(top, y0 + (50 << 12)) << "past A before it slowed";
    EXPECT_EQ(lift->state, 0);
    EXPECT_EQ(lift->x, x0);
    EXPECT_EQ(lift->y, y0);
    EXPECT_EQ(lift->z, z0);
}

// A = 40 a frame to 240 units along the heading, 2 frames' pause out, 15
// back, not solid no more after each pause.
TEST_F(Sets22To24, TheShuttleSlabGoesToAndFro)
{
    Fresh(22);
    ObjectRecord *slab = Place(0, 13, 0, 0, 0, 40);
    std::vector<int> xs;
    for (int f = 0; f < 31; f++) {
        KitRunFrames(1);
        xs.push_back(slab->x >> 12);
        EXPECT_EQ(slab->z, 0);
    }
    std::vector<int> expected = {0, 40, 80, 120, 160, 200, 240, 240, 240, 200, 160, 120, 80, 40, 0};
    expected.insert(expected.end(), 15, 0);
    expected.push_back(40);
    EXPECT_EQ(xs, expected);
}

// Round its start on an ellipse; the placed rotation x is its speed, so 0
// stands still.
TEST_F(Sets22To24, TheEllipseMoverFollowsItsPhase)
{
    for (int speed : {0, 64}) {
        SCOPED_TRACE(speed);
        Fresh(22);
        ObjectRecord *r = Place(0, 48, 100, 0, -100, 300, 150);
        r->rotY = 1024;
        r->rotX = (int16_t)speed;
        for (int f = 0; f < 5; f++) {
            KitRunFrames(1);
            int phase = 1024 + speed * f;
            EXPECT_EQ(r->x, (100 << 12) + 300 * rsin(phase)) << f;
            EXPECT_EQ(r->z, (-100 << 12) + 150 * rcos(phase)) << f;
        }
        EXPECT_EQ(r->rotX, 0);
    }
}

// A = 0: not solid once both map bits 265 and 266 are set; A = 1: event
// script 1 for m0-m3 in every frame script variable 3 is 1.
TEST_F(Sets22To24, Set23ScriptedFloorFollowsBitsAndVariable)
{
    Fresh(23);
    ObjectRecord *floor = Place(0, 63, 0, 0, 0, 0);
    SetMapBit(265, 1);
    KitRunFrames(1);
    EXPECT_FALSE(floor->flags & OBJ_PROTECTED);
    SetMapBit(266, 1);
    KitRunFrames(1);
    EXPECT_TRUE(floor->flags & OBJ_PROTECTED);

    Fresh(23);
    Place(0, 63, 0, 0, 0, 1);
    TempBlock[3] = 0;
    KitRunFrames(1);
    EXPECT_TRUE(Lines({"script"}, "").empty());
    TempBlock[3] = 1;
    const int f = KitFrame();
    KitRunFrames(2);
    TempBlock[3] = 0;
    std::vector<std::string> expected;
    for (int frame : {f, f + 1}) {
        for (const char *m : {"m0", "m1", "m2", "m3"}) expected.push_back(At(frame, std::string("script 1 by ") + m));
    }
    EXPECT_EQ(Lines({"script"}, ""), expected);
}

// Up from (3500, 200, 4600) in 20 frames turning 1000, snapped onto
// (3761, 400, 4349); called down by a member below, snapped onto the
// lower station; placed at neither height it never stops.
TEST_F(Sets22To24, TheSpiralLiftRunsBetweenItsStations)
{
    Fresh(24);
    ObjectRecord *lift = Place(0, 60, 3500, 200, 4600);
    ObjectRecord *m = Member(0, 3500, 500, 4600);
    StandOn(lift);
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 1);
    KitRunFrames(19);
    EXPECT_EQ(lift->y, 390 << 12);
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 2);
    EXPECT_EQ(lift->rotY, 1000);
    EXPECT_EQ(lift->x, 3761 << 12);
    EXPECT_EQ(lift->y, 400 << 12);
    EXPECT_EQ(lift->z, 4349 << 12);
    KitRunFrames(3);
    EXPECT_EQ(lift->state, 2) << "waits while stood on";
    StepOff();
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 0);
    m->y = 300 << 12;
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 1) << "called down";
    KitRunFrames(20);
    EXPECT_EQ(lift->state, 2);
    EXPECT_EQ(lift->rotY, 0);
    EXPECT_EQ(lift->x, 3500 << 12);
    EXPECT_EQ(lift->y, 200 << 12);
    EXPECT_EQ(lift->z, 4600 << 12);

    Fresh(24);
    lift = Place(0, 60, 0, 205, 0);
    Member(0, 0, 500, 0);
    StandOn(lift);
    KitRunFrames(100);
    EXPECT_EQ(lift->state, 1);
}

// Speeds 0, 1, ... up to A (5) until more than B (30) risen, then down to
// 0: 50 units up, state 99 in frame 15, kept there while stood on; left,
// it falls back faster each frame and lands on its rest height.
TEST_F(Sets22To24, TheRisingLiftTopsOutWhenItsSpeedRunsOut)
{
    Fresh(24);
    ObjectRecord *lift = Place(0, 45, 0, 100, 0, 5, 30);
    Member(0, 0, 110, 0);
    StandOn(lift);
    KitRunFrames(14);
    EXPECT_EQ(lift->state, 2);
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 99);
    EXPECT_EQ(lift->busy, 0);
    EXPECT_EQ(lift->y, 150 << 12);
    KitRunFrames(10);
    EXPECT_EQ(lift->y, 150 << 12);
    StepOff();
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 3);
    KitRunFrames(9);
    EXPECT_EQ(lift->y, 105 << 12) << "150 - (0 + 1 + ... + 9)";
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 0);
    EXPECT_EQ(lift->y, 100 << 12);
}

// Entered by entry point 0: eleven puffs (pool-1 type 203) in frames
// 31-41, then, from the first frame after the 50th whose draw mod 100 is 1
// (or the 101st), a blast (type 202) a frame for draw mod 5 + 10 frames.
// Entered by another entry point it stays idle.
TEST_F(Sets22To24, TheVentPuffsThenBlasts)
{
    Fresh(24);
    Place(0, 59, 0, 0, 0);
    const int f0 = KitFrame();
    KitRunFrames(130);
    std::vector<int> puffs;
    for (int f : FramesOf("spawn", "type 203 parent o0")) {
        if (f < f0 + 50) puffs.push_back(f);
    }
    std::vector<int> expected;
    for (int f = 31; f <= 41; f++) expected.push_back(f0 + f - 1);
    EXPECT_EQ(puffs, expected);
    int start = 101;
    for (int f = 51; f <= 100; f++) {
        if (DrawsIn("o0", f0 + f - 1).front() % 100 == 1) {
            start = f;
            break;
        }
    }
    std::vector<int> draws = DrawsIn("o0", f0 + start - 1);
    ASSERT_EQ(draws.size(), 2u);
    std::vector<int> blasts;
    for (int f : FramesOf("spawn", "type 202 parent o0")) {
        if (f < f0 + start + 20) blasts.push_back(f);   // the next visit's come 50 frames on at least
    }
    ASSERT_FALSE(blasts.empty());
    EXPECT_EQ(blasts.front(), f0 + start);
    EXPECT_EQ((int)blasts.size(), draws[1] % 5 + 10);

    Fresh(24);
    CurrentEntryPoint = 1;
    Place(0, 59, 0, 0, 0);
    KitRunFrames(130);
    EXPECT_TRUE(KitTrace({"spawn"}).empty());
    EXPECT_TRUE(KitDrawsBy("o0").empty());
}

// On the channel (collision bit 0x100) it is kept between x -105 and -95
// and speeds up every 4th frame to 40; off it, it falls 13 units a frame
// from its height and slows a unit a frame (its frame count steps twice a
// frame there); the fallen flag ends it.
TEST_F(Sets22To24, TheDriftingFloatFollowsItsChannel)
{
    for (int x : {-110, -90}) {
        SCOPED_TRACE(x);
        Fresh(24);
        ObjectRecord *f = Place(0, 53, x, 200, 0);
        f->floorHeight = 200 << 12;
        f->collision = 0x100;
        f->state = 1;
        std::vector<int> zs, xs;
        for (int i = 0; i < 8; i++) {
            KitRunFrames(1);
            zs.push_back(f->z >> 12);
            xs.push_back(f->x >> 12);
            EXPECT_EQ(f->y, (200 << 12) + rsin(f->rotY) + (100 << 12)) << "the bob and the display offset";
        }
        EXPECT_EQ(zs, (std::vector<int>{5, 10, 15, 20, 26, 32, 38, 44}));
        EXPECT_EQ(xs, x < 0 && x < -105 ? (std::vector<int>{-107, -104, -104, -104, -104, -104, -104, -104})
                                        : (std::vector<int>{-93, -96, -96, -96, -96, -96, -96, -96}));
        KitRunFrames(200);
        EXPECT_EQ(f->work20, 40);

        f->collision = 0;
        f->floorHeight = -1000 << 12;
        std::vector<int> falls;
        for (int i = 0; i < 3; i++) {
            KitRunFrames(1);
            falls.push_back(f->work92);
        }
        EXPECT_EQ(falls, (std::vector<int>{187, 174, 161}));
        EXPECT_EQ(f->work20, 37);
        f->flags |= OBJ_FALLEN;
        KitRunFrames(1);
        EXPECT_FALSE(f->flags & OBJ_ACTIVE);
    }
}

// Within 500 units of the listener: map sound 34, 30 frames sinking, map
// sound 34 at pitch 512, then tipping with shakes 19, -18, ... 1, 0 and
// dust with 9, -8, ... 1, 0 (six effects 61 a frame); at 500 it waits.
TEST_F(Sets22To24, TheLedgeCollapsesNearTheListener)
{
    Fresh(24);
    ObjectRecord *ledge = Place(0, 54, 0, 0, 100);
    const int f0 = KitFrame();
    KitRunFrames(70);
    EXPECT_EQ(Lines({"map"}, ""), (std::vector<std::string>{At(f0, "map sound o0 34 pitch 1024 volume 2560"),
                                                            At(f0 + 29, "map sound o0 34 pitch 512 volume 4096")}));
    EXPECT_EQ(ShakesFrom(f0 + 30), (std::vector<int>{19, -18, 17, -16, 15, -14, 13, -12, 11, -10, 9, -8, 7, -6, 5,
                                                     -4, 3, -2, 1, 0, 9, -8, 7, -6, 5, -4, 3, -2, 1, 0}));
    EXPECT_EQ(ledge->state, 99);
    EXPECT_EQ(CountAt("spawn", "type 253 parent o0", f0 + 55), 6);

    Fresh(24);
    ledge = Place(0, 54, 0, 0, 500);
    KitRunFrames(5);
    EXPECT_EQ(ledge->state, 1);
    EXPECT_TRUE(KitTrace({"map"}).empty());
}

// Hidden and not solid; within 150 units of the party's centre it moves
// to z 5 in its 10th frame and z 405 in its 20th.
TEST_F(Sets22To24, TheHiddenMarkerMovesItself)
{
    for (int distance : {140, 160}) {
        SCOPED_TRACE(distance);
        Fresh(24);
        ObjectRecord *marker = Place(0, 58, distance, 0, -50);
        ViewCentre[2] = -50 << 12;
        KitRunFrames(9);
        EXPECT_EQ(marker->z, -50 << 12);
        KitRunFrames(1);
        EXPECT_EQ(marker->z, distance <= 150 ? 5 << 12 : -50 << 12);
        KitRunFrames(10);
        EXPECT_EQ(marker->z, distance <= 150 ? 405 << 12 : -50 << 12);
        EXPECT_EQ(marker->flags & (OBJ_PROTECTED | OBJ_HIDDEN), OBJ_PROTECTED | OBJ_HIDDEN);
    }
}

// Heading + 68 (4096 itself stays, above it wraps), y + rsin(heading)
// shifted by A; the emitter's effect 60 (type 252) every frame.
TEST_F(Sets22To24, BobbingEmitterAndObjectSwingAboutTheirStart)
{
    struct Case {
        int type, start, afterOne;
        int effects;
    } const cases[] = {{63, 0, 68, 3}, {24, 0, 68, 0}, {63, 4028, 4096, 3}, {24, 4080, 52, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10000 + c.start);
        Fresh(24);
        ObjectRecord *r = Place(0, c.type, 0, 0, 0, 2);
        r->rotY = (int16_t)c.start;
        int32_t y = 0;
        KitRunFrames(1);
        y += rsin(c.afterOne) << 2;
        EXPECT_EQ(r->rotY, c.afterOne);
        EXPECT_EQ(r->y, y);
        EXPECT_EQ(r->work20, 0);
        KitRunFrames(2);
        EXPECT_EQ(CountContaining(KitTrace({"spawn"}), "type 252 parent o0"), c.effects);
    }
}

// The ambient sound: map sound 25 at pitch 500 + the next draw mod 200 and
// volume 2500 + the one after mod 2000, when the frame's first draw mod 200
// is 1 past 150 frames, or past 250.
TEST_F(Sets22To24, TheAmbientSoundPlaysByItsDraws)
{
    Fresh(24);
    Place(0, 62, 0, 0, 0);
    const int f0 = KitFrame();
    KitRunFrames(600);
    std::vector<std::string> expected;
    int timer = 0;
    for (int f = 1; f <= 600; f++) {
        std::vector<int> d = DrawsIn("o0", f0 + f - 1);
        timer++;
        if ((d[0] % 200 == 1 && timer > 150) || timer > 250) {
            ASSERT_EQ(d.size(), 3u);
            timer = 0;
            expected.push_back(At(f0 + f - 1, "map sound plain 25 pitch " + std::to_string(500 + d[1] % 200) +
                                                  " volume " + std::to_string(2500 + d[2] % 2000)));
        }
    }
    EXPECT_GE(expected.size(), 2u);
    EXPECT_EQ(Lines({"map"}, ""), expected);
}

// The hidden splash: one frame in 120 (first draw mod 120 = 1) sample 31 or
// 34 by the parity of the fourth draw at pitch 246 + the fifth mod 20, and
// effect 50 with B = 3; its place and heading kept.
TEST_F(Sets22To24, TheHiddenSplashSourceSplashesByItsDraws)
{
    Fresh(24);
    ObjectRecord *r = Place(0, 51, 0, 0, 0);
    r->rotY = 100;
    const int f0 = KitFrame();
    KitRunFrames(800);
    int splashes = 0;
    for (int f = 0; f < 800; f++) {
        std::vector<int> d = DrawsIn("o0", f0 + f);
        if (d[0] % 120 != 1) continue;
        ASSERT_EQ(d.size(), 6u);
        splashes++;
        EXPECT_EQ(CountAt("spawn", "type 242 parent o0", f0 + f), 1);
        int sample = d[4] & 1 ? 34 : 31;
        std::string sound = "sound o0 sample " + std::to_string(sample) + " pitch " + std::to_string(246 + d[5] % 20);
        EXPECT_EQ(CountAt("sound", sound + " volume 16384", f0 + f), 1) << "8192 near the listener, twice as loud";
    }
    EXPECT_GE(splashes, 2);
    EXPECT_EQ(r->work22, 3);
    EXPECT_EQ(r->rotY, 100);
    EXPECT_EQ(r->x, 0);
    EXPECT_TRUE(r->flags & OBJ_HIDDEN);
}
