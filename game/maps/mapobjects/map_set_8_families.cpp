// The families map set 8 shares with later sets: the sound source at a
// random pitch, the balance of six records, the breathing mover and the
// sound source that turns, shakes the view and rests.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

// Map sound n plain, at a random pitch of 500-699 and volume of
// 2500-4499, every 31 to 51 calls.  Words: timer +18.
static void RandomPitchSound(ObjectRecord *r, int n)
{
    if (r->state == 0) {
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
        r->busy = 0;
        r->state = 1;
    }
    r->busy++;
    if ((GameRandom() % 60 == 1 && r->busy > 30) || r->busy > 50) {
        r->busy = 0;
        int pitch = 500 + GameRandom() % 200;
        PlayMapSoundPlain(n, pitch, 2500 + GameRandom() % 2000);
    }
}

void SoundSourceType61(ObjectRecord *r) { RandomPitchSound(r, 48); }
void SoundSourceType61Set15(ObjectRecord *r) { RandomPitchSound(r, 40); }

// --- The balance ------------------------------------------------------------------------------
// Records 0, 2, 4 are pan one and 1, 3, 5 pan two; only record 0 runs.  A
// pan loaded alone goes down 12 units a call to 350 below the base, the
// other up; unloaded both return 4 a call.  Both loaded set A (solved).
// Set up with the view centre beyond z 2000 it is solved at once and never
// runs again.  Words: base in the state (whole units, 1 for 0), solved A,
// moving B, loads +152 and +154.
namespace {

enum { BALANCE_RECORDS = 6, SOLVED_DROP = 80, SOLVED_COLUMN = 11, PAN_TRAVEL = 350 };

// A record of the group, or a scratch record that takes the moves of one
// the array does not have.
ObjectRecord *PanRecord(ObjectRecord *r, int k)
{
    static ObjectRecord scratch;
    ObjectRecord *p = RecordAhead(r, k);
    return p == &NullObjectRecord ? &scratch : p;
}

void MovePans(ObjectRecord *r, int panOne)
{
    for (int k = 0; k < BALANCE_RECORDS; k++) {
        PanRecord(r, k)->y += Units(k % 2 == 0 ? panOne : -panOne);
    }
}

bool PanLoaded(ObjectRecord *r, int first)
{
    int n = 0;
    for (int k = first; k < BALANCE_RECORDS; k += 2) {
        n += CountPartyOnObject(PanRecord(r, k), OBJ_GUARDING, OBJ_KNOCKED_OUT);
    }
    return n != 0;
}

}  // namespace

void PartyPlatformType57(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = (int16_t)(WholeUnits(r->y) ? WholeUnits(r->y) : 1);
        r->savedHeading = r->gravity = 0;
        r->work92 = 0;
        if (ViewCentre[2] > 8191999) {
            r->work20 = 1;
            PanRecord(r, 2)->y -= Units(SOLVED_DROP);
            PanRecord(r, 3)->y -= Units(SOLVED_DROP);
            for (int k = 0; k < BALANCE_RECORDS; k++) PanRecord(r, k)->spawnParam1 = SOLVED_COLUMN;
            r->type = 0;
            return;
        }
        r->work20 = r->work22 = 0;
    }
    if (GameRandom() % 3 == 0) {
        for (int k = 0; k < BALANCE_RECORDS; k++) Effect(PanRecord(r, k), 63);
    }
    r->savedHeading = PanLoaded(r, 0);
    r->gravity = PanLoaded(r, 1);
    const int32_t base = Units(r->state);
    if (r->savedHeading && r->gravity) {
        r->work20 = 1;
    } else if (!r->savedHeading && !r->gravity) {
        r->work22 = 0;
        if (r->y > base) MovePans(r, -4);
        else if (r->y < base) MovePans(r, 4);
    } else if (r->savedHeading) {
        if (r->y > base - Units(PAN_TRAVEL)) {
            MovePans(r, -12);
            r->work22 = 1;
        }
    } else if (r->y < base + Units(PAN_TRAVEL)) {
        MovePans(r, 12);
        r->work22 = 1;
    }
}

// --- Mover and turning sound source -----------------------------------------------------------
// Breathes in y twice as far as in x and z; with A 1 an effect 53 a call.
// Words: phase +18.
void MoverType23(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    r->busy = (int16_t)(r->busy + 256);
    if (r->busy >= 4096) r->busy = 0;
    int32_t s = rsin(r->busy);
    r->scaleY = (int16_t)(4096 + (s >> 4));
    r->scaleX = r->scaleZ = (int16_t)(4096 + (s >> 5));
    if (r->work20 == 1) Effect(r, 53);
}

// A script's state 1 turns it 64 calls, then a sound and a shake dying
// over 7 calls, and it rests (flags 0x50000000).  Words: timer +18.
void SoundSourceType42A(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->busy = 0;
        break;
    case 1:
        r->rotZ = (int16_t)(r->rotZ - 16);
        if (++r->busy == 64) {
            r->state = 2;
            r->busy = 7;
            PlayMapSound(r, 32, 1024, 4096);
        }
        break;
    case 2:
        CameraShakeBy(r, r->busy & 1 ? -r->busy : r->busy);
        if (--r->busy <= 0) {
            r->state = 3;
            CameraShakeBy(r, 0);
            r->flags |= OBJ_KNOCKED_OUT | OBJ_PINNED;
        }
        break;
    }
}
