// The moving hazards and floats area 10's map sets share: the roaming
// hazard and map set 20's rolling and shuttling forms of it, the swinging
// arm, and the floating pushable objects.  Each family is one routine over
// a row of its members' differences.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/collision.h"
#include "scripts/trigger_zones.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

int RandomSign() { return (GameRandom() & 1) ? 1 : -1; }

// --- Roaming hazards ---------------------------------------------------------------------------

enum : uint32_t { WALL_BITS = 0x880 };
enum { FORBIDDEN_FACE_BYTE = 15, WALL_SOUND = 48, WALL_EFFECT = 52, SPARK_EFFECT = 53 };

struct HazardForm {
    bool carriesRiders;       // velocity words cleared and given the move
    bool alongZOnly;          // the shuttle: speed z only, turned round at a wall
    int sizeRange, sizeBase;  // speeds ±(random mod range + base); base -1: word A
    int sound, soundEvery, soundPitch, soundVolume;
    int spinStep;
    int wallEffects;          // 0: no sound 48 nor effects at a wall
    bool sparksAndNearHits;   // effect 53 one frame in seven, contact by distance
};

const HazardForm Roaming = {true, false, 13, 5, 18, 10, 256, 4096, 128, 0, false};
const HazardForm Rolling = {true, false, 23, -1, 45, 9, 1024, 2048, 240, 7, true};
const HazardForm Shuttle = {false, true, 10, 10, 45, 9, 1024, 2048, 240, 8, true};

struct HazardSnapshot {
    int32_t floor, floor2, x, z;
    void *face;
    uint16_t collision;
    uint32_t faceSlots[4];
};

HazardSnapshot Keep(ObjectRecord *r)
{
    r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
    HazardSnapshot s = {r->floorHeight, r->floor2Height, r->x, r->z, r->face, (uint16_t)r->collision, {}};
    for (int i = 0; i < 4; i++) s.faceSlots[i] = r->faceSlots[i];
    return s;
}

// Back where it was (x and z, not y).
void PutBack(ObjectRecord *r, const HazardSnapshot &s)
{
    r->floorHeight = s.floor, r->floor2Height = s.floor2;
    r->x = s.x, r->z = s.z;
    r->face = s.face;
    r->collision = s.collision;
    for (int i = 0; i < 4; i++) r->faceSlots[i] = s.faceSlots[i];
}

int16_t DrawSpeed(const HazardForm &f, const ObjectRecord *r)
{
    int sign = RandomSign();
    int base = f.sizeBase < 0 ? r->work92 : f.sizeBase;
    return (int16_t)(sign * (GameRandom() % f.sizeRange + base));
}

void DrawSpeeds(const HazardForm &f, ObjectRecord *r)
{
    if (!f.alongZOnly) r->busy = DrawSpeed(f, r);
    r->work20 = DrawSpeed(f, r);
}

bool AtWall(const ObjectRecord *r)
{
    const uint8_t *face = (const uint8_t *)r->face;
    return (r->collision & WALL_BITS) || (face && face[FORBIDDEN_FACE_BYTE] != 0);
}

// Contact bits of the qualifying members within 60 units across and from
// 150 below to 10 above the record.
void ContactByDistance(ObjectRecord *r)
{
    r->contactBits = 0;
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        const ObjectRecord &m = PartyRecords[i];
        if (!IsLivingMember(&m)) continue;
        int32_t dx = WholeUnits(m.x) - WholeUnits(r->x), dz = WholeUnits(m.z) - WholeUnits(r->z);
        int32_t dy = WholeUnits(m.y) - WholeUnits(r->y);
        if (SquareRoot0((uint32_t)(dx * dx + dz * dz)) < 60 && dy > -150 && dy < 10) r->contactBits |= (uint8_t)(1 << i);
    }
}

// Words: speed x +18, speed z +20 (units a frame; A kept in +92 first),
// spin +22, sound timer +152.
void Hazard(ObjectRecord *r, const HazardForm &f)
{
    int16_t &speedX = r->busy, &speedZ = r->work20, &spin = r->work22, &soundTimer = r->savedHeading;
    if (f.carriesRiders) ClearObjectVelocity(r);
    HazardSnapshot s = Keep(r);
    if (r->state == 0) {
        r->state = 1;
        if (f.sizeBase < 0) r->work92 = r->work20;
        DrawSpeeds(f, r);
        spin = (int16_t)RandomSign();
        soundTimer = 0;
        if (f.sparksAndNearHits) r->flags |= OBJ_PROTECTED;
    }
    if (++soundTimer == f.soundEvery) {
        PlayMapSound(r, f.sound, f.soundPitch, f.soundVolume);
        soundTimer = 0;
    }
    if (!f.alongZOnly) r->x += Units(speedX);
    r->z += Units(speedZ);
    if (f.carriesRiders) AddObjectVelocity(r, Units(speedX), 0, Units(speedZ));
    int heading = r->rotY + spin * f.spinStep;
    r->rotY = (int16_t)(heading > 4096 ? 0 : heading < 0 ? 4096 : heading);
    ResolveGroundCollision(r);
    if (AtWall(r)) {
        PutBack(r, s);
        if (f.wallEffects) {
            PlayMapSound(r, WALL_SOUND, 1024, 4096);
            Effect(r, WALL_EFFECT, f.wallEffects);
        }
        if (f.alongZOnly) {
            speedZ = (int16_t)-speedZ;
        } else {
            DrawSpeeds(f, r);
            spin = (int16_t)-spin;
        }
    }
    if (f.sparksAndNearHits) {
        if (GameRandom() % 7 == 1) Effect(r, SPARK_EFFECT);
        ContactByDistance(r);
    }
    ContactDamage(r, 10);
}

