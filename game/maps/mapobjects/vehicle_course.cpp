// The course of map set 25's second vehicle: per stage and route its
// steering windows of travelled distance, its speed rules by section, its
// stage changes and loops and its two drops; and the route levers, swing
// gates, turn gates and flaps whose bits in the vehicle flag word choose
// the routes.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/objects.h"
#include "base/random.h"

namespace {

VehicleState &V = Set25Vehicle;
uint32_t &Flags = Set25VehicleFlags;
const VehicleModule &M = Set25Vehicles;

// Route n's bits: lever pulled, swing gate half open, route chosen.
enum : uint32_t { ROUTE_B = 0x04, ROUTE_C = 0x20, ROUTE_E = 0x100 };
struct RouteBits {
    uint32_t pulled, gate, chosen;
};
const RouteBits Routes[3] = {{0x01, 0x02, 0x04}, {0x08, 0x10, 0x20}, {0x40, 0x80, 0x100}};

// lo <= D <= hi while no turn runs: a quarter turn (direction) into the lane.
enum : uint8_t { DOUBLED_SPEED = 1, TO_STAGE_5 = 2 };
struct SteerWindow {
    uint16_t lo, hi;
    int8_t direction;
    int16_t lane;
    uint8_t extra;
};

// A stretch of the course: its windows, its end (distance, then the next
// stage or -1 for a loop, the section counter and frame counter it leaves;
// -1 keeps one) and its speed rules.
struct Stretch {
    const SteerWindow *windows;
    int windowCount;
    uint16_t endDistance;   // 0 none
    int8_t nextStage;
    int16_t endSection, endFrame;
    const VehicleSpeedRule *rules;
    int ruleCount;
};

template <int N> constexpr int Count(const SteerWindow (&)[N]) { return N; }
template <int N> constexpr int Count(const VehicleSpeedRule (&)[N]) { return N; }

const SteerWindow Stage0Both[] = {{4300, 4500, 1, -900, 0}};
const SteerWindow Stage0A[] = {{5630, 5800, 1, -2900, 0}, {8950, 9200, -1, -4500, 0}, {15700, 15970, -1, 4100, 0}};
const SteerWindow Stage0B[] = {{6830, 7000, 1, -1700, 0},  {9200, 9400, -1, -3500, 0},   {11100, 11400, -1, 500, 0},
                               {12450, 12700, 1, -1900, 0}, {15840, 16000, -1, 4100, 0}};
const VehicleSpeedRule Stage0ARules[] = {{24, 24, 1, 2, 50, false}, {36, 36, 1, 2, 50, false}, {44, 45, 1, 2, 50, false},
                                  {47, 47, 1, 2, 50, false}, {54, 56, 1, 2, 50, false}, {31, 34, -1, 2, 5, false},
                                  {38, 42, -1, 2, 5, false},  {58, 58, -1, 2, 5, false}};
const VehicleSpeedRule Stage0BRules[] = {{34, 36, 1, 2, 40, false}, {28, 28, -1, 3, 5, false}};
const VehicleSpeedRule Stage0BothRules[] = {{1, 1, 1, 2, 50, false}, {5, 5, 1, 2, 50, false}, {9, 9, 1, 2, 50, false},
                                     {3, 3, -1, 2, 5, false}, {7, 7, -1, 2, 5, false}};
const Stretch RouteA = {Stage0A, Count(Stage0A), 19450, 1, 0, 465, Stage0ARules, Count(Stage0ARules)};
const Stretch RouteB = {Stage0B, Count(Stage0B), 17000, 1, 0, 465, Stage0BRules, Count(Stage0BRules)};

const SteerWindow Stage1Both[] = {{190, 290, -1, -300, 0}};
const SteerWindow Stage1C[] = {{1340, 1450, 1, 2700, 0}, {3080, 3300, 1, 1700, 0},
                               {4640, 4900, -1, 4500, 0}, {6580, 6750, -1, 3900, 0}};
const VehicleSpeedRule Stage1CRules[] = {{13, 13, 1, 2, 50, false}, {29, 30, 1, 2, 50, false}, {15, 15, -1, 2, 5, false},
                                  {28, 28, -1, 2, 5, false}};
const SteerWindow Stage1D[] = {{3160, 3200, -1, 900, 0}, {4450, 4650, -1, -1880, 0}, {7440, 7450, -1, 4100, 0}};
const Stretch RouteC = {Stage1C, Count(Stage1C), 0, 0, -1, -1, Stage1CRules, Count(Stage1CRules)};
const Stretch RouteD = {Stage1D, Count(Stage1D), 8530, -1, 0, -1, nullptr, 0};

const SteerWindow Stage3[] = {{900, 1000, -1, 1300, 0}};
const Stretch Stage3Stretch = {Stage3, Count(Stage3), 4200, 4, -1, -1, nullptr, 0};

const SteerWindow Stage4Loop[] = {{280, 500, 1, 100, 0}, {2640, 2700, 1, -1300, 0},
                                  {4200, 4300, 1, 1900, 0}, {6550, 6700, 1, 1300, 0}};
const SteerWindow Stage4E[] = {
    {5740, 6000, -1, 3500, TO_STAGE_5}, {7700, 7900, -1, -3500, 0},  {9240, 9400, -1, 1700, 0},
    {11000, 11200, 1, -1500, 0},        {13100, 13300, -1, -700, 0}, {14700, 14900, -1, 300, 0},
    {15500, 15700, 1, 500, 0},          {19300, 19500, -1, 3900, DOUBLED_SPEED},
    {19970, 20100, -1, 1300, DOUBLED_SPEED},
    {27200, 27400, -1, -3900, 0},       {28800, 29000, -1, -500, 0}, {31600, 31800, -1, -900, 0},
    {32710, 33000, 1, 900, 0},          {33660, 33800, -1, 300, 0},  {36800, 37000, -1, 4300, 0},
    {40300, 40500, 1, -3700, 0}};
const VehicleSpeedRule Stage4ERules[] = {{1, 3, 1, 2, 60, false},    {9, 10, 1, 2, 60, false},    {57, 61, 3, 1, 110, false},
                                  {44, 46, -1, 1, 10, false},  {65, 65, -3, 1, 10, true},   {71, 74, -3, 1, 10, true},
                                  {92, 93, -1, 2, 10, true},   {101, 101, 1, 1, 45, true}};
const Stretch Stage4LoopStretch = {Stage4Loop, Count(Stage4Loop), 7810, -1, 53, -1, nullptr, 0};
const Stretch RouteE = {Stage4E, Count(Stage4E), 0, 0, -1, -1, Stage4ERules, Count(Stage4ERules)};

void Steer(ObjectRecord *r, const SteerWindow *windows, int count)
{
    for (int i = 0; i < count; i++) {
        const SteerWindow &w = windows[i];
        if (V.distance < w.lo || V.distance > w.hi || V.turnIdle != 1) continue;
        int32_t speed = V.speed;
        if (w.extra & DOUBLED_SPEED) V.speed = 2 * speed;
        VehicleSteer(M, r, w.direction, w.lane);
        V.speed = speed;
        if (w.extra & TO_STAGE_5) V.stage = 5;
    }
}

// The windows, then the end of the stretch, then its speed rules.
void RunStretch(ObjectRecord *r, const Stretch &s)
{
    Steer(r, s.windows, s.windowCount);
    if (s.endDistance != 0 && V.distance >= s.endDistance) {
        V.distance = 0;
        if (s.nextStage >= 0) V.stage = s.nextStage;
        if (s.endSection >= 0) r->work22 = s.endSection;
        if (s.endFrame >= 0) r->state = s.endFrame;
    }
    ApplyVehicleSpeedRules(V, r, s.rules, s.ruleCount);
}

bool InSection(const ObjectRecord *r, int first, int last) { return r->work22 >= first && r->work22 <= last; }

// Eleven pairs of splashes on sides 2 and 3.
void SplashBothSides(ObjectRecord *r)
{
    for (int i = 0; i < 11; i++) {
        VehicleSplash(M, r, 2);
        VehicleSplash(M, r, 3);
    }
}

void RandomSplashes(ObjectRecord *r)
{
    for (int i = 0; i < 8; i++) VehicleSplash(M, r, (GameRandom() & 3) + 1);
}

void PlayDropSound() { PlayMapSoundPlain(52, 768, 5376); }

// The first drop: the height held by the course falls faster each frame;
// below -250 units a shake and the splashes, every later frame again.
void FirstDrop(ObjectRecord *r)
{
    if (r->work20 == 0) {
        r->work92 = WholeUnits(r->y);
        Flags |= VEHICLE_SILENT;
    }
    r->work20 = (int16_t)(r->work20 + 1);
    r->rotZ = (int16_t)(r->rotZ - 7);
    r->work92 -= r->work20 >> 1;
    r->y = Units(r->work92);
    if (r->work92 <= -250) {
        Flags &= ~VEHICLE_SILENT;
        CameraShakeBy(r, -20);
        SplashBothSides(r);
    }
}

// The second drop: a short hop, then a fall to -800 units.
void SecondDrop(ObjectRecord *r)
{
    if (!(Flags & VEHICLE_SILENT)) {
        Flags |= VEHICLE_SILENT;
        r->work20 = 10;
    }
    r->work20 = (int16_t)(r->work20 - 3);
    r->rotZ = (int16_t)(r->rotZ - 20);
    r->y += Units(r->work20);
    if (WholeUnits(r->y) <= -800) {
        r->y = Units(-800);
        r->rotZ = 0;
        PlayDropSound();
    }
}

void Stage0(ObjectRecord *r)
{
    Steer(r, Stage0Both, Count(Stage0Both));
    RunStretch(r, Flags & ROUTE_B ? RouteB : RouteA);
    ApplyVehicleSpeedRules(V, r, Stage0BothRules, Count(Stage0BothRules));
}

void Stage1(ObjectRecord *r)
{
    Steer(r, Stage1Both, Count(Stage1Both));
    if (Flags & ROUTE_C) {
        RunStretch(r, RouteC);
        if (InSection(r, 34, 38)) FirstDrop(r);
    } else {
        RunStretch(r, RouteD);
        if (V.distance >= 6000 && V.distance <= 6045) r->z = Units(-1890);
    }
    if (r->work22 == 39 && V.stage == 1) {
        r->rotZ = 0;
        V.distance = 0;
        V.stage = 3;
        V.speed = 40;
        r->state = 672;
        PlayDropSound();
    }
}

void Stages4And5(ObjectRecord *r)
{
    if (!(Flags & ROUTE_E)) {
        RunStretch(r, Stage4LoopStretch);
        return;
    }
    Steer(r, Stage4E, Count(Stage4E));
    if (V.distance >= 40300 && r->x >= Units(-3700)) r->x -= Units(11);
    if (V.distance >= 41500) {
        V.speed--;
        RandomSplashes(r);
        if (V.speed <= 0) {
            V.speed = 0;
            r->busy = 2;
        }
    }
    ApplyVehicleSpeedRules(V, r, Stage4ERules, Count(Stage4ERules));
    int section = r->work22;
    bool stage5 = V.stage == 5;
    if (section == 58) VehicleTilt(M, r, 1, -512);
    if (section == 45) VehicleTilt(M, r, 1, 512);
    if (stage5 && section == 73) VehicleTilt(M, r, 1, 512);
    if (stage5 && InSection(r, 92, 93)) {
        RandomSplashes(r);
        if (section == 92) VehicleTilt(M, r, 1, -512);
    }
    if (stage5 && InSection(r, 94, 96)) SecondDrop(r);
    if (section == 97 && (Flags & VEHICLE_SILENT)) {
        Flags &= ~VEHICLE_SILENT;
        SplashBothSides(r);
    }
}

}  // namespace

