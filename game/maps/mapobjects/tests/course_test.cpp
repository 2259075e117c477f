// Map set 25's course vehicle and route switches on hand-worked values:
// rows of the course with the distance, stage, section counter, speed and
// route bits written by the test; a whole course with the section counter
// written and the levers pulled (no mesh: no section change, no wall); the
// levers, gates and flaps; the launch point, the after-ride objects and
// the module resets.
#include "map_object_fixture.h"
#include "console/geometry.h"

namespace {

class Course : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(25);
        ResetMapSet25Objects();
        Set25Vehicle = VehicleState{};
        KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
    }
    // The course vehicle riding (its first frame run), then the words given.
    ObjectRecord *Riding(int stage, uint32_t distance, int section, int speed, uint32_t routeBits)
    {
        ObjectRecord *v = Place(0, 20, 0, 100, 0);
        StandOn(v, 0);
        KitRunFrames(1);
        EXPECT_EQ(v->busy, 1);
        Set25Vehicle.stage = stage;
        Set25Vehicle.distance = distance - speed;   // the frame adds V first
        Set25Vehicle.speed = speed;
        v->work22 = (int16_t)section;
        Set25VehicleFlags = routeBits;
        return v;
    }
    VehicleState &V = Set25Vehicle;
};

}  // namespace

// A window starts one turn into its lane (the turn idle flag blocks a second).
TEST_F(Course, AWindowStartsOneTurn)
{
    ObjectRecord *v = Riding(0, 4300, 0, 25, 0);
    KitRunFrames(1);
    EXPECT_EQ(V.turnIdle, 0);
    EXPECT_EQ(V.turnRate, 25 + 0 + 3);
    EXPECT_EQ(V.turnTarget, 1024);
    EXPECT_EQ(V.lane, -900);
    KitRunFrames(1);
    EXPECT_EQ(V.turnTarget, 1024);
    EXPECT_EQ(v->rotY, 28);
}

// Stage ends and loops: D 19450 on route A, 17000 on route B, 8530 on
// route D, 4200 in stage 3, 7810 in stage 4 without route E.
TEST_F(Course, StretchesEndIntoTheNextStageOrLoop)
{
    struct Case {
        int stage;
        uint32_t distance, bits;
        int section, nextStage, nextSection, nextFrame;
    } cases[] = {
        {0, 19450, 0, 12, 1, 0, 465},  {0, 17000, 0x04, 12, 1, 0, 465}, {0, 19449, 0, 12, 0, 12, 2},
        {1, 8530, 0, 12, 1, 0, 2},     {3, 4200, 0, 12, 4, 12, 2},      {4, 7810, 0, 12, 4, 53, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage * 100000 + (int)c.distance);
        KitReset();
        UseMapSet(25);
        KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
        ObjectRecord *v = Riding(c.stage, c.distance, c.section, 20, c.bits);
        KitRunFrames(1);
        EXPECT_EQ(V.stage, c.nextStage);
        EXPECT_EQ(V.distance, c.nextStage == c.stage && c.nextSection == c.section ? c.distance : 0u);
        EXPECT_EQ(v->work22, c.nextSection);
        EXPECT_EQ(v->state, c.nextFrame);
    }
}

// Route D holds z at -1890 in 6000-6045, also while a turn runs.
TEST_F(Course, RouteDHoldsItsLane)
{
    ObjectRecord *v = Riding(1, 6000, 0, 25, 0);
    V.turnIdle = 0, V.turnRate = 28, V.turnTarget = 1024;
    v->z = 500 << 12;
    KitRunFrames(1);
    EXPECT_EQ(v->z, (-1890 << 12) + rsin(28) * 25);
}

// Section 39 in stage 1: stage 3 at V 40, D 0, frame counter 672, level,
// map sound 52 plain.
TEST_F(Course, Section39EndsStage1)
{
    ObjectRecord *v = Riding(1, 2000, 39, 25, 0x20);
    v->rotZ = -300;
    const int f = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(V.stage, 3);
    EXPECT_EQ(V.speed, 40);
    EXPECT_EQ(V.distance, 0u);
    EXPECT_EQ(v->state, 672);
    EXPECT_EQ(Lines({"map"}, "52"), std::vector<std::string>{At(f, "map sound plain 52 pitch 768 volume 5376")});
}

