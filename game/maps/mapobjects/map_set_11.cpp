// Map set 11's own objects: levers, the rising float, the turning
// mechanism, the object that vanishes as the party comes near, the orb,
// the touch flag, the sinking switch, the crumbling platform, emitters, the
// pulsing light, the marker and the sound source.  Several wait in state 0
// until an event script writes their state.  The set keeps no state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

// Map 1's objects wait for byte 29 bit 0x04 (the map opened).
enum { GATED_MAP = 1, OPENED_BYTE = 29, OPENED = 0x04, MARKER_SHOWN = 0x10, FLOAT_BYTE = 31, FLOAT_RISES = 0x04 };

bool MapOpened() { return CurrentMap != GATED_MAP || (FlagBlock[OPENED_BYTE] & OPENED); }

int16_t Turn(int16_t phase, int step)
{
    phase = (int16_t)(phase + step);
    return (int16_t)(phase >= 4096 ? phase - 4096 : phase);
}

// Hidden on even counts, shown on odd ones (or the other way round).
void Blink(ObjectRecord *r, int count, int hiddenParity)
{
    r->flags = count % 2 == hiddenParity ? r->flags | OBJ_HIDDEN : r->flags & ~OBJ_HIDDEN;
}

}  // namespace

void PlainSoundEvery(ObjectRecord *r, int calls, int n, int pitch, int volume)
{
    if (r->savedHeading == 0) PlayMapSoundPlain(n, pitch, volume);
    if (++r->savedHeading >= calls) r->savedHeading = 0;
}

// --- Levers -----------------------------------------------------------------------------------
// A script writes state 1: a sound, its map bit (A) set, 12 calls turning,
// then with B 1 a rumble of 50 calls (map 0 and 2 with their sounds).
// State 99 is the finished pose.  Words: rumble count +152.
void RumbleLeverType15(ObjectRecord *r)
{
    int16_t &count = r->savedHeading;
    switch (r->state) {
    case 0:
        count = 0;
        break;
    case 1:
        PlayMapSound(r, 16, 2048, 4096);
        r->state = 2;
        r->busy = 0;
        break;
    case 2:
        SetMapBit(r->work20, 1);
        r->rotZ = (int16_t)(r->rotZ + 120);
        if (++r->busy == 12) {
            r->busy = 0;
            r->state = r->work22 == 1 ? 3 : 4;
        }
        break;
    case 3: {
        r->flags |= OBJ_PROTECTED;
        count++;
        int every = CurrentMap == 0 ? 3 : CurrentMap == 2 ? 10 : 0;
        if (every && count >= every) {
            PlayMapSoundPlain(CurrentMap == 0 ? 20 : 23, 1024, 2048);
            count = 0;
        }
        CameraShakeBy(r, GameRandom() % 7 - 3);
        if (++r->busy == 50) {
            r->state = 4;
            CameraShakeBy(r, 0);
        }
        break;
    }
    case 99:
        r->rotZ = (int16_t)(r->rotZ + 1560);
        r->state = 4;
        r->flags |= OBJ_PROTECTED;
        break;
    }
}

// A script writes state 1: 10 calls turning up, then it holds while member
// A holds a button of 0xA000 on its pad, then 10 calls back.  State 10 is
// the held pose.  Words: rest angle +154.
void HeldLeverType32(ObjectRecord *r)
{
    enum : uint16_t { HOLD_BUTTONS = 0xA000 };
    switch (r->state) {
    case 0:
        r->busy = 0;
        r->state = 99;
        r->gravity = r->rotZ;
        break;
    case 1:
        if (r->busy == 0) PlayMapSound(r, 16, 2048, 4096);
        r->rotZ = (int16_t)(r->rotZ + 100);
        if (++r->busy == 10) r->state = 2, r->busy = 0;
        break;
    case 2: {
        int slot = PartySlotOf(PartyMemberAt(r->work20));
        int pad = slot < 0 ? PAD_NONE : MemberControls[slot].padNumber;
        if (pad >= PAD_NONE || !(PadEvents[pad].held & HOLD_BUTTONS)) r->state = 3, r->busy = 0;
        break;
    }
    case 3:
        r->rotZ = (int16_t)(r->rotZ - 100);
        if (++r->busy == 10) r->state = 99, r->busy = 0;   // ready for the next pull
        break;
    case 10:
        r->rotZ = (int16_t)(r->gravity + 1100);
        break;
    }
}

