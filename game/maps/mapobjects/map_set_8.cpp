// Map set 8's own objects: the pushable blocks whose places live in the
// module's tables, the flip panels, traps (pendulum, crusher, falling
// pillar, sinking block), the column that descends with its own camera
// and releases the shuttle and the pop-up, emitters and sound sources,
// and the floor switches with their beacon.  The module word and the
// tables return to their start values at every map load.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/object_trace.h"
#include "drawing/message.h"
#include "base/random.h"
#include "scripts/trigger_zones.h"
#include "console/geometry.h"

Set8ModuleState Set8Module;

void ResetMapSet8Objects()
{
    static const int32_t x[8] = {2500, 2500, -2300, -2300, -3100, -1500, 1700, 3300};
    static const int32_t y[8] = {400, 400, 400, 400, 400, 0, 0, 400};
    static const int32_t z[8] = {-300, 100, 100, -300, 2900, -2500, -2500, 2900};
    for (int i = 0; i < 8; i++) {
        Set8Module.blockX[i] = x[i], Set8Module.blockY[i] = y[i], Set8Module.blockZ[i] = z[i];
    }
    Set8Module.word = 0;
}

namespace {

enum : uint32_t { COLUMN_LANDED = 0x20, COLUMN_CAMERA = 0x100 };

}  // namespace

void Bob(ObjectRecord *r, int16_t step, int shift)
{
    r->rotY = (int16_t)(r->rotY + step);
    if (r->rotY > 4096) r->rotY = (int16_t)(r->rotY - 4096);
    r->y += (int32_t)((uint32_t)rsin(r->rotY) << (shift & 31));
}

void BurstOfFour(ObjectRecord *r, int n, int turn, int distance, int up, int b)
{
    ObjectRecord kept = *r;
    r->rotY = (int16_t)(r->rotY + turn);
    r->x += rsin(r->rotY) * distance;
    r->z += rcos(r->rotY) * distance;
    r->y += Units(up);
    for (int i = 0; i < 4; i++) {
        r->work20 = (int16_t)i;
        r->work22 = (int16_t)b;
        Effect(r, n);
    }
    r->x = kept.x, r->y = kept.y, r->z = kept.z, r->rotY = kept.rotY;
    r->work20 = kept.work20, r->work22 = kept.work22;
    r->vx = kept.vx, r->vy = kept.vy, r->vz = kept.vz;
}

// --- The tracked block ------------------------------------------------------------------------
// Block A (0-7) takes its place from the module's tables each call and
// leaves it there; map bit 248 + A marks it home (column 8, effect 52)
// or not (column 7, effect 47 above it).  Words: sound pause +152.
void TrackedPushBlockType8(ObjectRecord *r)
{
    int i = WordAIndex(r);
    if (i < 0) {
        return;
    }
    r->x = Units(Set8Module.blockX[i]), r->y = Units(Set8Module.blockY[i]), r->z = Units(Set8Module.blockZ[i]);
    if (!(FlagBlock[31] >> i & 1)) {
        r->spawnParam1 = 7;
        if (GameRandom() % 2 == 0) {
            int32_t y = r->y;
            r->y += Units(100 + GameRandom() % 30);
            Effect(r, 47);
            r->y = y;
        }
    } else {
        r->spawnParam1 = 8;
        if (GameRandom() % 2 == 0) Effect(r, 52);
    }
    UpdatePushableObject(r, 43200);
    int16_t &pause = r->savedHeading;
    if (MovedFast(r) && pause == 0) {
        PlayMapSound(r, 22, 2048, 4096);
        pause = 20;
    }
    if (pause > 0) pause--;
    Set8Module.blockX[i] = r->x >> 12, Set8Module.blockY[i] = r->y >> 12, Set8Module.blockZ[i] = r->z >> 12;
    CheckTriggerZones(r);
    ClearObjectVelocity(r);
}