// The first drop: the engine silent, the height falling by +20 >> 1 from
// where it was; at -250 a shake of -20, eleven pairs of splashes and the
// floor height again.
TEST_F(Course, TheFirstDropFallsThenSplashes)
{
    ObjectRecord *v = Riding(1, 2000, 34, 25, 0x20);
    v->y = 100 << 12;
    std::vector<int> heights;
    for (int i = 0; i < 40 && v->work92 > -250; i++) {
        KitRunFrames(1);
        heights.push_back(Units(v->y));
        if (v->work92 > -250) {
            ASSERT_TRUE(Set25VehicleFlags & VEHICLE_SILENT);
        }
    }
    EXPECT_EQ(std::vector<int>(heights.begin(), heights.begin() + 5), (std::vector<int>{100, 99, 98, 96, 94}));
    int n = (int)heights.size(), drop = 0;
    for (int i = 1; i <= n; i++) drop += i >> 1;
    EXPECT_EQ(v->work92, 100 - drop);
    EXPECT_LE(v->work92, -250);
    EXPECT_EQ(heights.back(), 0) << "landed on the floor height";
    EXPECT_FALSE(Set25VehicleFlags & VEHICLE_SILENT);
    const int last = KitFrame() - 1;
    std::vector<std::string> spawns;
    for (const std::string &line : KitTrace({"spawn"})) {
        if (atoi(line.c_str()) == last) spawns.push_back(line);
    }
    EXPECT_GE(CountContaining(spawns, "type 242"), 154) << "22 splashes of 7";
    EXPECT_EQ(CountContaining(KitTrace({"shake"}), At(last, "shake")), 2);
}

// A doubled-speed window: V 30 turns at 67; V stays 30.  Section 70 with
// route bit 0x100 goes back to 0 with frame counter 894.
TEST_F(Course, RouteEWindowsAndTheSectionLoop)
{
    Riding(4, 19300, 0, 30, 0x100);
    KitRunFrames(1);
    EXPECT_EQ(V.turnRate, -67);
    EXPECT_EQ(V.lane, 3900);
    EXPECT_EQ(V.speed, 30);

    KitReset();
    UseMapSet(25);
    KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
    ObjectRecord *v = Riding(4, 100, 70, 30, 0x100);
    KitRunFrames(1);
    EXPECT_EQ(v->work22, 0);
    EXPECT_EQ(v->state, 894);
}

