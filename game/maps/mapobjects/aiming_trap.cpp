// The aiming trap of area 10's map sets: a turret that watches a sector in
// front of its resting heading, turns toward the nearest living member in
// range and fires a burst of 30 shots (effect 49, one a frame) at the
// member's place, with map sound 40 for the first burst only.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "console/geometry.h"

namespace {

enum : int16_t { SEARCHING = 1, AIMING = 2 };
enum { SHOT_EFFECT = 49, SHOT_SOUND = 40, BURST_SHOTS = 30, NOBODY = 9999, NO_TARGET = -1 };
enum { STEADY = 5, WINDOW_SLACK = 300, HIGHER_THAN_TRAP = 180 };
enum : uint32_t { NEVER_FIRES = 0xFF00, SHIFT_BITS = 31, NOT_A_TARGET = OBJ_KNOCKED_OUT | OBJ_PINNED };

struct Bearing {
    int32_t distance;   // whole units, horizontal
    int32_t angle;      // ratan2(dx, dz)
};

Bearing BearingOf(const ObjectRecord *trap, const ObjectRecord *m)
{
    int32_t dx = (m->x - trap->x) >> 12, dz = (m->z - trap->z) >> 12;
    return {SquareRoot0((uint32_t)(dx * dx + dz * dz)), ratan2(dx, dz)};
}

// The member's angle from the rest heading; not brought into 0-4095, so a
// turned trap has sectors it neither sees nor lets go of.
int32_t FromRest(const ObjectRecord *trap, const Bearing &b) { return b.angle + 2048 - trap->busy; }

void Search(ObjectRecord *r)
{
    const int32_t range = r->work68, window = r->work22;
    int32_t nearest = NOBODY;
    r->work92 = NO_TARGET;
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        const ObjectRecord *m = &PartyRecords[i];
        if (!(m->flags & OBJ_ACTIVE) || (m->flags & NOT_A_TARGET)) continue;
        Bearing b = BearingOf(r, m);
        int32_t a = FromRest(r, b);
        bool inWindow = (a > 0 && a < window) || (a > 4096 - window && a < 4096);
        if (b.distance < range && inWindow && b.distance <= nearest) {
            nearest = b.distance;   // ties go to the higher member
            r->work92 = i;
        }
    }
    if (r->work92 == NO_TARGET) {
        r->rotY = (int16_t)(r->rotY + ((int16_t)(r->busy - r->rotY) >> 3));   // drifts back to rest
        return;
    }
    r->state = AIMING;
}

void Aim(ObjectRecord *r)
{
    ObjectRecord *target = PartyMemberAt(r->work92);
    Bearing b = BearingOf(r, target);
    r->rotY = (int16_t)(r->rotY + ((((b.angle - r->rotY) & 4095) - 2048) >> (r->work72 & SHIFT_BITS)));
    int16_t turned = (int16_t)(r->work76 - r->rotY);
    int16_t &shotsLeft = r->gravity, &soundPlayed = r->savedHeading;
    if (turned > -STEADY && turned < STEADY && shotsLeft == 0 && !(r->work72 & NEVER_FIRES)) {
        shotsLeft = BURST_SHOTS;
    } else if (shotsLeft == 0) {
        soundPlayed = 0;
    }
    int32_t a = FromRest(r, b), window = r->work22;
    if (b.distance > r->work68 || (a > window + WINDOW_SLACK && a < 4096 - window - WINDOW_SLACK)) {
        r->state = SEARCHING;
        shotsLeft = 0;
    }
    r->work76 = r->rotY;
    if (shotsLeft <= 0) return;
    shotsLeft--;
    r->vx = target->x, r->vy = target->y, r->vz = target->z;   // the shot's aim point
    if ((r->y >> 12) + HIGHER_THAN_TRAP > (target->y >> 12)) {
        Effect(r, SHOT_EFFECT);
        if (soundPlayed == 0) {
            PlayMapSound(r, SHOT_SOUND, 2048, 4096);
            soundPlayed = 1;
        }
    } else {
        shotsLeft = 0;
    }
    if (shotsLeft == 0) r->state = SEARCHING;
}

}  // namespace

// Words: rest heading +18, range A (copied to +68), window B, turn shift
// (rotation x at placement, kept in +72), last heading +76, aim point
// +80-+88, target member +92, sound played +152, shots left +154.
void AimingTrap(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = SEARCHING;
        r->busy = r->rotY;
        r->work68 = r->work20;
        r->work72 = r->rotX;
        r->rotX = 0;
        r->work76 = 0;
        r->work92 = NO_TARGET;
        r->gravity = 0;
        r->savedHeading = 0;
    }
    if (r->work92 == NO_TARGET) r->savedHeading = 0;
    if (r->state == SEARCHING) {
        Search(r);
    } else if (r->state == AIMING) {
        Aim(r);
    }
}