// --- Flip panel -------------------------------------------------------------------------------
// Scripts flip it (state 1: six steps of 240, setting or clearing map bit A
// by the side it ends on) and reset it (state 13; with B 1 a 60-call
// shake).  A outside 0-255 does nothing.  Words: side +18 (0 or -1), kept
// rotation x +154, shake count +92.
void FlipPanelType10(ObjectRecord *r)
{
    if (r->work20 < 0 || r->work20 > 255) {
        return;
    }
    switch (r->state) {
    case 0:
        r->gravity = r->rotX;
        r->rotX = 0;
        return;
    case 1: case 2: case 3: case 4: case 5: case 6:
        r->state++;
        r->rotZ = (int16_t)(r->rotZ + (r->busy == -1 ? 240 : -240));
        SetMapBit(r->work20, r->busy != -1);
        break;
    case 13:
        if (r->work22 == 1) {
            r->state = 50;
            r->work92 = 0;
        } else {
            r->state = 0;
            r->flags |= OBJ_KNOCKED_OUT;
        }
        r->busy = (int16_t)(r->busy == 0 ? -1 : 0);
        break;
    case 50:
        if (++r->work92 == 60) {
            CameraShakeBy(r, 0);
            r->state = 0;
            r->flags |= OBJ_KNOCKED_OUT;
        } else {
            CameraShakeBy(r, GameRandom() % 8 - 4);
        }
        break;
    }
}

// --- Emitters ---------------------------------------------------------------------------------
// Bobs (A the bob's shift at set-up), effect 51 on odd counts for 30
// calls, then now and then pool-1 effect 63 with B toggled.  Words: shift
// +18, count A, toggle B, last toggle +154.
void BobbingEmitterType13(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = r->work20;
        r->work20 = 0;
        r->gravity = 0;
        r->work22 = 0;
    }
    Bob(r, 20, r->busy);
    r->work20++;
    if (r->work20 < 31) {
        if (r->work20 & 1) Effect(r, 51);
    } else if (GameRandom() % 30 == 1 || r->work20 > 90) {
        r->gravity = r->work22;
        SpawnPool1EffectNearListener(r, 63, 0, -1);
        r->work20 = 0;
        r->work22 = (int16_t)(r->work22 ^ 1);
    }
}

// --- Traps ------------------------------------------------------------------------------------
// Swings ±32 a half-call with a sound at each end.  Words: speed +18, step A.
void PendulumTrapType16(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->work20 = (int16_t)(GameRandom() & 1 ? 1 : -1);
        r->busy = (int16_t)(-32 * r->work20);
    }
    for (int i = 0; i < 2; i++) {
        r->rotZ = (int16_t)(r->rotZ + (r->busy / 2 + r->busy) / 2);
        r->busy = (int16_t)(r->busy + r->work20);
        if (r->busy == 32 || r->busy == -32) {
            r->work20 = (int16_t)-r->work20;
            PlayMapSound(r, 26, 1024, 4096);
        }
    }
    ContactDamage(r, 10);
}

// Rises to 520, slams down to 270, rests 30 calls.  Words: timer +18, count A.
void CrusherTrapType17(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    switch (r->state) {
    case 0:
        r->busy++;
        if (r->busy > 40 || GameRandom() % 40 == 1) r->state = 1;
        r->work20 = 0;
        break;
    case 1:
        if (++r->work20 % 6 == 0) PlayMapSound(r, 29, 1024, 4096);
        r->y += Units(4), r->vy += Units(4);
        if (r->y >= Units(520)) {
            r->state = 2;
            r->busy = 4;
        }
        break;
    case 2:
        r->busy += 4;
        r->y -= Units(r->busy), r->vy -= Units(r->busy);
        if (r->y <= Units(270)) {
            r->y = Units(270);
            r->state = 3;
            r->busy = 0;
            PlayMapSound(r, 28, 2048, 4096);
            PlayMapSound(r, 28, 1619, 2560);
            ContactDamage(r, 10);
        }
        break;
    case 3:
        if (++r->busy == 30) r->state = 1;
        break;
    }
}