// Past 41500 the speed runs down by one a frame with eight splashes; at 0
// the ride is over and the vehicle hidden, every frame after.
TEST_F(Course, TheRunOutEndsTheRide)
{
    ObjectRecord *v = Riding(5, 41500, 0, 3, 0x100);
    std::vector<int> speeds;
    for (int i = 0; i < 3; i++) {
        const int f = KitFrame();
        KitRunFrames(1);
        speeds.push_back(V.speed);
        int splashes = 0;
        for (const std::string &line : KitTrace({"spawn"})) splashes += atoi(line.c_str()) == f;
        EXPECT_GE(splashes, 56) << i;
    }
    EXPECT_EQ(speeds, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(v->busy, 2);
    EXPECT_EQ(v->flags & 0x6000u, 0x6000u);
    v->flags &= ~0x6000u;
    KitRunFrames(1);
    EXPECT_EQ(v->flags & 0x6000u, 0x6000u);
}

// The whole course: route A in stage 0, lever 2 pulled for route C, the
// section counter written to 39, stage 3, lever 3 pulled in stage 4 for
// route E and stage 5, the run-out past 41500 to V 0.
TEST_F(Course, AWholeCourse)
{
    ObjectRecord *v = Place(0, 20, 0, 100, 0);
    ObjectRecord *lever2 = Place(1, 21, 0, 0, 0, 2, 0);
    ObjectRecord *lever3 = Place(2, 21, 0, 0, 0, 3, 0);
    StandOn(v, 0);
    std::vector<int> stages;
    for (int i = 0; i < 20000 && v->busy != 2; i++) {
        KitRunFrames(1);
        if (stages.empty() || stages.back() != V.stage) stages.push_back(V.stage);
        if (V.stage == 1 && V.distance > 100) lever2->flags &= ~OBJ_KNOCKED_OUT;
        if (V.stage == 1 && V.distance > 3000) v->work22 = 39;
        if (V.stage == 4 && V.distance > 1000) lever3->flags &= ~OBJ_KNOCKED_OUT;
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(v->busy, 2);
    EXPECT_EQ(V.speed, 0);
    EXPECT_GE(V.distance, 41500u);
}

// Route switches: a delay-0 lever sets its bits the frame after the touch
// and turns 128 only (again at each touch); the swing gate sets its gate
// bit past +800 and stops at +1650; the flap sets the route bit at -760;
// the turn gate a quarter turn.
TEST_F(Course, LeversGatesAndFlapsChooseTheRoute)
{
    ObjectRecord *lever = Place(1, 21, 0, 0, 0, 1, 0);
    ObjectRecord *gate = Place(2, 19, 0, 0, 0, 1);
    ObjectRecord *turn = Place(3, 35, 0, 0, 0, 1);
    ObjectRecord *flap = Place(4, 22, 0, 0, 0, 1);
    KitRunFrames(3);
    EXPECT_EQ(Set25VehicleFlags, 0u);
    EXPECT_EQ(gate->rotY, 0);
    lever->flags &= ~OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(Set25VehicleFlags & 0x05u, 0x05u);
    EXPECT_EQ(lever->rotZ, 128);
    KitRunFrames(2);
    EXPECT_EQ(lever->rotZ, 128) << "rests";
    lever->flags &= ~OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(lever->rotZ, 256);

    std::vector<int> headings;
    uint32_t gateBitAt = 0;
    for (int i = 0; i < 20; i++) {
        headings.push_back(gate->rotY);
        if (!gateBitAt && (Set25VehicleFlags & 0x02)) gateBitAt = (uint32_t)gate->rotY;
        KitRunFrames(1);
    }
    EXPECT_EQ(gate->rotY, 1650);
    EXPECT_EQ(gate->state, 2);
    EXPECT_EQ(gateBitAt, 850u);
    EXPECT_EQ(turn->rotY, 1024);
    EXPECT_EQ(flap->rotZ, -760);
    EXPECT_EQ(flap->state, 2);
}

// A route number other than 1-3: gates and flap move at once and set nothing.
TEST_F(Course, UnnumberedRoutesMoveAtOnce)
{
    for (int route : {0, 4}) {
        SCOPED_TRACE(route);
        ResetMapSet25Objects();
        ObjectRecord *gate = Place(2, 19, 0, 0, 0, route);
        ObjectRecord *flap = Place(4, 22, 0, 0, 0, route);
        ObjectRecord *lever = Place(5, 21, 0, 0, 0, route, 0);
        lever->flags &= ~OBJ_KNOCKED_OUT;
        KitRunFrames(20);
        EXPECT_EQ(gate->rotY, 1650);
        EXPECT_EQ(flap->state, 2);
        EXPECT_EQ(Set25VehicleFlags, 0u);
    }
}

// The launch point takes its velocity once and fires for each write of
// state 1: sample 38 plain and a pool-2 type 255 carrying the velocity.
TEST_F(Course, TheLaunchPointFiresOncePerWrite)
{
    KitSetLiveRoutine(2, 255, [](ObjectRecord *) {});
    ObjectRecord *p = Place(1, 36, 0, 0, 0, -300, 500);
    p->rotX = 1200;
    KitRunFrames(3);
    EXPECT_EQ(p->vx, -300);
    EXPECT_EQ(p->vy, 1200);
    EXPECT_EQ(p->vz, 500);
    EXPECT_EQ(p->rotX, 0);
    EXPECT_TRUE(KitTrace({"spawn"}).empty());
    for (int shot = 1; shot <= 2; shot++) {
        p->state = 1;
        KitRunFrames(3);
        EXPECT_EQ(CountContaining(KitTrace({"spawn"}), "spawn p2"), shot);
        EXPECT_EQ(CountContaining(KitTrace({"sound"}), "sound 38 pitch 1500 volume 5376 5376"), shot);
    }
    EXPECT_EQ(Pool2Records[0].vx, -300);
    EXPECT_EQ(Pool2Records[0].vy, 1200);
    EXPECT_EQ(Pool2Records[0].vz, 500);
}

// After-ride objects stay hidden until record 0's ride state is 2; then
// shown, and slot 37 alone turns by (1300 - z) >> 3.  Type 32's start ends
// record 0: with the course vehicle there, they never show.
TEST_F(Course, AfterRideObjectsWaitForRecordZero)
{
    ObjectRecord *zero = Place(0, 0, 0, 0, 0);
    zero->flags = 0;   // not run: the test writes its ride state
    ObjectRecord *a = Place(36, 37, 0, 0, 0);
    ObjectRecord *b = Place(37, 37, 0, 0, 0);
    KitRunFrames(1);
    zero->busy = 1;
    EXPECT_EQ(a->flags & 0x6000u, 0x6000u);
    EXPECT_EQ(b->flags & 0x6000u, 0x6000u);
    zero->busy = 2;
    KitRunFrames(2);
    EXPECT_EQ(a->flags & 0x6000u, 0u);
    EXPECT_EQ(a->rotZ, 0);
    EXPECT_EQ(b->rotZ, 162 + ((1300 - 162) >> 3));

    KitReset();
    UseMapSet(25);
    ResetMapSet25Objects();
    KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
    Set25VehicleFlags = SET25_ABOARD | SET25_RAMP_LOWERED;
    ObjectRecord *course = Place(0, 20, 0, 0, 0);
    ObjectRecord *first = Place(1, 32, 0, 0, 0);
    Place(37, 37, 0, 0, 0);
    StandOn(first, 0);
    KitRunFrames(2);
    EXPECT_FALSE(course->flags & OBJ_ACTIVE) << "ended by type 32's start";
    course->busy = 1;
    KitRunFrames(2);
    EXPECT_EQ(MapObjectRecords[37].flags & 0x6000u, 0x6000u);
}

// The module resets clear the vehicle flag words.
TEST_F(Course, TheModuleResetsClearTheFlagWords)
{
    Set20VehicleFlags = Set25VehicleFlags = 0x3FFF;
    ResetMapSet20Objects();
    ResetMapSet25Objects();
    EXPECT_EQ(Set20VehicleFlags | Set25VehicleFlags, 0u);
}

// The members' own numbers: start speed at the first call, ride speed at
// the start; type 32's start ends record 0 and makes records 4-6 not
// solid (35 too, every riding frame); its ride ends past D 11560 with
// script 0 for each party record.
TEST_F(Course, TheSecondVehiclesOwnStartAndEnd)
{
    ObjectRecord *course = Place(2, 20, 0, 0, 0);
    KitRunFrames(1);
    EXPECT_EQ(course->busy, -1) << "nobody on it";
    EXPECT_EQ(V.speed, 30);
    StandOn(course, 0);
    KitRunFrames(1);
    EXPECT_EQ(V.speed, 25);

    KitReset();
    UseMapSet(25);
    ResetMapSet25Objects();
    KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
    Set25VehicleFlags = SET25_ABOARD | SET25_RAMP_LOWERED;
    ObjectRecord *zero = Place(0, 60, 0, 0, 3000);
    ObjectRecord *vehicle = Place(1, 32, 0, 0, 0);
    for (int slot : {4, 5, 6, 35}) Place(slot, 60, 0, 0, 3000);
    KitRunFrames(1);
    EXPECT_EQ(V.speed, 30);
    StandOn(vehicle, 0);
    KitRunFrames(1);
    EXPECT_EQ(V.speed, 40);
    EXPECT_FALSE(zero->flags & OBJ_ACTIVE);
    for (int slot : {4, 5, 6, 35}) EXPECT_TRUE(MapObjectRecords[slot].flags & OBJ_PROTECTED) << slot;
    V.distance = 11560 - 40;
    KitRunFrames(1);
    EXPECT_EQ(V.distance, 11560u);
    EXPECT_EQ(vehicle->busy, 1) << "D 11560 is not past it";
    const int f = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(vehicle->busy, 2);
    std::vector<std::string> scripts = KitTrace({"script"});
    ASSERT_EQ(scripts.size(), 4u);
    for (int i = 0; i < 4; i++) EXPECT_EQ(scripts[i], At(f, "script 0 by m" + std::to_string(i)));
}

// The second drop in stage 5, sections 94-96: silent, +20 from 10 down by
// 3 a frame added to y, rotation z down 20 a frame; at -800 units held
// there, level, map sound 52 plain.  Section 97 ends it with the splashes.
TEST_F(Course, TheSecondDropHopsThenFalls)
{
    ObjectRecord *v = Riding(5, 100, 94, 20, 0x100);
    v->y = 0;
    std::vector<int> heights;
    for (int i = 0; i < 40 && Units(v->y) > -800; i++) {
        KitRunFrames(1);
        heights.push_back(Units(v->y));
    }
    EXPECT_EQ(std::vector<int>(heights.begin(), heights.begin() + 5), (std::vector<int>{7, 11, 12, 10, 5}));
    EXPECT_EQ(heights.back(), -800);
    EXPECT_EQ(v->rotZ, 0);
    EXPECT_TRUE(Set25VehicleFlags & VEHICLE_SILENT);
    EXPECT_EQ(Lines({"map"}, "plain 52").size(), 1u);
    v->work22 = 97;
    KitRunFrames(1);
    EXPECT_FALSE(Set25VehicleFlags & VEHICLE_SILENT);
}
