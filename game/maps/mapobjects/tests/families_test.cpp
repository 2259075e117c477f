// The families several map sets share, on hand-worked traces: the flickers'
// grey (sine and noise), the party carrier's trip, abandonment and parking
// in its versions, and the floor plate with flag numbers in and out of
// range.
#include "map_object_fixture.h"
#include "base/globals.h"

namespace {

class Families : public WithMapObjects {
protected:
    // One living member (slot 0) and three dead ones.
    void PartyOfOneLiving()
    {
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        for (int m = 1; m < 4; m++) KitPlaceMember(m, 1, 0, 10, 20 * m, 0, 0, 0, OBJ_KNOCKED_OUT);
    }
    // The change of z (whole units) in each of n frames.
    std::vector<int> ZSteps(ObjectRecord *r, int n)
    {
        std::vector<int> steps;
        for (int i = 0; i < n; i++) {
            int before = r->z >> 12;
            KitRunFrames(1);
            steps.push_back((r->z >> 12) - before);
        }
        return steps;
    }
    // A carrier of course 100 and top speed 10, heading along +z.
    ObjectRecord *Carrier(int type, int y = 0, int climb = 0)
    {
        ObjectRecord *r = Place(0, type, 0, y, 0, 100, 10);
        r->rotX = (int16_t)climb;
        return r;
    }
};

// rsin(phase) >> 8 and >> 7 for the phases 256, 512, ... 4096.
const int Shift8[16] = {6, 11, 14, 16, 14, 11, 6, 0, -7, -12, -15, -16, -15, -12, -7, 0};
const int Shift7[16] = {12, 22, 29, 32, 29, 22, 12, 0, -13, -23, -30, -32, -30, -23, -13, 0};

// Speeds 1 to 10, 10 five times, 9 to 1, then 0 in the call that arrives:
// 150 units in 25 calls.
std::vector<int> Trip()
{
    std::vector<int> v;
    for (int s = 1; s <= 10; s++) v.push_back(s);
    for (int i = 0; i < 5; i++) v.push_back(10);
    for (int s = 9; s >= 0; s--) v.push_back(s);
    return v;
}

}  // namespace

// The flicker (map set 0's type 11): grey (120 + d mod 16 - s) AND 255 with
// s the sine of the phase >> 8, a turn in 16 calls; its velocity cleared.
TEST_F(Families, TheFlickerGreysBySineAndNoise)
{
    UseMapSet(0);
    ObjectRecord *light = Place(0, 11, 0, 0, 0);
    light->vx = 99;
    std::vector<int> greys;
    for (int i = 0; i < 32; i++) {
        KitRunFrames(1);
        greys.push_back(light->red);
        ASSERT_EQ(light->green, light->red);
        ASSERT_EQ(light->blue, light->red);
    }
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ(draws.size(), 32u);
    for (int i = 0; i < 32; i++) EXPECT_EQ(greys[i], (120 + draws[i].value % 16 - Shift8[i % 16]) & 255) << i;
    EXPECT_EQ(light->vx, 0);
}