// --- Floats, mechanisms and the orb ---------------------------------------------------------------
// Sunk at -170 until map byte 31 bit 0x04, then bobbing between -77 and -63.
void RisingFloatType21(ObjectRecord *r)
{
    if (!(FlagBlock[FLOAT_BYTE] & FLOAT_RISES)) {
        r->y = Units(-170);
        return;
    }
    r->y = (rsin(r->busy) - 40960) * 7;
    r->busy = Turn(r->busy, 80);
}

// A script writes state 1: unless its map bit (A) is set already, it sets
// it and turns 32 calls (a sound every 10), then shakes the camera 40.
void TurningMechanismType22(ObjectRecord *r)
{
    switch (r->state) {
    case 1:
        if (!MapBit(r->work20)) {
            r->state = 2;
            r->busy = 0;
            SetMapBit(r->work20, 1);
        }
        break;
    case 2:
        r->rotY = (int16_t)(r->rotY + 32);
        if (r->busy % 10 == 0 && r->busy <= 30) PlayMapSound(r, 18, 800, 4096);
        if (++r->busy == 32) r->state = 3, r->busy = 0;
        break;
    case 3:
        SetViewOffsetNearListener(r, 0, GameRandom() % 6 - 3, 0);
        if (++r->busy == 40) r->state = 4;
        break;
    }
}

// Blinks away 14 calls after a fit member comes within 200 units (x, z),
// then runs event script A.
void ProximityVanishType24(ObjectRecord *r)
{
    if (!MapOpened()) {
        return;
    }
    for (const ObjectRecord &m : PartyRecords) {
        if (!IsLivingMember(&m)) continue;
        if (UnitLength(WholeUnits(m.x - r->x), 0, WholeUnits(m.z - r->z)) <= 200 && r->state == 0) {
            r->state = 1;
            PlayMapSound(r, 39, 1024, 4096);
        }
    }
    switch (r->state) {
    case 0:
        r->busy = 0;
        break;
    case 1:
        if (r->busy == 0) Effect(r, 53, 16);
        Blink(r, ++r->busy, 0);
        if (r->busy > 13) {
            r->state = 2;
            r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
        }
        break;
    case 2:
        RunMapScript(r, r->work20);
        r->state = 3;
        break;
    }
}

// Bobs and breathes; a script's state 2 blinks it away over 40 calls.
// Words: phase +18, blink count +92.
void PulsingOrbType31(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->state = 1;
        r->busy = 0;
        r->work92 = 0;
        r->scaleX = r->scaleY = r->scaleZ = 3072;
        break;
    case 1:
        r->y += rsin(r->busy);
        r->scaleX = r->scaleY = r->scaleZ = (int16_t)(3072 + (rsin(r->busy) >> 3));
        r->busy = (int16_t)(r->busy + 40 > 4096 ? r->busy + 40 - 4096 : r->busy + 40);
        break;
    case 2:
        Blink(r, ++r->work92, 1);
        if (r->work92 > 40) {
            r->state = 99;
            r->flags |= OBJ_HIDDEN;
        }
        break;
    }
}

// --- Switches and platforms -------------------------------------------------------------------
// Not solid once touched, stood on or in contact.
void TouchFlagObjectType36(ObjectRecord *r)
{
    if (MapOpened() && (!(r->flags & OBJ_KNOCKED_OUT) || (r->flags & OBJ_MEMBER_OVER))) {
        r->flags |= OBJ_PROTECTED;
    }
}

