// Word labels, the pulsing marker, the orbiting sprite and the learned
// spell's effect (rings, glow and fountain), worked out frame by frame on a
// class-0 member (130 units tall) at (0, 0, 100), heading 0.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/sprite_sets.h"
#include <string>
#include <vector>

namespace {

const int U = 4096;

class Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 100, 0);
    }
    ObjectRecord *member;
};

std::vector<std::string> Lines(const std::string &kind, const std::string &containing)
{
    std::vector<std::string> out;
    for (const std::string &line : KitTrace({kind})) {
        if (line.find(containing) != std::string::npos) out.push_back(line);
    }
    return out;
}

// The fade of labels and glows from counter 32: e = 1279 - 32 c, colour
// e AND 255, semi-transparent.
void ExpectFadeAt(const ObjectRecord *r, int counter)
{
    int e = 1279 - 32 * counter;
    EXPECT_EQ(r->red, e & 255) << "counter " << counter;
    EXPECT_EQ(r->blue, e & 255) << "counter " << counter;
    EXPECT_EQ(r->colourFlags, 2) << "counter " << counter;
}

}  // namespace

// The starter's palette column numbers the label (30 the last; 31 none).
// The label stands over its parent at the height it had at the set-up,
// pops up to 9/8 (4608 at counter 8), fades from counter 32 and is freed
// in the call with counter 39.
TEST_F(Labels, AWordLabelPopsUpOverItsParentAndFades)
{
    struct Case {
        int column;
        bool shown;
    } cases[] = {{9, true}, {30, true}, {31, false}, {255, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        SetUp();
        member->spawnParam1 = (uint8_t)c.column;
        ASSERT_TRUE(KitSpawn(1, member, 189));
        KitRunFrames(1);
        std::vector<std::string> spawns = KitTrace({"spawn"});
        if (!c.shown) {
            EXPECT_EQ(spawns.size(), 1u) << "no label";
            continue;
        }
        ASSERT_EQ(spawns.size(), 2u);
        EXPECT_EQ(spawns[1], "0 spawn p3:0 type 41 parent m0 row 0 column 0");
        ObjectRecord *label = &Pool3Records[0];
        EXPECT_EQ(label->sprite, WordLabelSprite(c.column));
        EXPECT_EQ(label->y, 130 * U);
        EXPECT_EQ(label->otBias, -10);
        EXPECT_EQ(label->colourFlags, 1);
        member->x = 40 * U;
        KitRunFrames(8);   // counter 8
        EXPECT_EQ(label->scaleX, 4608);
        EXPECT_EQ(label->x, 40 * U) << "following its parent";
        KitRunFrames(24);  // counter 32
        ExpectFadeAt(label, 32);
        KitRunFrames(6);   // counter 38
        ExpectFadeAt(label, 38);
        KitRunFrames(3);
        EXPECT_EQ(Lines("free", "p3:0"), std::vector<std::string>{"39 free p3:0"});
    }
}

// The marker shows once per spawn: spawned each frame 0 to 4, one stands
// at a time over its parent, pulsing with the frame counter (4096 +
// rsin(512 f) / 2), and none is left after frame 5.
TEST_F(Labels, APulseMarkerIsGoneAFrameAfterItsLastSpawn)
{
    for (int frame = 0; frame < 5; frame++) {
        ASSERT_TRUE(KitSpawn(3, member, 42));
        KitRunFrames(1);
        std::vector<const ObjectRecord *> active;
        for (const ObjectRecord &r : Pool3Records) {
            if (r.flags & OBJ_ACTIVE) active.push_back(&r);
        }
        ASSERT_EQ(active.size(), 1u) << frame;
        EXPECT_EQ(active[0]->scaleX, 4096 + rsin(512 * frame) / 2) << frame;
        EXPECT_EQ(active[0]->y, 130 * U);
        EXPECT_EQ(active[0]->red, 255);
    }
    KitRunFrames(1);
    for (const ObjectRecord &r : Pool3Records) EXPECT_FALSE(r.flags & OBJ_ACTIVE);
    std::vector<std::string> frees = KitTrace({"free"});
    ASSERT_FALSE(frees.empty());
    EXPECT_EQ(frees.back().substr(0, 2), "5 ");
}

// The orbit's sound in its second call; while it has a target it circles
// it (60 units out, 150 up with a bob); it ends in the call with counter
// 64.  Without a target it stands still.
TEST_F(Labels, AnOrbitingSpriteCirclesItsTarget)
{
    for (bool target : {true, false}) {
        SCOPED_TRACE(target);
        SetUp();
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 300, 0, 0);
        member->stoodOn = target ? enemy : nullptr;
        ASSERT_TRUE(KitSpawn(3, member, 187));
        ObjectRecord *orbit = &Pool3Records[0];
        KitRunFrames(1);
        if (target) {
            EXPECT_EQ(orbit->rotY, 128);
            EXPECT_EQ(orbit->x, 300 * U + rsin(128) * 60);
            EXPECT_EQ(orbit->y, 150 * U);
            EXPECT_EQ(orbit->z, rcos(128) * 60);
        } else {
            EXPECT_EQ(orbit->x, 0);
            EXPECT_EQ(orbit->z, 100 * U);
        }
        KitRunFrames(70);
        EXPECT_EQ(Lines("sound", "p3:0"), std::vector<std::string>{"1 sound p3:0 sample 26 pitch 512 volume 4608"});
        EXPECT_EQ(Lines("free", "p3:0"), std::vector<std::string>{"64 free p3:0"});
    }
}

