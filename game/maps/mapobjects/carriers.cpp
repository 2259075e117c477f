// The party carrier: a platform that waits parked until every living member
// stands on it, takes them along a straight course (version C also climbs),
// waits at the far end until all have stepped off and for the whole party
// again, and carries them back.  A member who leaves it on the way makes it
// shrink away and grow back at whichever end lies nearer to the party.
// Version A lets the trip end when all jump off; it never re-homes while
// parked at height 600.  Version B plays its start and arrival sounds, and
// in map set 9 grows back in while parked.
#include "maps/mapobjects/map_objects.h"
#include "field/camera.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "console/geometry.h"

namespace {

enum Version { VERSION_A, VERSION_B_SET_9, VERSION_B_SET_10, VERSION_C };

enum : int16_t {
    SET_UP = 0,
    OUT = 1,
    BACK = 3,
    ARRIVED_OUT = 4,
    ARRIVED_BACK = 5,
    PARKED_AT_END = 2,
    ABANDONED_OUT = 6,
    ABANDONED_BACK = 7,
    PARKED_AT_START = 8,
};

enum {
    FULL_SCALE = 4096, SHRINK_STEP = 200, GROW_STEP = 200,
    START_SOUND = 43, START_PITCH = 384, ARRIVAL_SOUND = 44, ARRIVAL_PITCH = 768,
    RESTING_HEIGHT = 600,
};

struct Point {
    int32_t x, y, z;   // world units
};

// Words: travelled +18, course A (at least 1), top speed B (at least 1),
// speed +92.  Versions A and B keep the start x, z in +68, +76 and the end
// x, z in +72, +154; version C its climb in +154 and each coordinate in
// one of +68, +72, +76, the start in the upper half, the end in the lower.
int16_t &Travelled(ObjectRecord *r) { return r->busy; }
int32_t &Speed(ObjectRecord *r) { return r->work92; }

Point StartPoint(const ObjectRecord *r, Version v)
{
    if (v == VERSION_C) {
        return {r->work68 >> 16, r->work72 >> 16, r->work76 >> 16};
    }
    return {r->work68, 0, r->work76};
}

Point EndPoint(const ObjectRecord *r, Version v)
{
    if (v == VERSION_C) {
        return {(int16_t)r->work68, (int16_t)r->work72, (int16_t)r->work76};
    }
    return {r->work72, 0, r->gravity};
}

// The carrier at a point (versions A and B move only in x and z).
void MoveTo(ObjectRecord *r, Version v, const Point &p)
{
    r->x = p.x << 12;
    r->z = p.z << 12;
    if (v == VERSION_C) {
        r->y = p.y << 12;
    }
}

void SetScales(ObjectRecord *r, int32_t s) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)s; }

// One call of a trip: up to the top speed while short of the course, down
// once past it; false once the speed has dropped below 0 (arrived).
bool TripStep(ObjectRecord *r, Version v, int direction, int32_t *travelled)
{
    int32_t &speed = Speed(r);
    if (speed < r->work22 && *travelled < r->work20) {
        speed++;
    }
    r->x += direction * rsin(r->rotY) * speed;
    r->z += direction * rcos(r->rotY) * speed;
    if (v == VERSION_C) {
        r->y += direction * (r->gravity << 12);
    }
    *travelled += speed;
    if (*travelled > r->work20) {
        speed--;
    }
    return speed >= 0;
}

// A start and an end coordinate (20.12) as whole units in two halves.
int32_t Halves(int32_t start, int32_t end) { return (int32_t)((uint32_t)(start >> 12) << 16 | (uint16_t)(end >> 12)); }

// The end point is where a whole outbound trip from the placed position
// ends.  Course and top speed are at least 1, so the trip ends.
void SetUp(ObjectRecord *r, Version v)
{
    if (r->work20 < 1) r->work20 = 1;
    if (r->work22 < 1) r->work22 = 1;
    if (v == VERSION_C) {
        r->gravity = r->rotX;
        r->rotX = 0;
    }
    const int32_t x = r->x, y = r->y, z = r->z;
    Speed(r) = 0;
    Travelled(r) = 0;
    int32_t travelled = 0;   // counted wide: a course near the 16-bit limit still ends
    while (TripStep(r, v, 1, &travelled)) {
    }
    if (v == VERSION_C) {
        r->work68 = Halves(x, r->x);
        r->work72 = Halves(y, r->y);
        r->work76 = Halves(z, r->z);
    } else {
        r->work68 = x >> 12;
        r->work76 = z >> 12;
        r->work72 = r->x >> 12;
        r->gravity = (int16_t)(r->z >> 12);
    }
    r->x = x, r->y = y, r->z = z;
    Speed(r) = 0;
    r->state = PARKED_AT_START;
}