// Once stood on: 30 calls, then (A 1: a sound and a dust burst whose sizes
// the map bits choose) it falls away.  Words: timer +18, fall of the y
// velocity B.
void FallingPillarType18(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    if (r->state == 1) {
        if (++r->busy != 30) return;
        if (r->work20 == 1) {
            PlaySoundNearListener(r, 11, 1024, 4096);
            if (!(FlagBlock[20] & 0x04)) {
                r->busy = 8;
                for (int i = 0; i < 21; i++) SpawnEffectNearListener(r, 49, 1, -1);
                r->busy = 2;
                for (int i = 0; i < 21; i++) SpawnEffectNearListener(r, 49, 1, -1);
                FlagBlock[20] |= 0x04;
            } else {
                if (FlagBlock[30] & 0x01) r->busy = 8;
                if (FlagBlock[30] & 0x02) r->busy = 2;
                for (int i = 0; i < 21; i++) SpawnEffectNearListener(r, 49, 1, -1);
            }
        }
        r->state = 2;
        r->busy = 0;
    } else if (r->state == 2) {
        r->busy += 2;
        r->y -= Units(r->busy);
        r->vy -= Units(r->work22);
        r->rotZ = (int16_t)(r->rotZ + 20);
        r->rotY = (int16_t)(r->rotY + 4);
        if (r->y < Units(-4000)) r->flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
    }
}

// Once stood on it sinks 600 units with dust and rises back to 475 below
// its height, remembered by map bit A (placed again, it starts sunk).
// Words: timer +18, height B (whole units), kept rotation z +92.
void SinkingBlockType24(ObjectRecord *r)
{
    if (MapBit(r->work20) && r->state == 0) {
        r->state = 99;
        r->y -= Units(475);
    }
    ClearObjectVelocity(r);
    if ((r->flags & OBJ_KNOCKED_OUT) || r->state == 99) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 8;
        for (int i = 0; i < 26; i++) SpawnEffectNearListener(r, 49, 1, -1);
        r->busy = 0;
        r->work92 = r->rotZ;
        r->work22 = (int16_t)WholeUnits(r->y);
        PlaySoundNearListener(r, 11, 1024, 4096);
        SetMapBit(r->work20, 1);
    }
    if (r->state == 1) {
        r->scaleX = r->scaleZ = 4300;
        r->y -= Units(r->busy), r->vy -= Units(r->busy);
        if (++r->busy == 33) {
            r->scaleX = r->scaleY = r->scaleZ = 4300;
            PlayMapSound(r, 35, 1024, 4096);
            for (int i = 0; i < 31; i++) SpawnEffectNearListener(r, 50, 1, -1);
        }
        r->rotZ = (int16_t)(r->rotZ + 10);
        if (r->y < Units(r->work22 - 600)) r->state = 2;
    } else if (r->state == 2) {
        r->y += Units(3), r->vy += Units(3);
        r->rotZ = (int16_t)(r->rotZ - 7);
        if (r->y > Units(r->work22 - 475)) {
            r->rotZ = (int16_t)r->work92;
            r->flags |= OBJ_KNOCKED_OUT;
            r->state = 99;
        }
    }
}

// --- What the column releases -----------------------------------------------------------------
// Not solid and still until the column has landed; then rises to 200 and
// shuttles along its first heading: 45 calls out, then legs of 90 with
// 41-call pauses.  Words: leg timer +18, pause count A, heading B, speed +154.
void ShuttlePlatformType25(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    r->flags |= OBJ_PROTECTED;
    if (!(Set8Module.word & COLUMN_LANDED)) {
        return;
    }
    r->flags &= ~OBJ_PROTECTED;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work22 = r->rotY;
    }
    r->rotY = (int16_t)((r->rotY + 16) & 4095);
    int16_t &speed = r->gravity;
    switch (r->state) {
    case 1:
        r->y += Units(6);
        if (r->y > Units(200)) {
            r->y = Units(200);
            r->state = 2;
            r->busy = 0;
            speed = 8;
        }
        break;
    case 2:
        r->x += rcos(r->work22) * speed;
        r->z += rsin(r->work22) * speed;
        r->y += (speed & ~1) * 2048;
        if (++r->busy == 45) {
            speed = (int16_t)-speed;
            r->busy = -45;
            r->state = 3;
            r->work20 = 0;
        }
        break;
    case 3:
        if (++r->work20 > 40) r->state = 2;
        break;
    }
}