// --- Swinging arm ------------------------------------------------------------------------------

enum : int16_t { ARM_OUT = 1, ARM_BACK = 2 };
enum { ARM_SOUND = 31, FULL_TURN = 4096 };

// --- Floats ------------------------------------------------------------------------------------

enum { FLOAT_DEPTH = 100, FLOAT_TURN = 68 };

struct FloatForm {
    uint32_t stopMask, stopMaskOnMap7;
    int bobShift;            // -1: no bob; -2: the shift in +18
    bool setsUp;             // takes its shift from A at set-up
    bool endsWhenFallen;
    bool writesPlacement;
};

int32_t FloatBob(const ObjectRecord *r, const FloatForm &f)
{
    int shift = f.bobShift == -2 ? r->busy : f.bobShift;
    return shift < 0 ? 0 : rsin(r->rotY) << (shift & 31);
}

enum { PERSISTENT_FLOAT_TYPE = 56 };

// Its place written into its own placement entry (entry B of group A),
// so it is found there on the next visit; never into another type's.
void WriteFloatPlace(ObjectRecord *r)
{
    MapObjectEntry *entry = PlacementEntry(r->work20, r->work22);
    if (!entry) return;
    if (entry->type != PERSISTENT_FLOAT_TYPE) {
        ReportMapObjectFault("placement entry type");
        return;
    }
    WritePlacementBack(r, r->work20, r->work22, 0);
}

// The push physics runs 100 units below the drawn place.
void Float(ObjectRecord *r, const FloatForm &f)
{
    if (r->state == 1) r->y -= FloatBob(r, f) + Units(FLOAT_DEPTH);
    if (r->state == 0 && f.setsUp) {
        r->state = 1;
        r->busy = r->work20;
        r->work20 = 0;
    }
    UpdatePushableObject(r, f.stopMaskOnMap7 && CurrentMap == 7 ? f.stopMaskOnMap7 : f.stopMask);
    r->rotY = (int16_t)(r->rotY + FLOAT_TURN);
    if (r->rotY >= 4096) r->rotY = (int16_t)(r->rotY - 4096);
    r->y += FloatBob(r, f) + Units(FLOAT_DEPTH);
    CheckTriggerZones(r);
    if (f.writesPlacement) WriteFloatPlace(r);
    if (f.endsWhenFallen && (r->flags & OBJ_FALLEN)) EndRecord(r);
}

}  // namespace

void TrapType11(ObjectRecord *r) { Hazard(r, Roaming); }
void RollingHazardType28(ObjectRecord *r) { Hazard(r, Rolling); }
void ShuttleHazardType29(ObjectRecord *r) { Hazard(r, Shuttle); }

// Words: start heading +18, end heading +20, speed +22, continuous +92
// (an arc of a whole turn goes round one way, restarting silently).
void TrapType18(ObjectRecord *r)
{
    int16_t &start = r->busy, &end = r->work20, &speed = r->work22;
    if (r->state == 0) {
        r->state = ARM_OUT;
        start = r->rotY;
        r->work92 = r->work20 == FULL_TURN;
        speed = 0;
        end = (int16_t)(r->work20 + start);
        PlayMapSound(r, ARM_SOUND, 1024, 4096);
    }
    if (r->state == ARM_OUT) {
        r->rotY = (int16_t)(r->rotY + speed);
        speed = (int16_t)(speed + 10);
        if (r->rotY > end) {
            r->rotY = end;
            if (r->work92) {
                r->rotY = start;
            } else {
                r->state = ARM_BACK;
                PlayMapSound(r, ARM_SOUND, 1024, 4096);
            }
            speed = 0;
        }
    } else if (r->state == ARM_BACK) {
        r->rotY = (int16_t)(r->rotY - speed);
        speed = (int16_t)(speed + 10);
        if (r->rotY < start) {
            r->rotY = start;
            r->state = ARM_OUT;
            PlayMapSound(r, ARM_SOUND, 1024, 4096);
            speed = 0;
        }
    }
    ContactDamage(r, 10);
}

void FloatingPushObjectType30(ObjectRecord *r) { Float(r, {0xA842, 0, -1, true, false, false}); }
void FloatingPushObjectType30Set22(ObjectRecord *r) { Float(r, {0xA840, 0, -2, true, false, false}); }
void FloatingPushObjectType30Set24(ObjectRecord *r) { Float(r, {0xA842, 0x0802, -2, true, true, false}); }
void PersistentFloatingObjectType56(ObjectRecord *r) { Float(r, {0xA842, 0, 1, false, false, true}); }
