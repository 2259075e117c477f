// The families area 10's map sets (20 to 24) share: the pressure and toggle
// plates, the spring pad and its puff, the jets toward a linked record, the
// dropping flap, the bobbing beacons and the effect source.  Each family is
// one routine; what its members do differently is a row of its table, and
// each slot of table B names a member's thin entry point.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "base/pools.h"
#include "console/geometry.h"

namespace {

// --- Effect source ---------------------------------------------------------------------------

void EffectSource(ObjectRecord *r, int effect)
{
    if (GameRandom() % 30 == 1) Effect(r, effect, 9);
}

// --- Plates ----------------------------------------------------------------------------------
// Words: rest y +18 (units), depth A, map bit B (0 none), sound played
// +152; the toggle plate's pressed-once latch +92.

enum : int16_t { PLATE_WAITING = 1, PLATE_PRESSED = 2, PLATE_RELEASED = 3 };
enum { PLATE_SOUND = 37, TOGGLE_PLATE_SCALE = 4500 };

void Plate(ObjectRecord *r, bool toggles)
{
    int16_t &rest = r->busy, &played = r->savedHeading;
    if (toggles) r->scaleX = r->scaleY = r->scaleZ = TOGGLE_PLATE_SCALE;
    if (r->state == 0) {
        r->state = PLATE_WAITING;
        rest = (int16_t)WholeUnits(r->y);
        played = 0;
        if (toggles) {
            r->work22 = r->rotX;
            r->rotX = 0;
            r->work92 = 0;
        }
    }
    if (r->state == PLATE_PRESSED) {
        if (played == 0) {
            PlayMapSound(r, PLATE_SOUND, 512, 8192);
            played = 1;
        }
        r->y = Units(rest - r->work20);
        r->state = PLATE_WAITING;
        // The toggle plate flips its bit once a press.
        if (r->work22 != 0 && (!toggles || r->work92 == 0)) SetMapBit(r->work22, toggles ? !MapBit(r->work22) : 1);
        if (toggles) r->work92 = 1;
    }
    if (r->state == PLATE_RELEASED) {
        r->y = Units(rest);
        played = 0;
        r->state = PLATE_WAITING;
        if (toggles) r->work92 = 0;
    }
    if (r->state == PLATE_WAITING) r->state = StandingCount(r) ? PLATE_PRESSED : PLATE_RELEASED;
}

// --- Spring pad and puff -----------------------------------------------------------------------

enum : int16_t { SPRING_RESTING = 0, SPRING_RISING = 1 };
enum { SPRING_SCALE_Y = 6000, DEFAULT_LAUNCH = 20, PIT_BELOW = -800, PUFF_SOUND = 39 };

struct SpringForm {
    bool restInWordB;   // set 24: rest y in +22, launch speed fixed
    bool waitsForPit;   // set 21: every member down in the pit must stand on it
};

// Words: phase +18, puff A records further on, rest y (+154, or +22),
// launch speed B (20 for 0).
void SpringPad(ObjectRecord *r, const SpringForm &form)
{
    int16_t &phase = r->busy, &rest = form.restInWordB ? r->work22 : r->gravity;
    GiveVelocity(r, false);
    r->flags &= ~OBJ_PROTECTED;
    r->scaleY = SPRING_SCALE_Y;
    if (!(r->flags & OBJ_GUARDING) && r->state == SPRING_RESTING) return;
    if (form.waitsForPit && r->state == SPRING_RESTING) {
        int inPit = 0;
        for (const ObjectRecord &m : PartyRecords) inPit += IsLivingMember(&m) && WholeUnits(m.y) < PIT_BELOW;
        if (StandingCount(r) != inPit) return;
    }
    if (r->state == SPRING_RESTING) {
        r->state = SPRING_RISING;
        phase = 0;
        ObjectRecord *puff = RecordAhead(r, r->work20);
        if (puff != &NullObjectRecord) puff->state = SPRING_RISING;
        rest = (int16_t)WholeUnits(r->y);
        if (!form.restInWordB && r->work22 == 0) r->work22 = DEFAULT_LAUNCH;
    }
    r->y = (rsin(phase) + rest * 16) * 256;
    phase = (int16_t)(phase + 256);
    if (phase > 2048) {
        r->state = SPRING_RESTING;
        r->y = Units(rest);
    }
    if (phase == 1024) {
        r->vx = r->vz = 0;
        r->vy = Units(form.restInWordB ? DEFAULT_LAUNCH : r->work22);
        GiveVelocity(r, true);
    }
}

const SpringForm SpringSet20 = {false, false}, SpringSet21 = {false, true}, SpringSet24 = {true, false};

// --- Jets toward a linked record ---------------------------------------------------------------

enum : int16_t { JET_RUNNING = 1, JET_STOPPED = 2 };
enum { JET_EFFECT = 48, JET_SOUND = 55, JET_SOUND_EVERY = 13, JET_RANGE = 300, JET_LIFT = 130 };

struct JetForm {
    bool lifts;              // the spawns 130 units up
    bool skipsLowOnMap7;     // no spawns on map 7 while the linked record is at most 600 up
};

// Words: linked record A further on, map bit B (kept in +92), range
// +152, sound timer +154; the spawns get +18 = 1-6 and +22 a draw.
void Jet(ObjectRecord *r, const JetForm &form)
{
    int16_t &range = r->savedHeading, &soundTimer = r->gravity;
    if (r->state == JET_STOPPED) {
        r->rotX = 0;
        return;
    }
    if (r->state == 0) {
        r->work92 = r->work22;
        r->state = JET_RUNNING;
        soundTimer = 0;
        range = r->rotX != 0 ? r->rotX : JET_RANGE;
        r->rotX = 0;
    }
    ObjectRecord *linked = RecordAhead(r, r->work20);
    if (linked == &NullObjectRecord) return;
    int32_t y = r->y, vx = r->vx, vy = r->vy, vz = r->vz;
    r->vx = linked->x, r->vy = linked->y, r->vz = linked->z;
    int32_t dx = WholeUnits(linked->x) - WholeUnits(r->x), dy = WholeUnits(linked->y) - WholeUnits(r->y),
            dz = WholeUnits(linked->z) - WholeUnits(r->z);
    int32_t d = SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
    if (d < range) {
        if (form.lifts) r->y += Units(JET_LIFT);
        bool skip = form.skipsLowOnMap7 && CurrentMap == 7 && WholeUnits(linked->y) <= 600;
        for (int i = 1; i <= 6 && !skip; i++) {
            r->busy = (int16_t)i;
            r->work22 = (int16_t)(GameRandom() % 3);
            SpawnEffectNearListener(r, JET_EFFECT, 16, -1);
        }
        if (r->work92 != 0) SetMapBit(r->work92, 0);
        if (++soundTimer == JET_SOUND_EVERY) {
            soundTimer = 0;
            PlayMapSound(r, JET_SOUND, 512, 4096);
        }
    } else if (r->work92 != 0) {
        SetMapBit(r->work92, 1);
    }
    r->y = y;
    r->vx = vx, r->vy = vy, r->vz = vz;
}

// --- Dropping flap -----------------------------------------------------------------------------

enum : int16_t { FLAP_DROPPING = 1, FLAP_SHAKING = 2, FLAP_DOWN = 3 };
enum { FLAP_SOUND = 33 };

// Words: speed, then shake +18; drop A; map bit B; rest rotation z +92.
void Flap(ObjectRecord *r, int volume)
{
    if (!MapBit(r->work22)) return;
    int16_t &step = r->busy;
    if (r->state == 0) {
        r->state = FLAP_DROPPING;
        step = 5;
        r->work92 = r->rotZ;
    }
    if (r->state == FLAP_DROPPING) {
        r->rotZ = (int16_t)(r->rotZ - step);
        step = (int16_t)(step + 2);
        if (r->rotZ < r->work92 - r->work20) {
            r->state = FLAP_SHAKING;
            step = 8;
            r->rotZ = (int16_t)(r->work92 - r->work20);
            PlayMapSound(r, FLAP_SOUND, 1024, volume);
        }
    }
    if (r->state == FLAP_SHAKING) {
        CameraShakeBy(r, step);
        step = (int16_t)-step;
        step = (int16_t)(step > 0 ? step - 1 : step + 1);
        if (step == 1 || step == -1) {
            CameraShakeBy(r, 0);
            r->state = FLAP_DOWN;
        }
    }
}

// --- Bobbing beacons ---------------------------------------------------------------------------

enum : int16_t { BEACON_SPAWNING = 1, BEACON_RUNNING = 2 };
enum { BEACON_SPARK = 59, COMPANION_LIFT = 30 };

struct BeaconForm {
    int companion;          // pool-2 type
    bool lifted;            // spawned 30 units up
    bool spawnsAtSetUp;     // else in the second frame
    bool sparksWhileBitClear;
};

int16_t WrapTurn(int v) { return (int16_t)(v > 4095 ? v - 4096 : v); }

// Words: rest y +18 (units), bob phase +92.
void Beacon(ObjectRecord *r, const BeaconForm &form)
{
    if (r->state == 0) {
        r->state = BEACON_SPAWNING;
        r->busy = (int16_t)WholeUnits(r->y);
        r->work92 = GameRandom() % 4096;
        if (!form.spawnsAtSetUp) return;
    }
    if (r->state == BEACON_SPAWNING) {
        int32_t y = r->y;
        if (form.lifted) r->y += Units(COMPANION_LIFT);
        SpawnPool2Object(r, form.companion, 0, -1);
        r->y = y;
        r->state = BEACON_RUNNING;
    }
    r->rotY = WrapTurn(r->rotY + 100);
    r->y = Units(r->busy) + 5 * rsin(r->work92);
    r->work92 = WrapTurn(r->work92 + 100);
    if (form.sparksWhileBitClear && !MapBit(r->work20)) Effect(r, BEACON_SPARK);
}

}  // namespace