void RunVehicleCourse(ObjectRecord *r)
{
    if (V.stage == 0) Stage0(r);
    if (V.stage == 1) Stage1(r);
    if (V.stage == 3) RunStretch(r, Stage3Stretch);
    if (V.stage == 4 || V.stage == 5) Stages4And5(r);
    if (V.stage != 5 && r->work22 == 70 && (Flags & ROUTE_E)) {
        r->work22 = 0;
        r->state = 894;
    }
}

// --- Route switches ----------------------------------------------------------------------------
namespace {

// Route 1-3's bits; null for any other route number (no waiting, no bits).
const RouteBits *RouteOf(const ObjectRecord *r)
{
    return r->work20 >= 1 && r->work20 <= 3 ? &Routes[r->work20 - 1] : nullptr;
}

bool Waits(const ObjectRecord *r, uint32_t RouteBits::*bit)
{
    const RouteBits *route = RouteOf(r);
    return route && !(Flags & route->*bit);
}

void SetRouteBit(const ObjectRecord *r, uint32_t RouteBits::*bit)
{
    const RouteBits *route = RouteOf(r);
    if (route) Flags |= route->*bit;
}

// A gate turning on its heading faster each frame from rate 40.
void StartSwing(ObjectRecord *r)
{
    r->state = 1;
    r->work22 = r->rotY;
    r->work92 = 40;
}

int Swing(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY + r->work92);
    r->work92 += 10;
    return r->rotY - r->work22;
}

}  // namespace

