// The party vehicle on hand-worked values: quarter turns, tilts and
// splashes (random outcomes checked as rules over the traced draws), the
// boarding place and ramp, and map set 20's ride over a floor of bands.
#include "map_object_fixture.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "console/geometry.h"
#include "maps/mapobjects/object_steps.h"

namespace {

// The values of the trace's "draw" lines, in order.
std::vector<int> Draws()
{
    std::vector<int> values;
    for (const std::string &line : KitTrace({"draw"})) {
        if (line.find("frame end") != std::string::npos) continue;
        values.push_back(atoi(line.c_str() + line.find("draw ") + 5));
    }
    return values;
}

class Vehicle : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(20);
        ResetMapSet20Objects();
        Set20Vehicle = VehicleState{};
        Set25Vehicle = VehicleState{};
        saved = CollisionMesh;
    }
    void TearDown() override { CollisionMesh = saved; }
    // Eight bands of 256 units along z from z = 0, x -4096 to 4096, a face each.
    void Bands(int blocking = -1)
    {
        for (int i = 0; i < 8; i++) {
            builder.Floor(-4096, i * 256, 4096, (i + 1) * 256, 0, i == blocking ? FACE_BLOCKING : 0);
        }
        CollisionMesh = builder.Build();
    }
    // A vehicle on the bands, its faces found as the map load leaves them.
    ObjectRecord *PlaceVehicle(int type, int x, int z, int heading)
    {
        ObjectRecord *v = Place(0, type, x, 0, z);
        v->rotY = (int16_t)heading;
        FindFacesUnder(v);
        ResolveGroundCollision(v);
        return v;
    }
    // Map set 20's vehicle on the bands, the ramp down, member 0 on it.
    ObjectRecord *Boarded(int x, int z, int heading, int blocking = -1)
    {
        Bands(blocking);
        KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
        Set20VehicleFlags = SET20_ABOARD | SET20_RAMP_LOWERED;
        ObjectRecord *v = PlaceVehicle(38, x, z, heading);
        StandOn(v, 0);
        return v;
    }
    ModelHeader *saved;
    CollisionMeshBuilder builder;
};

}  // namespace

// V 40: R 45, 22 steps and the 23rd snaps to the target; the lane then
// sets x (ending at 1024 or 3072) or z (ending at 0 or 2048).  A later V
// leaves R; a new turn replaces the running one.
TEST_F(Vehicle, AQuarterTurnSnapsIntoItsLane)
{
    struct Case {
        int heading, direction, ends;
        bool setsX;
    } cases[] = {{0, 1, 1024, true}, {0, -1, 3072, true}, {1024, -1, 0, false}, {1024, 1, 2048, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading * 10 + c.direction);
        ObjectRecord *r = Place(0, 0, 5, 0, 7);
        r->rotY = (int16_t)c.heading;
        Set20Vehicle.speed = 40;
        VehicleSteer(Set20Vehicles, r, c.direction, 777);
        EXPECT_EQ(Set20Vehicle.turnRate, 45 * c.direction);
        Set20Vehicle.speed = 10;
        for (int i = 1; i <= 22; i++) {
            VehicleSteer(Set20Vehicles, r, 0, 0);
            ASSERT_EQ(r->rotY, (int16_t)(c.heading + 45 * i * c.direction)) << i;
            ASSERT_EQ(Set20Vehicle.turnIdle, 0);
        }
        VehicleSteer(Set20Vehicles, r, 0, 0);
        EXPECT_EQ(r->rotY, c.ends);
        EXPECT_EQ(Set20Vehicle.turnIdle, 1);
        EXPECT_EQ(Units(r->x), c.setsX ? 777 : 5);
        EXPECT_EQ(Units(r->z), c.setsX ? 7 : 777);
    }

    ObjectRecord *r = Place(0, 0, 0, 0, 0);
    Set20Vehicle.speed = 64;
    VehicleSteer(Set20Vehicles, r, 1, 0);
    EXPECT_EQ(Set20Vehicle.turnRate, 64 + 1 + 8);
    VehicleSteer(Set20Vehicles, r, 0, 0);
    VehicleSteer(Set20Vehicles, r, -1, 300);
    EXPECT_EQ(Set20Vehicle.turnRate, -73);
    EXPECT_EQ(Set20Vehicle.turnTarget, 73 - 1024) << "replaced, from where it stands";
    EXPECT_EQ(Set20Vehicle.lane, 300);
}