// The column drops once map bit 167 is set, with a camera on the next
// record unless the map has just started, and sets the landed bit.
// Words: frame count A, camera on B, eye distance +92, sequence count +154,
// fall speed then spark angle +18.
void DescendingColumnType26(ObjectRecord *r)
{
    Set8ModuleState &m = Set8Module;
    ObjectRecord *target = RecordAhead(r, 1);
    if (++r->work20 > 2000) r->work20 = 30;
    ClearObjectVelocity(r);
    if (m.word & COLUMN_CAMERA) {
        int16_t &count = r->gravity;
        if (count == 0) {
            if (r->work20 < 21) {
                r->work22 = 0;
            } else {
                FreezeAllObjects();
                r->flags &= ~OBJ_FROZEN;
                if (target != &NullObjectRecord) target->flags &= ~OBJ_FROZEN;
                r->work92 = 850;
                m.listener[0] = target->x, m.listener[1] = target->y, m.listener[2] = target->z;
                m.angles[0] = (int16_t)(target->rotX + 200);
                m.angles[1] = (int16_t)(target->rotY + GameRandom() % 4096);
                m.angles[2] = target->rotZ;
                for (int i = 0; i < 3; i++) m.eye[i] = EyePositionPointer[i];
                EyePositionPointer = m.eye;
                ViewAnglePointer = m.angles;
                ListenerPointer = m.listener;
                r->work22 = 1;
            }
        } else if (count < 60) {
            m.eye[2] += (r->work92 - m.eye[2]) / 4;
        } else if (count == 60 && r->work20 > 80) {
            for (int i = 0; i < 3; i++) CameraScript.eye[i] = m.eye[i];
            EyePositionPointer = CameraScript.eye;
            ViewAnglePointer = CameraScript.angles;
            ListenerPointer = ViewCentre;
            EndCameraScript();
            UnfreezeAllObjects();
            m.word &= ~COLUMN_CAMERA;
        }
        count++;
    }
    if (m.word & COLUMN_LANDED) {
        r->state = 2;
        r->y = 0;
    }
    if ((FlagBlock[20] & 0x80) && r->state == 0) {
        r->state = 1;
        r->busy = 1;
        r->gravity = 0;
        m.word |= COLUMN_CAMERA;
    }
    if (r->state == 1) {
        r->y -= Units(r->busy), r->vy -= Units(r->busy);
        r->busy++;
        if (r->y <= 0) {
            r->y = 0;
            r->state = 2;
            r->busy = 0;
            m.word |= COLUMN_LANDED;
            if (r->work22 == 1) PlayMapSound(r, 33, 1024, 4096);
        }
    } else if (r->state == 2) {
        r->busy = (int16_t)((r->busy + 20) & 4095);
        if (GameRandom() % 3 == 1) {
            int16_t heading = r->rotY;
            r->rotY = r->busy;
            SpawnEffectNearListener(r, 58, 0, 9);
            r->rotY = heading;
        }
    }
}

// Grows out to twice its height and settles once the column has landed.
// Words: frames since the map started +154 (30-300 after 300), timer +18.
void PopUpObjectType27(ObjectRecord *r)
{
    if (r->state == 0) {
        r->gravity = 0;
        r->state = 100;
    }
    if (++r->gravity > 300) r->gravity = 30;
    if (!(Set8Module.word & COLUMN_LANDED)) {
        r->scaleY = 0;
        return;
    }
    if (r->rotY > 4095) r->rotY = (int16_t)(r->rotY - 4096);
    switch (r->state) {
    case 100:
        r->state = 4;
        r->busy = 0;
        break;
    case 4:
        r->state = 1;
        if (r->gravity > 20) PlayMapSound(r, 34, 1024, 4096);
        break;
    case 1:
        r->scaleY = (int16_t)(r->scaleY + 400);
        if (r->scaleY > 8191) r->state = 2;
        break;
    case 2:
        r->scaleY = (int16_t)(r->scaleY - 100);
        if (r->scaleY <= 4096) {
            r->scaleY = 4096;
            r->state = 3;
        }
        break;
    case 3:
        if (++r->busy == 20) r->state = 99;
        break;
    }
}

