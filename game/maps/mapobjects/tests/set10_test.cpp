// Map set 10 on hand-worked traces: the air lift (body, basket and canopy)
// carried up by the whole party, punctured by a flying enemy, falling and
// climbing again; who starts it and who sends it back down.
#include "map_object_fixture.h"
#include "base/globals.h"

namespace {

enum { LIFT_UP = 0x10, LIFT_FALLING = 0x20 };

class Set10 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(10);
        ResetMapSet10Objects();
        FlagBlock[22] = 0;
        // The body at 100; basket and canopy after it, A the way back.
        body = Place(0, 15, 0, 100, 0);
        basket = Place(1, 45, 0, 0, 0, -1);
        canopy = Place(2, 54, 0, 0, 0, -2);
    }
    // Members 0 and 1 in the basket (over it).
    void Board(int x = 0)
    {
        for (int m = 0; m < 2; m++) {
            KitPlaceMember(m, 1, 100, 10, x, 0, 0, 0);
            PartyRecords[m].stoodOn = basket;
            PartyRecords[m].flags |= OBJ_MEMBER_OVER;
        }
    }
    // One frame with the flying enemy kept beside the body.
    void Step()
    {
        if (enemy) enemy->y = body->y - (100 << 12);
        KitRunFrames(1);
    }
    ObjectRecord *body = nullptr, *basket = nullptr, *canopy = nullptr, *enemy = nullptr;
};

}  // namespace

// Frame 1 sets everything up (the canopy's set-up clears the bit the
// basket set); from frame 2 the canopy inflates 12 calls with the party
// held; the body climbs from its 21st call going up (frame 23).  The enemy
// hits at frames 23, 53 and 83 (5, 9, 13 effects); frame 84 punctures it:
// 20, 20, 20, 19, ... down 630 units in 60 calls, then it climbs again
// (from frame 164); the second puncture (frame 225) shows no text.
TEST_F(Set10, TheAirLiftClimbsIsPuncturedFallsAndClimbsAgain)
{
    Board();
    enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
    enemy->flags |= OBJ_ACTING;
    const int f0 = KitFrame();
    std::vector<int> scales;
    for (int f = 1; f <= 13; f++) {
        Step();
        if (f >= 2) scales.push_back(canopy->scaleY);
        if (f >= 2 && f < 13) {
            EXPECT_TRUE(PartyRecords[1].flags & OBJ_SKIP) << f;
        }
    }
    EXPECT_EQ(scales, (std::vector<int>{0, 64, 192, 384, 640, 960, 1344, 1792, 2304, 2880, 3520, 4096}));
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_SKIP) << "freed";
    EXPECT_EQ(Lines({"script"}, "by o2"),
              (std::vector<std::string>{At(f0, "script 1 by o2"), At(f0 + 12, "script 0 by o2")}));
    EXPECT_EQ(FlagBlock[22], LIFT_UP);
    for (int f = 14; f <= 83; f++) {
        int32_t y = body->y;
        Step();
        EXPECT_EQ((body->y - y) >> 12, f >= 23 ? 2 : 0) << f;
    }
    EXPECT_EQ(CountAt("spawn", "type 247", f0 + 22), 5);
    EXPECT_EQ(CountAt("spawn", "type 247", f0 + 52), 9);
    EXPECT_EQ(CountAt("spawn", "type 247", f0 + 82), 13);
    EXPECT_EQ(body->y >> 12, 222);
    // Out of the body's reach, still in the basket: nothing starts it again.
    for (int m = 0; m < 2; m++) PartyRecords[m].x = 500 << 12;
    std::vector<int> falls, expected;
    for (int s = 20; s >= 1; s--) expected.insert(expected.end(), 3, s);
    for (int f = 84; f <= 143; f++) {
        int32_t y = body->y;
        Step();
        falls.push_back((y - body->y) >> 12);
        if (f == 84) {
            EXPECT_EQ(FlagBlock[22], LIFT_FALLING);
            EXPECT_EQ(body->red, 60);
            EXPECT_EQ(body->green, 30);
            EXPECT_EQ(body->blue, 30);
        }
    }
    EXPECT_EQ(falls, expected);
    EXPECT_EQ(body->y >> 12, 222 - 630);
    EXPECT_EQ(FlagBlock[22], LIFT_UP) << "climbs again";
    for (int f = 144; f <= 225; f++) {
        int32_t y = body->y;
        Step();
        if (f <= 224) {
            EXPECT_EQ((body->y - y) >> 12, f >= 164 ? 2 : 0) << f;
        }
    }
    EXPECT_EQ(FlagBlock[22], LIFT_FALLING) << "punctured again";
    EXPECT_EQ(Lines({"object"}, "text"), (std::vector<std::string>{At(f0 + 83, "object text map 18 speaker m0")}));
}

// Leaving the basket below the top puts the body back at 100 and clears
// both bits; a member outside the basket or over 100 units from the body
// never starts the lift.
TEST_F(Set10, WhoStartsTheLiftAndWhoBringsItDown)
{
    Board();
    KitRunFrames(30);
    ASSERT_EQ(FlagBlock[22], LIFT_UP);
    ASSERT_GT(body->y, 100 << 12);
    PartyRecords[0].stoodOn = nullptr;
    PartyRecords[1].stoodOn = nullptr;
    KitRunFrames(1);
    EXPECT_EQ(FlagBlock[22], 0);
    EXPECT_EQ(body->y, 100 << 12);

    struct Case {
        const char *name;
        int x;
        bool outside;
    } cases[] = {{"a member outside the basket", 0, true}, {"101 units from the body", 101, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        SetUp();
        Board(c.x == 101 ? 101 : 0);
        if (c.outside) PartyRecords[1].stoodOn = nullptr;
        KitRunFrames(40);
        EXPECT_EQ(FlagBlock[22], 0);
        EXPECT_EQ(body->y, 100 << 12);
        EXPECT_EQ(canopy->scaleY, 0);
    }
}

// The puncture's text: the leader speaks, else the first member that is
// active, in the party, neither dead nor pinned; with none, no speaker.
TEST_F(Set10, ThePunctureTextsSpeaker)
{
    struct Case {
        uint32_t extra[3];
        const char *speaker;
    } cases[] = {{{0, 0, 0}, "m0"},
                 {{OBJ_KNOCKED_OUT, 0, 0}, "m1"},
                 {{OBJ_NOT_CONTROLLED, OBJ_PINNED, 0}, "m2"},
                 {{OBJ_KNOCKED_OUT, OBJ_KNOCKED_OUT, OBJ_PINNED}, "null"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speaker);
        KitReset();
        SetUp();
        for (int m = 0; m < 3; m++) KitPlaceMember(m, 1, 100, 10, 500, 0, 0, 0, c.extra[m]);
        KitRunFrames(1);
        body->work92 = 10;   // three hits and more
        const int f = KitFrame();
        KitRunFrames(2);
        const std::string text = std::string("object text map 18 speaker ") + c.speaker;
        EXPECT_EQ(Lines({"object"}, "text"), (std::vector<std::string>{At(f, text)}));
    }
}
