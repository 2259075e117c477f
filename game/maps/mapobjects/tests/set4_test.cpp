// Map set 4's table on hand-worked traces: the collapsing floor and its map
// bit, the floating and circling objects, the burst emitter and the two
// sound sources.  The generator's draws by the record drive the worked
// values.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "console/geometry.h"

namespace {

class Set4 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        memset(FlagBlock, 0, sizeof FlagBlock);
    }
};

}  // namespace

// Bit A 2: nothing until touched; then the bit (FLAG byte 0's 0x04) in the
// first call, a shake of d mod 5 - 2 a call (d the call's first draw), and
// the piece gives way when the call's second draw is 1 mod 30 or in call
// 30 (map sound 19, t = the next draw mod 5).  Falling, each call: a shake
// from the first draw while t < 58 (d mod ((60 - t) / 4 + 1) - (60 - t) / 8,
// so up to 8 and fading to 0), y down t / 8 units, t up 2 + d mod 3, a drift
// of 0 to 4 units in x and z, a turn of d mod 20 - 10, a roll likewise; at
// t 300 state 3: 64 calls of shrinking 64, then flags
// 0x50006000.  Several seeds meet both ways of giving way.
TEST_F(Set4, TheFloorCollapsesOnceTouched)
{
    int lucky = 0, late = 0;
    for (uint32_t seed = 1; seed <= 8; seed++) {
        SCOPED_TRACE(seed);
        KitReset(seed);
        memset(FlagBlock, 0, sizeof FlagBlock);
        ObjectRecord *piece = Place(0, 10, 0, 0, 0, 2);
        KitRunFrames(2);
        EXPECT_EQ(piece->state, 0) << "waits for a touch";
        EXPECT_EQ(FlagBlock[0], 0);
        piece->flags &= ~OBJ_KNOCKED_OUT;
        const int touched = KitFrame();
        KitRunFrames(1);
        EXPECT_EQ(FlagBlock[0], 0x04) << "the bit in the first call";
        EXPECT_EQ(piece->work20, 0);
        std::vector<int32_t> ys = {piece->y};
        std::vector<int> ts = {piece->busy};
        for (int i = 0; i < 400 && piece->state != 3; i++) {
            KitRunFrames(1);
            ys.push_back(piece->y);
            ts.push_back(piece->busy);
        }
        ASSERT_EQ(piece->state, 3);

        // Replay the draws: the shaking calls, then the falling ones.
        std::vector<KitDraw> d = KitDrawsBy("o0");
        std::vector<std::string> shakes;
        size_t k = 0;
        int call = 0, gaveWay = -1;
        while (gaveWay < 0) {
            call++;
            shakes.push_back(At(d[k].frame, "shake 0 " + std::to_string(d[k].value % 5 - 2) + " 0"));
            if (d[k + 1].value % 30 == 1 || call == 30) {
                gaveWay = call;
            }
            k += 2;
        }
        ASSERT_LE(gaveWay, 30);
        (gaveWay < 30 ? lucky : late)++;
        EXPECT_EQ(Lines({"map"}, "sound"), std::vector<std::string>{At(touched + gaveWay - 1,
                                                                           "map sound o0 19 pitch 1024 volume 4096")});
        int t = d[k++].value % 5;
        EXPECT_EQ(ts[gaveWay - 1], t);
        EXPECT_EQ(ys[gaveWay - 1], 0) << "it has not moved while it shook";
        int32_t y = 0;
        for (size_t i = gaveWay; i < ys.size(); i++) {
            if (t < 58) {
                int v = d[k++].value % (((60 - t) >> 2) + 1) - ((60 - t) >> 3);
                EXPECT_LE(v, 8);
                shakes.push_back(At(d[k - 1].frame, "shake 0 " + std::to_string(v) + " 0"));
            }
            y -= t * 512;
            t += 2 + d[k++].value % 3;
            k += 4;   // the drift in x and z, the turn and the roll
            EXPECT_EQ(ys[i], y) << "falling call " << i - gaveWay + 1;
            EXPECT_EQ(ts[i], t);
        }
        EXPECT_GE(t, 300);
        EXPECT_EQ(k, d.size()) << "every draw accounted for";
        // (The shake of 0 at t 300 is past hearing: the piece is over 1500
        // units down by then.)
        EXPECT_EQ(KitFirstDifference(shakes, KitTrace({"shake"})), "");
        for (int i = 0; i < 63; i++) KitRunFrames(1);
        EXPECT_EQ(piece->scaleX, 64);
        EXPECT_FALSE(piece->flags & OBJ_HIDDEN);
        KitRunFrames(1);
        EXPECT_EQ(piece->scaleX, 0);
        EXPECT_EQ(piece->scaleZ, 0);
        EXPECT_EQ(piece->flags & 0x50006000u, 0x50006000u);
        KitRunFrames(2);
        EXPECT_TRUE(piece->flags & OBJ_ACTIVE) << "a finished piece rests";
    }
    EXPECT_GT(lucky, 0);
    EXPECT_GT(late, 0);
}