// C = rand mod 9 at the start; when it runs out (rand AND 7) + 1 and a pair
// of splashes, sides 1-2 for R > 0, 3-4 otherwise.
TEST_F(Vehicle, ATurnSplashesWhenItsCountdownRunsOut)
{
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        KitReset();
        Set20Vehicle = VehicleState{};
        ObjectRecord *r = Place(0, 0, 0, 0, 0);
        Set20Vehicle.speed = 40;
        VehicleSteer(Set20Vehicles, r, direction, 0);
        int c = Draws().at(0);
        EXPECT_EQ(Set20Vehicle.splashCountdown, c % 9);
        for (int i = 0; i <= c % 9; i++) VehicleSteer(Set20Vehicles, r, 0, 0);
        std::vector<int> draws = Draws();
        EXPECT_EQ(Set20Vehicle.splashCountdown, (draws.at(1) & 7) + 1);
        // Each splash draws its heading, then the sound's chance (and pitch).
        std::vector<std::string> spawns = KitTrace({"spawn"});
        EXPECT_EQ(spawns.size(), 14u);
        EXPECT_EQ(CountContaining(spawns, "type 244"), 14) << "effect 52";
        int a = draws.at(2);
        int first = direction > 0 ? 1536 : 3584;
        EXPECT_EQ(Pool3Records[0].rotY, (int16_t)(r->rotY - direction * 45 + (a & 255) + 896)) << first;
    }
}

// A splash: seven effects 100 units out at heading + A, the heading turned
// by (rand AND 255) + 896 for them, map sound 54 on rand mod 10 = 1; the
// record as it was.  Set 25 spawns effect 50.
TEST_F(Vehicle, ASplashThrowsSevenEffectsBesideTheVehicle)
{
    for (int side = 1; side <= 4; side++) {
        for (int module = 20; module <= 25; module += 5) {
            SCOPED_TRACE(side * 100 + module);
            KitReset();
            ObjectRecord *r = Place(0, 0, 10, 20, 30);
            r->rotY = 512;
            VehicleSplash(module == 20 ? Set20Vehicles : Set25Vehicles, r, side);
            std::vector<int> draws = Draws();
            std::vector<std::string> spawns = KitTrace({"spawn"});
            EXPECT_EQ(CountContaining(spawns, module == 20 ? "type 244" : "type 242"), 7);
            int a = 1536 + 1024 * (side - 1);
            const ObjectRecord &e = Pool3Records[0];
            EXPECT_EQ(e.x, (10 << 12) + rsin(512 + a) * 100);
            EXPECT_EQ(e.z, (30 << 12) + rcos(512 + a) * 100);
            EXPECT_EQ(e.rotY, 512 + (draws.at(0) & 255) + 896);
            std::vector<std::string> sounds = KitTrace({"map"});
            bool loud = draws.at(1) % 10 == 1;
            EXPECT_EQ(sounds.size(), loud ? 1u : 0u);
            if (loud) {
                EXPECT_EQ(sounds[0], "0 map sound o0 54 pitch " + std::to_string(974 + draws.at(2) % 100) +
                                         " volume 2048");
            }
            EXPECT_EQ(r->x, 10 << 12);
            EXPECT_EQ(r->y, 20 << 12);
            EXPECT_EQ(r->z, 30 << 12);
            EXPECT_EQ(r->rotY, 512);
        }
    }
}