// A circle of 100 units in x and y.  Words: phase +18, centre A, B (whole units).
void CirclingObjectType30(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work20 = (int16_t)WholeUnits(r->x);
        r->work22 = (int16_t)WholeUnits(r->y);
    }
    r->busy = (int16_t)(r->busy + 40);
    if (r->busy > 4096) r->busy = (int16_t)(r->busy - 4096);
    r->x = Units(r->work20) + 100 * rsin(r->busy);
    r->y = Units(r->work22) + 100 * rcos(r->busy);
}

// --- Sound sources and emitters ---------------------------------------------------------------
// Words: counter +18.
static bool Every(ObjectRecord *r, int calls)
{
    if (++r->busy < calls) return false;
    r->busy = 0;
    return true;
}

void SoundSourceType44(ObjectRecord *r)
{
    if (FlagBlock[34] & 0x08) return;
    if (r->state == 0) r->state = 1;
    if (Every(r, 12)) PlayMapSound(r, 25, 768, 4096);
}

void SoundSourceType50(ObjectRecord *r)
{
    if (r->state == 0) r->state = 1;
    if (Every(r, 10) && (FlagBlock[34] & 0x30) != 0x30) PlayMapSoundPlain(18, 1024, 2048);
}

// A burst of four effects 57 80 units behind it, while the view centre is
// within A units in x and z (or A is 0 or less): after B calls at most,
// at random after B / 2.  Stands on the ground 80 units behind.  Words:
// timer +18.
void BurstEmitterType51(ObjectRecord *r)
{
    int dx = abs(WholeUnits(ViewCentre[0]) - WholeUnits(r->x)), dz = abs(WholeUnits(ViewCentre[2]) - WholeUnits(r->z));
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        int32_t x = r->x, z = r->z;
        r->x += rsin(r->rotY + 2048) * 80;
        r->z += rcos(r->rotY + 2048) * 80;
        FindFacesUnder(r);
        ResolveGroundCollision(r);
        r->x = x, r->z = z;
    }
    if ((dx <= r->work20 && dz <= r->work20) || r->work20 <= 0) {
        r->busy++;
        if ((GameRandom() % 30 == 1 && r->busy > r->work22 / 2) || r->busy == r->work22) {
            r->busy = 0;
            BurstOfFour(r, 57, 2048, 80, 0, 8);
        }
    }
}

// Two sparks a call on a ring of 60 units, a sound every 20 calls.  Words:
// counter +18.
void RingSparkEmitterType52(ObjectRecord *r)
{
    if (r->state == 0) r->state = 1;
    for (int i = 0; i < 2; i++) {
        ObjectRecord kept = *r;
        r->rotY = (int16_t)(r->rotY + 256 + GameRandom() % 1536);
        r->x += 60 * rcos(r->rotY);
        r->z -= 60 * rsin(r->rotY);
        Effect(r, 46);
        r->rotY = kept.rotY, r->rotZ = kept.rotZ;
        r->x = kept.x, r->y = kept.y, r->z = kept.z;
    }
    if (Every(r, 20)) PlayMapSound(r, 17, 1536, 2048);
}

// --- Signs ------------------------------------------------------------------------------------
// Spins 32 calls once a script sets state 1 (with its map bit A set), then
// in map 0 starts its message: map text 9, or the built-in line of map set
// 9's notice.  Words: count +18.
static const uint8_t HeardFarAway[23] = {0x08, 0x00, 0x0C, 0x89, 0x93, 0x82, 0xAD, 0x82, 0xC5, 0x89, 0xB9, 0x82,
                                         0xAA, 0x82, 0xB5, 0x82, 0xBD, 0x81, 0x42, 0x0F, 0x08, 0x01, 0x00};

static bool CanSpeak(const ObjectRecord *m) { return (m->flags & OBJ_ACTIVE) && !(m->flags & 0x50010000u); }