// The wide flicker starts at phase (d mod 15) x 256 (its first draw) and
// takes the sine >> 7; map set 16's keeps its velocity words.
TEST_F(Families, TheWideFlickerStartsAtARandomPhase)
{
    struct Case {
        int set, type;
        int32_t vxAfter;
    } cases[] = {{1, 43, 0}, {16, 20, 99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        KitReset();
        UseMapSet(c.set);
        ObjectRecord *light = Place(0, c.type, 0, 0, 0);
        light->vx = 99;
        std::vector<int> greys;
        for (int i = 0; i < 20; i++) {
            KitRunFrames(1);
            greys.push_back(light->red);
        }
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_EQ(draws.size(), 21u) << "the phase, then a draw a call";
        int phase = draws[0].value % 15;
        for (int i = 0; i < 20; i++) {
            EXPECT_EQ(greys[i], 120 + draws[i + 1].value % 16 - Shift7[(phase + i) % 16]) << i;
        }
        EXPECT_EQ(light->vx, c.vxAfter);
    }
}

// Version A (map set 2's type 44) with one living member of four standing
// on it: it leaves in the call after the set-up, runs the trip, waits at the
// end until the member steps off, parks there while the party is near, and
// takes it back the same way.
TEST_F(Families, TheCarrierTakesTheWholePartyThereAndBack)
{
    UseMapSet(2);
    PartyOfOneLiving();
    ObjectRecord *carrier = Carrier(44);
    StandOn(carrier);
    KitRunFrames(1);
    EXPECT_EQ(carrier->state, 1) << "everyone living is aboard";
    EXPECT_EQ(carrier->z, 0);
    EXPECT_EQ(ZSteps(carrier, 25), Trip());
    EXPECT_EQ(carrier->z >> 12, 150);
    EXPECT_EQ(carrier->state, 4);
    KitRunFrames(2);
    EXPECT_EQ(carrier->state, 4) << "waits until nobody stands on it";
    StepOff();
    ViewCentre[2] = 140 << 12;   // the party beside the end
    KitRunFrames(1);
    EXPECT_EQ(carrier->state, 2);
    KitRunFrames(3);
    EXPECT_EQ(carrier->state, 2);
    EXPECT_EQ(carrier->z >> 12, 150);
    EXPECT_EQ(carrier->scaleX, 4096);
    StandOn(carrier);
    KitRunFrames(1);
    EXPECT_EQ(carrier->state, 3);
    std::vector<int> back = Trip();
    for (int &s : back) s = -s;
    EXPECT_EQ(ZSteps(carrier, 25), back);
    EXPECT_EQ(carrier->z, 0);
    EXPECT_EQ(carrier->state, 5);
}

// The member steps off five calls into the trip.  Version A finishes it
// empty; versions B (map set 10) and C (map set 21, climbing 2 a call)
// stop, shrink by 200 a call (21 calls) and grow back in at the end the
// party is nearer to.  Version B sounds map sound 43 as it leaves.
TEST_F(Families, ACarrierLeftOnTheWay)
{
    struct Case {
        const char *version;
        int set, type;
        bool finishes;
    } cases[] = {{"A", 2, 44, true}, {"B", 10, 14, false}, {"C", 21, 43, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        KitReset();
        UseMapSet(c.set);
        PartyOfOneLiving();
        ObjectRecord *carrier = Carrier(c.type, 0, 2);
        StandOn(carrier);
        KitRunFrames(6);
        ASSERT_EQ(carrier->z >> 12, 15);
        EXPECT_EQ(KitTrace({"map"}), c.set == 10 ? std::vector<std::string>{"0 map sound o0 43 pitch 384 volume 4096"}
                                                 : std::vector<std::string>{});
        StepOff();
        ViewCentre[2] = 160 << 12;
        KitRunFrames(1);
        if (c.finishes) {
            EXPECT_EQ(carrier->state, 1);
            KitRunFrames(19);
            EXPECT_EQ(carrier->state, 4);
            EXPECT_EQ(carrier->z >> 12, 150);
            continue;
        }
        EXPECT_EQ(carrier->state, 6);
        std::vector<int> scales;
        for (int i = 0; i < 21; i++) {
            KitRunFrames(1);
            scales.push_back(carrier->scaleX);
        }
        EXPECT_EQ(scales.back(), 0);
        EXPECT_EQ(scales[19], 4096 - 20 * 200);
        EXPECT_EQ(carrier->state, 8);
        KitRunFrames(1);
        EXPECT_EQ(carrier->state, 2) << "re-homed at the end";
        EXPECT_EQ(carrier->z >> 12, 150);
        EXPECT_EQ(carrier->y >> 12, c.set == 21 ? 50 : 0) << "version C climbs 2 a call";
        EXPECT_EQ(carrier->scaleX, 0);
        KitRunFrames(1);
        EXPECT_EQ(carrier->scaleX, 512) << "an eighth of the way back";
    }
}

// A course or top speed of 0 or less counts as 1: the set-up trip ends,
// and the carrier takes the party to an end point a little way on.
TEST_F(Families, ACarrierWithoutCourseOrSpeedStillRuns)
{
    struct Case {
        int course, top;
    } cases[] = {{0, 10}, {100, 0}, {-5, -3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.course) + " " + std::to_string(c.top));
        KitReset();
        UseMapSet(2);
        PartyOfOneLiving();
        ObjectRecord *carrier = Place(0, 44, 0, 0, 0, c.course, c.top);
        StandOn(carrier);
        KitRunFrames(1);
        EXPECT_EQ(carrier->work20, c.course < 1 ? 1 : c.course);
        EXPECT_EQ(carrier->work22, c.top < 1 ? 1 : c.top);
        EXPECT_EQ(carrier->state, 1);
        int calls = 0;
        while (carrier->state == 1 && calls < 400) {
            KitRunFrames(1);
            calls++;
        }
        EXPECT_EQ(carrier->state, 4) << "arrived after " << calls << " calls";
        EXPECT_GT(carrier->z >> 12, 0);
        EXPECT_EQ(carrier->z >> 12, carrier->gravity) << "the end point the set-up found";
    }
}

// Parked at the start with the party nearer the end: version A at height
// 600 stays; at any other height it moves to the end.
TEST_F(Families, AVersionACarrierAtHeight600StaysWhereItIs)
{
    for (int y : {600, 601}) {
        SCOPED_TRACE(y);
        KitReset();
        UseMapSet(3);
        PartyOfOneLiving();
        ViewCentre[2] = 160 << 12;
        ObjectRecord *carrier = Carrier(44, y);
        KitRunFrames(3);
        EXPECT_EQ(carrier->state, y == 600 ? 8 : 2);
        EXPECT_EQ(carrier->z >> 12, y == 600 ? 0 : 150);
    }
}

// Map set 5's plate (type 9): it sinks by its depth in the call after a
// member steps on it, with map sound 18 once per press, and sets map bit B
// only for 0 to 255; map set 24's sounds map sound 37.
TEST_F(Families, TheFloorPlateSetsOnlyFlags0To255)
{
    struct Case {
        int set, type, flag;
        const char *sound;
        int byte;
        uint8_t bit;
    } cases[] = {
        {5, 9, 9, "map sound o0 18 pitch 1024 volume 4096", 1, 0x02},
        {5, 9, 300, "map sound o0 18 pitch 1024 volume 4096", 0, 0},
        {6, 9, -1, "map sound o0 18 pitch 1024 volume 4096", 0, 0},
        {24, 41, -9, "map sound o0 37 pitch 512 volume 8192", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        KitReset();
        UseMapSet(c.set);
        memset(FlagBlock, 0, sizeof FlagBlock);
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        ObjectRecord *plate = Place(0, c.type, 0, 40, 0, 20, c.flag);
        KitRunFrames(1);
        EXPECT_EQ(plate->y >> 12, 40);
        StandOn(plate);
        KitRunFrames(3);
        EXPECT_EQ(plate->y >> 12, 20);
        StepOff();
        KitRunFrames(1);
        EXPECT_EQ(plate->y >> 12, 40);
        StandOn(plate);
        KitRunFrames(1);
        std::string sound = c.sound;
        EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"1 " + sound, "5 " + sound})) << "once per press";
        uint8_t expected[64] = {};
        expected[c.byte] = c.bit;
        EXPECT_EQ(memcmp(FlagBlock, expected, sizeof expected), 0);
    }
}