// A quarter of the way a frame, snapped at the target; under 4 units off
// nothing starts; a tilt in progress ignores a new start.
TEST_F(Vehicle, ATiltStepsAQuarterOfTheWay)
{
    ObjectRecord *r = Place(0, 0, 0, 0, 0);
    VehicleTilt(Set20Vehicles, r, 1, -512);
    VehicleTilt(Set20Vehicles, r, 1, 256);
    std::vector<int> z;
    for (int i = 0; i < 5; i++) {
        VehicleTilt(Set20Vehicles, r, 0, 0);
        z.push_back(r->rotZ);
    }
    EXPECT_EQ(z, (std::vector<int>{-128, -256, -384, -512, -512}));
    r->rotZ = 100;
    VehicleTilt(Set20Vehicles, r, 1, 103);
    EXPECT_EQ(Set20Vehicle.tiltStep, 0);
    r->rotZ = 10;
    VehicleTilt(Set20Vehicles, r, 1, 0);
    for (int i = 0; i < 4; i++) VehicleTilt(Set20Vehicles, r, 0, 0);
    EXPECT_EQ(r->rotZ, 2) << "-2 a frame";
    VehicleTilt(Set20Vehicles, r, 0, 0);
    EXPECT_EQ(r->rotZ, 0);
    EXPECT_EQ(Set20Vehicle.tiltStep, 0);
}

// Every active member on the boarding place sets the aboard bit; the ramp
// then swings down 70 a frame (from 700: 11 frames) between map sounds 57
// and 58; the boarding place hides, the ramp on its second frame after,
// and the vehicle shows, solid.  Set 25 uses its own bits.
TEST_F(Vehicle, ThePartyBoardsAndTheRampLowers)
{
    struct Case {
        int set, place, ramp, vehicle;
        uint32_t aboard, lowered;
        uint32_t *flags;
    } cases[] = {{20, 36, 37, 38, SET20_ABOARD, SET20_RAMP_LOWERED, &Set20VehicleFlags},
                 {25, 12, 9, 32, SET25_ABOARD, SET25_RAMP_LOWERED, &Set25VehicleFlags}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        KitReset();
        UseMapSet(c.set);
        ResetMapSet20Objects();
        ResetMapSet25Objects();
        KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0);
        KitPlaceMember(1, 2, 50, 10, 0, 0, 0, 0);
        ObjectRecord *place = Place(1, c.place, 0, 0, 0);
        ObjectRecord *ramp = Place(2, c.ramp, 0, 0, 300);
        ObjectRecord *vehicle = Place(3, c.vehicle, 0, 0, 600);
        ramp->rotZ = 700;
        KitRunFrames(2);
        EXPECT_EQ(ramp->rotZ, 700);
        EXPECT_EQ(vehicle->flags & 0x6000u, 0x6000u) << "hidden, not solid";
        StandOn(place, 0);
        KitRunFrames(1);
        EXPECT_EQ(*c.flags, 0u) << "one of two";
        StandOn(place, 1);
        const int f = KitFrame();
        KitRunFrames(1);
        EXPECT_EQ(*c.flags, c.aboard);
        std::vector<int> z;
        for (int i = 0; i < 11; i++) {
            z.push_back(ramp->rotZ);
            KitRunFrames(1);
        }
        EXPECT_EQ(z, (std::vector<int>{630, 560, 490, 420, 350, 280, 210, 140, 70, 0, 0}));
        EXPECT_EQ(*c.flags, c.aboard | c.lowered);
        EXPECT_EQ(Lines({"map"}, "sound"),
                  (std::vector<std::string>{At(f, "map sound o2 57 pitch 1024 volume 6144"),
                                            At(f + 10, "map sound o2 58 pitch 1024 volume 6144")}));
        EXPECT_EQ(place->flags & 0x6000u, 0x6000u);
        EXPECT_EQ(ramp->flags & 0x6000u, 0u);
        EXPECT_EQ(vehicle->flags & 0x6000u, 0u) << "shown and solid";
        KitRunFrames(1);
        EXPECT_EQ(ramp->flags & 0x6000u, 0x6000u) << "its second frame after";
    }
}