void EffectSourceType50(ObjectRecord *r) { EffectSource(r, 51); }
void EffectSourceType50Set24(ObjectRecord *r) { EffectSource(r, 58); }

void PartyPlatformType41B(ObjectRecord *r) { Plate(r, false); }
void TogglePlateType60(ObjectRecord *r) { Plate(r, true); }

void SpringPadType39(ObjectRecord *r) { SpringPad(r, SpringSet20); }
void SpringPadType39Set21(ObjectRecord *r) { SpringPad(r, SpringSet21); }
void SpringPadType39Set24(ObjectRecord *r) { SpringPad(r, SpringSet24); }

// Words: phase +18, sound played +152.  Its spring pad starts it (state 1).
void SoundSourceType40(ObjectRecord *r)
{
    int16_t &phase = r->busy, &played = r->savedHeading;
    if (r->state == SPRING_RESTING) {
        r->scaleY = 0;
        phase = 128;
        played = 0;
        return;
    }
    if (played == 0) {
        PlayMapSound(r, PUFF_SOUND, 1024, 8192);
        played = 1;
    }
    r->scaleY = (int16_t)((rsin(phase) << 12) >> 11);
    phase = (int16_t)(phase + 256);
    if (phase > 2048) {
        r->state = SPRING_RESTING;
        r->scaleY = 0;
    }
}

void EffectSourceType55B(ObjectRecord *r) { Jet(r, {true, false}); }
void EffectSourceType58(ObjectRecord *r) { Jet(r, {false, false}); }
void EffectSourceType55Set24(ObjectRecord *r) { Jet(r, {true, true}); }

void SoundSourceType42B(ObjectRecord *r) { Flap(r, 4096); }
void SoundSourceType42BSet24(ObjectRecord *r) { Flap(r, 5376); }

void BobbingBeaconType61(ObjectRecord *r) { Beacon(r, {255, true, false, false}); }
void BobbingBeaconType62(ObjectRecord *r) { Beacon(r, {254, false, false, true}); }
void BobbingBeaconType61Set24(ObjectRecord *r) { Beacon(r, {255, true, true, false}); }