int32_t HorizontalDistance(const int32_t *from, const Point &p)
{
    int32_t dx = (from[0] >> 12) - p.x, dz = (from[2] >> 12) - p.z;
    return SquareRoot0((uint32_t)(dx * dx + dz * dz));
}

// Parked and not everyone aboard: stays, or moves to the other end when the
// party is nearer to it and grows back in there.
void Park(ObjectRecord *r, Version v, bool atStart)
{
    if (v == VERSION_A && r->y >> 12 == RESTING_HEIGHT) {
        return;
    }
    if (v == VERSION_B_SET_9 && r->scaleX < FULL_SCALE) {
        SetScales(r, r->scaleX + GROW_STEP);
        if (r->scaleX > FULL_SCALE) SetScales(r, FULL_SCALE);
    }
    Point here = atStart ? StartPoint(r, v) : EndPoint(r, v), there = atStart ? EndPoint(r, v) : StartPoint(r, v);
    if (HorizontalDistance(ViewCentre, here) > HorizontalDistance(ViewCentre, there)) {
        MoveTo(r, v, there);
        SetScales(r, 0);
        r->state = atStart ? PARKED_AT_END : PARKED_AT_START;
    } else {
        MoveTo(r, v, here);
    }
}

void Travel(ObjectRecord *r, Version v, int direction, int living)
{
    bool out = direction > 0;
    int32_t travelled = Travelled(r);
    bool moving = TripStep(r, v, direction, &travelled);
    Travelled(r) = (int16_t)travelled;
    if (!moving) {
        r->state = out ? ARRIVED_OUT : ARRIVED_BACK;
        if (v == VERSION_B_SET_9 || v == VERSION_B_SET_10) {
            PlayMapSound(r, ARRIVAL_SOUND, ARRIVAL_PITCH, 4096);
        }
        return;
    }
    int over = CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT);
    bool abandoned = v == VERSION_A ? over != living && over != 0 : over != living;
    if (abandoned) {
        r->state = out ? ABANDONED_OUT : ABANDONED_BACK;
        Speed(r) = 0;
    }
}

void Depart(ObjectRecord *r, Version v, int16_t state)
{
    r->state = state;
    Speed(r) = 0;
    Travelled(r) = 0;
    if (v == VERSION_B_SET_9 || v == VERSION_B_SET_10) {
        PlayMapSound(r, START_SOUND, START_PITCH, 4096);
    }
}

void Shrink(ObjectRecord *r, int16_t then)
{
    SetScales(r, r->scaleX - SHRINK_STEP);
    if (r->scaleX <= 0) {
        SetScales(r, 0);
        r->state = then;
    }
}

void RunCarrier(ObjectRecord *r, Version v)
{
    if (v != VERSION_B_SET_9 && r->state != ABANDONED_OUT && r->state != ABANDONED_BACK) {
        r->scaleX = (int16_t)(r->scaleX + ((FULL_SCALE - r->scaleX) >> 3));
        r->scaleY = (int16_t)(r->scaleY + ((FULL_SCALE - r->scaleY) >> 3));
        r->scaleZ = (int16_t)(r->scaleZ + ((FULL_SCALE - r->scaleZ) >> 3));
    }
    if (r->state == SET_UP) {
        SetUp(r, v);
    }
    int aboard = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    int living = CountLivingPartyMembers();
    if (aboard != living && (r->state == PARKED_AT_START || r->state == PARKED_AT_END)) {
        Park(r, v, r->state == PARKED_AT_START);
        return;
    }
    switch (r->state) {
    case PARKED_AT_START:
        Depart(r, v, OUT);
        break;
    case PARKED_AT_END:
        Depart(r, v, BACK);
        break;
    case OUT:
        Travel(r, v, 1, living);
        break;
    case BACK:
        Travel(r, v, -1, living);
        break;
    case ARRIVED_OUT:
        if (aboard == 0) r->state = PARKED_AT_END;
        break;
    case ARRIVED_BACK:
        if (aboard == 0) r->state = PARKED_AT_START;
        break;
    case ABANDONED_OUT:
        Shrink(r, PARKED_AT_START);
        break;
    case ABANDONED_BACK:
        Shrink(r, PARKED_AT_END);
        break;
    }
}

}  // namespace

void PartyCarrierA(ObjectRecord *r) { RunCarrier(r, VERSION_A); }
void PartyCarrierBSet9(ObjectRecord *r) { RunCarrier(r, VERSION_B_SET_9); }
void PartyCarrierBSet10(ObjectRecord *r) { RunCarrier(r, VERSION_B_SET_10); }
void PartyCarrierC(ObjectRecord *r) { RunCarrier(r, VERSION_C); }