static void SpinningSign(ObjectRecord *r, bool ownText)
{
    if (!MapBit(r->work20) || r->state == 2) {
        return;
    }
    if (r->state == 0) {
        r->busy = 0;
    } else if (r->state == 1) {
        r->rotZ = (int16_t)(r->rotZ + 32);
        r->busy++;
        if (r->busy == 1 || r->busy == 10 || r->busy == 20 || r->busy == 30) PlayMapSound(r, 23, 2048, 4096);
        if (r->busy > 32) {
            r->state = 2;
            if (CurrentMap != 0) return;
            if (ownText) {
                TRACE_EVENT("object text notice heard far away speaker null");
                if (FieldMessageWindow) StartMessage(HeardFarAway, nullptr, FieldMessageWindow, nullptr);
                return;
            }
            ObjectRecord *speaker = Leader();
            for (int n = 0; n < PARTY_CAPACITY && !CanSpeak(speaker); n++) {
                if (CanSpeak(&PartyRecords[n])) speaker = &PartyRecords[n];
            }
            StartMapText(9, speaker);
        }
    }
}

void SpinningSignType53(ObjectRecord *r) { SpinningSign(r, false); }
void NoticeObjectType53(ObjectRecord *r) { SpinningSign(r, true); }

// --- Floor switches and their beacon ----------------------------------------------------------
// A switch stepped on lights (column 2, map bit 264 + A) for 40 calls,
// then fades with sparks and a sound every 13 calls; all four of bits
// 0x10-0x80 of map byte 33 on hold them for good.  Words: hold +18, edge B,
// sound counter +152.
enum { SWITCH_BYTE = 33, SWITCH_BITS = 0xF0 };

void FloorSwitchType58(ObjectRecord *r)
{
    const int bit = SWITCH_BYTE * 8 + r->work20;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work22 = 0;
        r->savedHeading = 0;
    }
    if (CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT)) {
        if (r->work22 == 0) {
            r->work22 = 1;
            r->state = 2;
            SetMapBit(bit, 1);
        }
    } else {
        r->work22 = 0;
    }
    if ((FlagBlock[SWITCH_BYTE] & SWITCH_BITS) == SWITCH_BITS) r->state = 3;
    switch (r->state) {
    case 1:
        if (r->busy > -3000) r->busy--;
        if (r->busy < 0) {
            r->spawnParam1 = 1;
            SetMapBit(bit, 0);
            if (GameRandom() % 6 == 0) Effect(r, 55);
            if (++r->savedHeading >= 13) {
                r->savedHeading = 0;
                PlaySoundNearListener(r, 27, 1024, 1536);
            }
        }
        break;
    case 2:
        r->spawnParam1 = 2;
        r->state = 1;
        r->busy = 40;
        break;
    case 3:
        r->spawnParam1 = 2;
        break;
    }
}

// Brightness 64 for each switch off (255 for four), turning; dark with all
// on, when the record A away becomes not solid.  Words: target +18, sound
// counter +152.
void SwitchBeaconType59(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 255;
        r->savedHeading = 0;
    }
    if (++r->savedHeading >= 60) {
        r->savedHeading = 0;
        PlaySoundNearListener(r, 45, 128, 6144);
    }
    int off = __builtin_popcount(~FlagBlock[SWITCH_BYTE] & SWITCH_BITS);
    if (off == 0) {
        ObjectRecord *linked = RecordAhead(r, r->work20);
        if (linked != &NullObjectRecord) linked->flags |= OBJ_PROTECTED;
    }
    r->busy = (int16_t)(off == 4 ? 255 : off * 64);
    r->rotY = (int16_t)((r->rotY + 128) & 4095);
    uint8_t *colour[3] = {&r->red, &r->green, &r->blue};
    for (uint8_t *c : colour) {
        *c = (uint8_t)(*c + (r->busy - *c) / 8);
    }
}

// Not solid exactly while the record A away is not solid.
void LinkedFlagObjectType60(ObjectRecord *r)
{
    if (RecordAhead(r, r->work20)->flags & OBJ_PROTECTED) {
        r->flags |= OBJ_PROTECTED;
    } else {
        r->flags &= ~OBJ_PROTECTED;
    }
}