// Touched (the collision clears the idle marker): turns 128 a frame up to a
// quarter turn past its rest; after `delay` (word B) frames its route's
// pulled and chosen bits are set and it rests again.  Words: rest +18,
// counter +92.
void RouteLeverType21(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) return;
    if (r->state == 0) {
        r->state = 1;
        r->flags |= OBJ_PROTECTED;
        r->busy = r->rotZ;
        r->work92 = 0;
        PlayMapSound(r, 36, 1024, 4096);
    }
    r->work92++;
    if (r->work92 >= r->work22) {
        SetRouteBit(r, &RouteBits::pulled);
        SetRouteBit(r, &RouteBits::chosen);
        r->flags |= OBJ_KNOCKED_OUT;
    }
    if (r->work92 >= 10000) r->work92 = 0;
    r->rotZ = (int16_t)(r->rotZ + 128);
    if (r->rotZ > r->busy + 1024) r->rotZ = (int16_t)(r->busy + 1024);
}

// Swings open once its lever is pulled; half open it lets the flap move.
void RouteSwingGateType19(ObjectRecord *r)
{
    if (r->state == 0) {
        if (Waits(r, &RouteBits::pulled)) return;
        StartSwing(r);
        PlayMapSound(r, 32, 1024, 4096);
        return;
    }
    if (r->state != 1) return;
    int turned = Swing(r);
    if (turned >= 800) SetRouteBit(r, &RouteBits::gate);
    if (turned >= 1600) r->state = 2;
}

// Turns a quarter turn once its lever is pulled.
void RouteTurnGateType35(ObjectRecord *r)
{
    if (r->state == 0) {
        if (Waits(r, &RouteBits::pulled)) return;
        StartSwing(r);
        return;
    }
    if (r->state != 1) return;
    if (Swing(r) >= 1024) {
        r->rotY = (int16_t)(r->work22 + 1024);
        r->state = 2;
    }
}

// Drops once its swing gate is half open, then chooses its route.  Words:
// start +22, rate +92.
void RouteFlapType22(ObjectRecord *r)
{
    if (r->state == 0) {
        if (Waits(r, &RouteBits::gate)) return;
        r->state = 1;
        r->work22 = r->rotZ;
        r->work92 = 60;
        PlayMapSound(r, 36, 1024, 4096);
        return;
    }
    if (r->state != 1) return;
    r->rotZ = (int16_t)(r->rotZ - r->work92);
    r->work92 += 10;
    if (r->rotZ <= r->work22 - 700) {
        r->state = 2;
        SetRouteBit(r, &RouteBits::chosen);
    }
}