// Stood on: map bit B set, it sinks faster each call and every third call
// runs the next of event scripts 4A to 4A + 3; then a sound and a burst,
// and one effect 50 a call for good.  State 98 is the sunk pose.  Words:
// script count +154, sink +92.
void SinkingSwitchType38(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->busy = 0;
        r->gravity = 0;
        r->work92 = 3;
        if (r->flags & OBJ_GUARDING) {
            r->state = 1;
            SetMapBit(r->work22, 1);
        }
        break;
    case 1:
        r->busy++;
        r->work92++;
        r->y -= Units(r->work92);
        if (r->busy == 3) {
            r->busy = 0;
            RunMapScript(r, 4 * r->work20 + r->gravity);
            if (++r->gravity == 4) {
                r->state = 99;
                PlayMapSound(r, 26, 1024, 4096);
                Effect(r, 50, 16);
            }
        }
        break;
    case 98:
        r->y -= Units(114);
        r->state = 99;
        break;
    case 99:
        Effect(r, 50);
        break;
    }
}

// Rolls new spin rates (A, B) each call until stood on; then it shakes
// down 20 calls with dust, tumbles and falls away below -800.
void CrumblingPlatformType39(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->busy = 0;
        r->work20 = (int16_t)(GameRandom() % 30 - 15);
        r->work22 = (int16_t)(GameRandom() % 30 - 15);
        if (r->flags & OBJ_GUARDING) {
            r->state = 1;
            PlayMapSound(r, 31, 768, 6144);
        }
        break;
    case 1: {
        int32_t y = r->y;
        r->y += Units(200);
        Effect(r, 51, 4);
        r->y = y - Units(5);
        if (++r->busy == 20) r->state = 2, r->busy = 5;
        break;
    }
    case 2:
        if (r->busy == 25) PlayMapSound(r, 32, 768, 6144);
        if (r->busy < 25) Effect(r, 51);
        r->rotY = (int16_t)(r->rotY + r->work20);
        r->rotZ = (int16_t)(r->rotZ + r->work22);
        r->y -= Units(r->busy);
        r->busy++;
        if (WholeUnits(r->y) < -800) EndRecord(r);
        if (r->busy >= 25 && r->busy <= 30) Effect(r, 54, 3);
        break;
    }
}

// --- Emitters, the light, the marker and the sound --------------------------------------------
void FixedPointEmitterType44(ObjectRecord *r)
{
    static const SprayPoint points[] = {
        {1300, -70, -860, {1024, 3072}, 2},  {1300, -100, -590, {1024, 3072}, 2}, {-2100, -100, 400, {1024, 3072}, 2},
        {1300, -100, 2380, {1024, 3072}, 2}, {1300, -70, 2660, {1024, 3072}, 2},  {1070, -100, 1100, {2048, 0}, 2},
        {-700, -100, 900, {1024, 3072}, 2},
    };
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    PlainSoundEvery(r, 21, 23, 1792, 2048);
    r->work20 = 0;
    SprayAtPoints(r, points, 7, 59, nullptr);
}

// Now and then (at random after 50 calls, at the latest after 90) a spark
// within 100 units in x and z.
void RandomSparkEmitterType45(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
    }
    r->busy++;
    bool chance = GameRandom() % 30 == 1;
    if ((chance && r->busy > 49) || r->busy > 89) {
        r->busy = 0;
        int32_t x = r->x, z = r->z;
        r->x += Units(GameRandom() % 200 - 100);
        r->z += Units(GameRandom() % 200 - 100);
        Effect(r, 60);
        r->x = x, r->z = z;
    }
}

// Red pulsing 210-250 until its map bit (A) is set, then fading.
void PulsingLightType46(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->red = 200, r->green = 20, r->blue = 20;
    } else if (r->state == 1) {
        r->busy = Turn(r->busy, 100);
        r->red = (uint8_t)(((rsin(r->busy) * 20) >> 12) - 26);
        if (MapBit(r->work20)) r->state = 2;
    } else if (r->state == 2) {
        AddObjectColour(r, -20, -20, -20);
    }
}

void MarkerObjectType53(ObjectRecord *r)
{
    r->flags |= OBJ_HIDDEN;
    if (FlagBlock[OPENED_BYTE] & MARKER_SHOWN) r->flags |= OBJ_PROTECTED;
}

void SoundSourceType54(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    PlainSoundEvery(r, 21, 23, 1792, 2048);
}