// One member dead: map text 2 once, spoken by the living one; the vehicle
// stays hidden and not solid.
TEST_F(Vehicle, ADeadMemberKeepsTheVehicleHidden)
{
    KitPlaceMember(0, 1, 50, 10, 0, 0, 0, 0, OBJ_KNOCKED_OUT);
    KitPlaceMember(1, 2, 50, 10, 0, 0, 0, 0);
    ObjectRecord *place = Place(1, 36, 0, 0, 0);
    ObjectRecord *vehicle = Place(3, 38, 0, 0, 600);
    StandOn(place, 1);
    KitRunFrames(5);
    EXPECT_EQ(KitTrace({"object"}), std::vector<std::string>{"0 object text map 2 speaker m1"});
    EXPECT_EQ(Set20VehicleFlags, 0u);
    EXPECT_EQ(vehicle->flags & 0x6000u, 0x6000u);
}

// Map set 20 along -x in one band (no section change): the party on it
// starts "script 0 by null"; V 5 rises by one every third frame to 40;
// D = 4110 in the 150th riding frame, then ride state 2 and script 1 for
// each party record in that frame.  The engine sounds every
// max(60 - V, 3) + 1 frames.
TEST_F(Vehicle, Set20RidesToItsEnd)
{
    ObjectRecord *v = Boarded(2000, 100, 0);
    KitRunFrames(1);
    EXPECT_EQ(v->busy, 1);
    EXPECT_EQ(KitTrace({"script"}), std::vector<std::string>{"0 script 0 by null"});
    std::vector<int> speeds;
    for (int i = 2; i < 150; i++) {
        speeds.push_back(Set20Vehicle.speed);
        KitRunFrames(1);
        ASSERT_EQ(v->busy, 1) << i;
    }
    EXPECT_EQ(speeds[0], 5);
    EXPECT_EQ(speeds[3], 6);
    EXPECT_EQ(speeds.back(), 40);
    EXPECT_EQ(v->work22, 0) << "one band";
    KitRunFrames(1);
    EXPECT_EQ(Set20Vehicle.distance, 4110u);
    EXPECT_EQ(v->busy, 2);
    std::vector<std::string> scripts = KitTrace({"script"});
    ASSERT_EQ(scripts.size(), 5u);
    for (int i = 0; i < 4; i++) EXPECT_EQ(scripts[1 + i], At(149, "script 1 by m" + std::to_string(i)));

    std::vector<int> engine;
    for (const std::string &line : Lines({"map"}, "o0 20 pitch")) engine.push_back(atoi(line.c_str()));
    ASSERT_GE(engine.size(), 3u);
    EXPECT_EQ(engine.back() - engine[engine.size() - 2], 21) << "at V 40";
}

// Heading 1024 across the bands: a section per band, section 1's slower
// speed; entering section 2 tilts -128 ... -512, then back 128 a frame.
TEST_F(Vehicle, Set20CountsTheBandsItCrosses)
{
    ObjectRecord *v = Boarded(0, 100, 1024);
    std::vector<int> sections, tilts;
    for (int i = 0; i < 120 && v->work22 < 4; i++) {
        KitRunFrames(1);
        if (sections.empty() || sections.back() != v->work22) sections.push_back(v->work22);
        if (v->work22 == 2 && (tilts.empty() || tilts.back() != v->rotZ)) tilts.push_back(v->rotZ);
    }
    EXPECT_EQ(sections, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_GE(tilts.size(), 6u);
    EXPECT_EQ(std::vector<int>(tilts.begin(), tilts.begin() + 6), (std::vector<int>{0, -128, -256, -384, -512, -384}));
}

// A wall in the collision word (0x800) undoes the frame's move in x and z
// and the ground words; distance and speed go on.  (The section count
// comes before the undo: a walk into the wall's face counts.)
TEST_F(Vehicle, AWallHoldsTheVehicleWhileItsDistanceGrows)
{
    ObjectRecord *v = Boarded(0, 100, 1024, 2);
    int32_t held = -1;
    for (int i = 0; i < 150 && held < 0; i++) {
        int32_t z = v->z;
        KitRunFrames(1);
        if (v->busy == 1 && v->z == z) held = z;
    }
    ASSERT_GE(held, 0) << "never met the wall";
    EXPECT_LT(Units(held), 512);
    uint32_t d = Set20Vehicle.distance;
    KitRunFrames(10);
    EXPECT_EQ(v->z, held);
    EXPECT_GT(Set20Vehicle.distance, d + 50);
}