// A learned spell: the member's sprite set is the school's icons and its
// frame the spell.  Two rings (models 24 and 25) stand half the member's
// height before it and up, turning with it; they are freed in the call
// that brings their counter to 32 (frame 31).  Ring 25 tilts by 96 a call
// below 2048 and in its 25th call (frame 24) spawns the glow of the spell's
// icon and six fountain sparks a sixth of a turn apart, 16 units out and up
// under gravity 0x4000.  The glow pops up to 3/2 (6144 at counter 8),
// fades from counter 32 and is freed at 39 (frame 63).
TEST_F(Labels, ALearnedSpellShowsRingsAGlowAndAFountain)
{
    SpriteDescriptor icons[4] = {};
    member->sprite = icons;
    member->spriteFrame = 2;
    member->spawnParam2 = 6;
    ASSERT_TRUE(KitSpawn(1, member, 188));
    KitRunFrames(1);
    std::vector<std::string> wanted = {"0 spawn p1:0 type 188 parent m0 row 0 column -1",
                                       "0 spawn p2:0 type 188 parent p1:0 row 1 column 13",
                                       "0 spawn p2:1 type 188 parent p1:0 row 1 column 13"};
    EXPECT_EQ(KitFirstDifference(wanted, KitTrace({"spawn"})), "");
    const ObjectRecord &flat = Pool2Records[0], &tilted = Pool2Records[1];
    EXPECT_EQ(flat.animationSet, 24);
    EXPECT_EQ(tilted.animationSet, 25);
    EXPECT_EQ(flat.x, 0);
    EXPECT_EQ(flat.y, 65 * U);
    EXPECT_EQ(flat.z, (100 + 65) * U);
    EXPECT_EQ(flat.scaleX, 6172);
    EXPECT_EQ(tilted.rotZ, 96);
    member->rotY = 1024;   // turns: the rings go round with it
    KitRunFrames(1);
    EXPECT_EQ(flat.x, 65 * U);
    EXPECT_EQ(flat.z, 100 * U);
    KitRunFrames(23);   // to frame 24
    std::vector<std::string> fountain = Lines("spawn", "parent p2:1");
    ASSERT_EQ(fountain.size(), 7u);
    EXPECT_EQ(fountain[0], "24 spawn p3:0 type 188 parent p2:1 row 0 column 0");
    for (int i = 1; i <= 6; i++) {
        EXPECT_EQ(fountain[i], "24 spawn p3:" + std::to_string(i) + " type 45 parent p2:1 row 1 column -1");
        const ObjectRecord &spark = Pool3Records[i];
        int heading = 1024 + 682 * (i - 1);
        EXPECT_EQ(spark.sprite, SpriteSet(1));
        // Spawned 16 units out and 16 up, then dragged by the spark's own
        // first call in the same frame.
        auto dragged = [](int32_t v) { return v - (v >> 8) - (v >> 3); };
        EXPECT_EQ(spark.vx, dragged(rsin(heading) * 16)) << i;
        EXPECT_EQ(spark.vz, dragged(rcos(heading) * 16)) << i;
        EXPECT_EQ(spark.vy, 16 * U + (0x4000 >> 8) - (16 * U >> 8) - 0x4000);
        EXPECT_EQ(spark.gravity, 0x4000);
    }
    const ObjectRecord *glow = &Pool3Records[0];
    EXPECT_EQ(glow->sprite, icons + 2) << "the spell's icon";
    EXPECT_EQ(glow->spriteFrame, 0);
    EXPECT_EQ(glow->otBias, -10);
    EXPECT_EQ(tilted.rotZ, 2112) << "tilted to the first step past 2048";
    KitRunFrames(8);    // glow counter 8
    EXPECT_EQ(glow->scaleX, 6144);
    EXPECT_EQ(glow->x, 65 * U) << "before the member";
    KitRunFrames(24);   // counter 32
    ExpectFadeAt(glow, 32);
    KitRunFrames(10);
    EXPECT_EQ(Lines("free", "p2:"), (std::vector<std::string>{"31 free p2:0", "31 free p2:1"}));
    EXPECT_EQ(Lines("free", "p3:0"), std::vector<std::string>{"63 free p3:0"});
}