// Placed again with its bit set (the map loaded again, the flag block kept)
// it ends in its first call; with the bit clear it waits; a bit number out
// of range is reported and never set.
TEST_F(Set4, ACollapsedFloorDoesNotComeBack)
{
    FlagBlock[0] = 0x04;
    ObjectRecord *gone = Place(0, 10, 0, 0, 0, 2);
    ObjectRecord *other = Place(1, 10, 0, 0, 0, 3);
    ObjectRecord *bad = Place(2, 10, 0, 0, 0, -1);
    KitRunFrames(1);
    EXPECT_FALSE(gone->flags & OBJ_ACTIVE);
    EXPECT_TRUE(other->flags & OBJ_ACTIVE);
    EXPECT_TRUE(bad->flags & OBJ_ACTIVE);
    bad->flags &= ~OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(bad->state, 1);
    EXPECT_EQ(FlagBlock[0], 0x04);
    EXPECT_EQ(MapObjectFaultCount("map bit"), 1);
}

// The floating object sounds when its new phase lies strictly inside
// (2048, 2078) or (0, 30): from 2020 (to 2050) it does; from 2018 (to
// 2048, then 2078) not in that half swing; from 4090 (to 24, past 4096) it
// does.
TEST_F(Set4, TheFloatingObjectsSound)
{
    struct Case {
        int phase;
        bool sounds;
    } cases[] = {{2020, true}, {2018, false}, {4090, true}, {100, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        KitReset();
        ObjectRecord *floater = Place(0, 8, 0, 300, 0);
        KitRunFrames(1);
        EXPECT_EQ(floater->work20, 300);
        floater->busy = (int16_t)c.phase;
        int before = (int)KitTrace({"map"}).size();
        KitRunFrames(2);
        EXPECT_EQ((int)KitTrace({"map"}).size() - before, c.sounds ? 1 : 0);
        EXPECT_EQ(floater->y, (300 << 12) + rsin((int16_t)(c.phase + 30 > 4096 ? c.phase + 30 - 4096 : c.phase + 30)) * 200);
    }

    KitReset();
    ObjectRecord *circler = Place(0, 9, 100, 0, -100);
    KitRunFrames(1);
    int phase = KitDrawsBy("o0")[0].value % 4090;
    EXPECT_EQ(circler->x, (100 << 12) + rsin((int16_t)phase) * 200);
    EXPECT_EQ(circler->z, (-100 << 12) + rcos((int16_t)phase) * 200);
    EXPECT_EQ(circler->busy, phase + 20);
}

// The first burst in call 42: six effects 49 at heading 0 (50 otherwise);
// 16 calls later it waits, drawing once a call until a draw is 1 mod 45
// or its 45th call (no draw then), and bursts in the call after.
TEST_F(Set4, TheBurstEmitter)
{
    struct Case {
        int heading, effect;
    } cases[] = {{0, 49}, {7, 50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        KitReset();
        ObjectRecord *emitter = Place(0, 11, 0, 0, 0);
        emitter->rotY = (int16_t)c.heading;
        KitRunFrames(42);
        std::string type = " type " + std::to_string(192 + c.effect) + " parent o0 ";
        std::vector<std::string> spawns = Lines({"spawn"}, type);
        ASSERT_EQ(spawns.size(), 6u);
        for (const std::string &line : spawns) EXPECT_EQ(atoi(line.c_str()), 41) << "call 42";
        EXPECT_EQ(KitTrace({"spawn"}).size(), 6u);
        KitRunFrames(16 + 45);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].frame, 57) << "the wait's first call";
        int wait = 45;
        for (size_t i = 0; i < 44 && i < draws.size(); i++) {
            if (draws[i].value % 45 == 1) {
                wait = (int)i + 1;
                break;
            }
        }
        spawns = Lines({"spawn"}, type);
        ASSERT_EQ(spawns.size(), 12u);
        EXPECT_EQ(atoi(spawns[6].c_str()), 57 + wait) << "17 to 61 calls after the first";
    }
}

// Type 13: hidden, map sound 20 near the listener every 20 calls; type 14
// a plain map sound 17 every 20 calls, hidden only with A 1.
TEST_F(Set4, TheSoundSources)
{
    ObjectRecord *hidden = Place(0, 13, 0, 0, 0);
    ObjectRecord *plain = Place(1, 14, 0, 0, 0, 1);
    ObjectRecord *shown = Place(2, 14, 0, 0, 0, 0);
    KitRunFrames(40);
    EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"19 map sound o0 20 pitch 1024 volume 8192",
                                                          "19 map sound plain 17 pitch 1024 volume 2048",
                                                          "19 map sound plain 17 pitch 1024 volume 2048",
                                                          "39 map sound o0 20 pitch 1024 volume 8192",
                                                          "39 map sound plain 17 pitch 1024 volume 2048",
                                                          "39 map sound plain 17 pitch 1024 volume 2048"}));
    EXPECT_TRUE(hidden->flags & OBJ_HIDDEN);
    EXPECT_TRUE(plain->flags & OBJ_HIDDEN);
    EXPECT_FALSE(shown->flags & OBJ_HIDDEN);
}
