// The shared object helpers.
#include "objects/shared_helpers.h"
#include "field/camera.h"
#include "party/combat.h"
#include "base/combat_record.h"
#include "drawing/drawing.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "platform/sound.h"
#include "console/geometry.h"
#include "tessel3d/system.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/positional_sound.h"
#include "field/field_services.h"
#include "field/field.h"
#include <stddef.h>

// Helpers for recolouring records, drawing random numbers, holding and releasing the party and
// pools, flashing the screen and settling hits. Results go into the record passed in or into
// shared globals such as ScreenTintA, AmbientSet, CameraShake and FadeAttributes.
// FreezeIdlePartyForCutscene holds members as they become idle and is undone by UnfreezeParty,
// while ReleaseObjectFreeze frees the pools. FlashAndEffectSequence keeps its progress in its own
// record between calls.
static_assert(offsetof(CdSoundAttributes, cdVolume) == 16, "CdSoundAttributes");

CdSoundAttributes FadeAttributes = {0, {0, 0}, {0, 0}, {0, 0}, {CD_VOLUME_FULL, CD_VOLUME_FULL}, 0, 0, {0, 0}, 0, 0};

// Any one of these flags keeps a member from being posed for a cut-scene. OBJ_FROZEN is among them
// so that a member already held is not reset again.
enum : uint32_t {
    BUSY_MEMBER = OBJ_KNOCKED_OUT | OBJ_FROZEN | OBJ_ACTING | OBJ_AIRBORNE,
    SOUND_MASK_CD_VOLUME = 192,
};

void StartSound(int sample, int pitch, int left, int right)
{
    TRACE_EVENT("sound %d pitch %d volume %d %d", sample, pitch, left, right);
    PlaySoundEffect(sample, pitch, left, right);
}

// The sum arrives already cut to 16 bits, so the clamp holds for deltas up to 32512. For example
// 250 + 20 gives 255 and 10 - 30 gives 0.
static uint8_t Clamped(int16_t value) { return (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value); }

void AddObjectColour(ObjectRecord *record, int16_t dr, int16_t dg, int16_t db)
{
    record->red = Clamped((int16_t)(record->red + dr));
    record->green = Clamped((int16_t)(record->green + dg));
    record->blue = Clamped((int16_t)(record->blue + db));
}

void SetColour(ObjectRecord *record, int red, int green, int blue)
{
    record->red = (uint8_t)red, record->green = (uint8_t)green, record->blue = (uint8_t)blue;
}

// The zero test comes before the subtraction, so the call that reaches black still answers 0. Grey
// 0x202020 becomes 0x101010, then 0, and the third call answers 1.
int32_t FadeColourWord(ObjectRecord *record)
{
    uint32_t colour = record->red | record->green << 8 | record->blue << 16;
    if (colour == 0) {
        return 1;
    }
    colour -= 0x101010;
    SetColour(record, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return 0;
}

void SetPalette(ObjectRecord *record, int row, int column)
{
    record->spawnParam2 = (uint8_t)row;
    record->spawnParam1 = (uint8_t)column;
}

int32_t RandomBelow(int32_t n)
{
    // C's remainder keeps the dividend's sign: 0 or more for any n.
    return n ? GameRandom() % n : 0;
}

// Both ends can come up: 5 and 8 take the remainder by 4, giving 5 to 8. high must not be below
// low, since high = low - 1 would divide by zero.
int32_t RandomBetween(int32_t low, int32_t high) { return low + GameRandom() % (high - low + 1); }

static void PlainColour(ObjectRecord *member)
{
    member->red = member->green = member->blue = 255;
    member->renderBits &= (uint16_t)~RENDER_FLAT;
}

// Busy members are left to finish, so the call has to be repeated until it answers 1. With three
// idle members and one airborne it answers 0, and the fourth is held by a later call once it is no
// longer busy.
int32_t FreezeIdlePartyForCutscene()
{
    int frozen = 0;
    for (ObjectRecord &member : PartyRecords) {
        // Members that cannot act get the flag without a new pose, because the count could
        // otherwise never reach PARTY_CAPACITY.
        if (!(member.flags & OBJ_ACTIVE) || (member.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED))) {
            member.flags |= OBJ_FROZEN;
        } else if (!(member.flags & BUSY_MEMBER)) {
            // Drops the hit, menu and guard states and starts animation 0 from its first frame,
            // looping. UnfreezeParty does not bring the dropped states back.
            member.flags = (member.flags & ~(OBJ_HIT | OBJ_MENU_OR_HELD | OBJ_GUARD)) | OBJ_FROZEN |
                           OBJ_ANIMATION_LOOPS;
            member.spawnParam1 = 0;
            PlainColour(&member);
            member.hitTimer = 0;
            member.animation = member.frame = 0;
        }
        frozen += (member.flags & OBJ_FROZEN) != 0;
    }
    return frozen == PARTY_CAPACITY;
}

void UnfreezeParty()
{
    for (ObjectRecord &member : PartyRecords) {
        member.flags &= ~OBJ_FROZEN;
    }
}

// Pinned records keep their freeze, unlike in UnfreezeParty, which clears the flag on every
// member.
static void ReleaseUnpinned(ObjectRecord *records, int count)
{
    for (int i = 0; i < count; i++) {
        if (!(records[i].flags & OBJ_PINNED)) {
            records[i].flags &= ~OBJ_FROZEN;
        }
    }
}

void ReleasePoolObjects(bool knockOutKinds)
{
    ReleaseUnpinned(Pool1Records, POOL1_CAPACITY);
    if (knockOutKinds) {
        for (ObjectRecord &r : Pool1Records) {
            // Set whether or not the record is pinned or active.
            if (r.type == 23 || r.type == 28) r.flags |= OBJ_KNOCKED_OUT;
        }
    }
    ReleaseUnpinned(Pool3Records, POOL3_CAPACITY);
    ReleaseUnpinned(Pool2Records, POOL2_CAPACITY);
}

// Members only get their colour back here; their OBJ_FROZEN flag is left for UnfreezeParty to
// clear.
void ReleaseObjectFreeze()
{
    ReleasePoolObjects(true);
    for (ObjectRecord &member : PartyRecords) {
        PlainColour(&member);
    }
}

// --- The flash with effects -------------------------------------------------------------------------

void StepScreenTint(int delta)
{
    ScreenTintA.r = (uint8_t)(ScreenTintA.r + delta);
    ScreenTintA.g = (uint8_t)(ScreenTintA.g + delta);
    ScreenTintA.b = (uint8_t)(ScreenTintA.b + delta);
    ScreenTintA.blend = 1;
    TRACE_EVENT("tint %d %d %d on", ScreenTintA.r, ScreenTintA.g, ScreenTintA.b);
}

void SetScreenTint(int red, int green, int blue)
{
    ScreenTintA.r = (uint8_t)red;
    ScreenTintA.g = (uint8_t)green;
    ScreenTintA.b = (uint8_t)blue;
    ScreenTintA.blend = 1;
    TRACE_EVENT("tint %d %d %d on", red, green, blue);
}

// Reads the stored values, so a request for the mode alone prints the colour saved earlier.
static void TraceAmbientRequest()
{
    TRACE_EVENT("ambient %d %d %d mode %d", AmbientSet.saved[0], AmbientSet.saved[1], AmbientSet.saved[2],
                AmbientSet.mode);
}

void RequestAmbientColour(int red, int green, int blue, int mode)
{
    AmbientSet.saved[0] = (int16_t)red;
    AmbientSet.saved[1] = (int16_t)green;
    AmbientSet.saved[2] = (int16_t)blue;
    AmbientSet.mode = (int16_t)mode;
    TraceAmbientRequest();
}

void RequestAmbientMode(int mode)
{
    AmbientSet.mode = (int16_t)mode;
    TraceAmbientRequest();
}

// The children take their phase from work20, so it is set before this is called.
static void SpawnFlashEffect(ObjectRecord *record)
{
    SpawnPool3Object(record, &record->x, nullptr, record->work92 + 192, 0, -1);
}

// The states are tested in order without else, so a change of state runs the next step in the same
// call. State 1 fills calls 1 to 30, state 2 calls 30 to 70 and state 3 calls 70 to 99.
void FlashAndEffectSequence(ObjectRecord *record)
{
    // state, busy (+18) the call count of the step, work20 the children's
    // phase, savedHeading (+152) the sounds played.
    int16_t &calls = record->busy;
    int16_t &sounds = record->savedHeading;
    if (record->state == 0) {
        record->state = 1;
        calls = 0;
        record->work22 = 0;
        FreezeAllObjects();
        // Must follow FreezeAllObjects, so that this record is not left frozen and can run the
        // sequence that ends the freeze.
        record->flags &= ~OBJ_FROZEN;
        sounds = 0;
    }
    if (record->state == 1) {
        // Tested before the 0 case so that the second sound waits for the next call instead of
        // starting together with the first.
        if (sounds == 1) {
            StartSound(48, 682, 4096, 4096);
            sounds = 2;
        }
        if (sounds == 0) {
            StartSound(48, 405, 4096, 4096);
            sounds = 1;
        }
        if (calls < 15) {
            record->work20 = 0;
            SpawnFlashEffect(record);
        }
        StepScreenTint(8);
        if (++calls == 30) {
            record->state = 2;
            calls = 0;
        }
    }
    if (record->state == 2) {
        StepScreenTint(-6);
        if (++calls < 20) {
            record->work20 = 1;
        } else {
            record->work20 = 2;
            if (sounds == 2) {
                StartSound(15, 405, 6144, 6144);
                sounds = 3;
            }
        }
        SpawnFlashEffect(record);
        SpawnFlashEffect(record);
        if (calls == 41) {
            record->state = 3;
            calls = 0;
            // From a tint of 0, thirty steps of 8 reach 240 and forty steps of -6 return to 0. The
            // 41st wraps to 250, which this assignment replaces before the call ends.
            ScreenTintA = {0, 0, 0, 1};
            TRACE_EVENT("tint 0 0 0 on");
        }
    }
    if (record->state == 3) {
        if (++calls == 30) {
            StartSound(17, 800, 6144, 6144);
            UnfreezeAllObjects();
            ResetViewPointers();
            EndCameraScript();
            record->flags &= ~OBJ_ACTIVE;
        }
    }
}

// --- Damage, fading, shaking ------------------------------------------------------------------------

void DamagePartyInRadius(int32_t x, int32_t y, int32_t z, int16_t radius, int16_t percent, int16_t kind)
{
    for (ObjectRecord &member : PartyRecords) {
        if (!(member.flags & OBJ_ACTIVE) || (member.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED)) || member.busy) {
            continue;
        }
        // Positions have 12 fraction bits; dropping them first keeps the squares small. The height
        // is compared with member.y + 60, so a source at 100 is level with a member at 40.
        int32_t dx = (x >> 12) - (member.x >> 12), dy = (y >> 12) - (member.y >> 12) - 60,
                dz = (z >> 12) - (member.z >> 12);
        int32_t d = SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
        // A distance equal to the radius misses. The timer test lets overlapping areas hurt a
        // member once, as the first hit sets it to 60.
        if (d < radius && member.hitTimer == 0) {
            DamageMemberByPercent(&member, percent, kind);
            member.flags |= OBJ_HIT;
            member.hitTimer = 60;
        }
    }
}

void FadeCdVolumeStep()
{
    FadeAttributes.mask = SOUND_MASK_CD_VOLUME;
    for (int16_t &volume : FadeAttributes.cdVolume) {
        // The level persists between calls: from 16383, 54 calls leave 183 and the 55th gives 0.
        volume = (int16_t)(volume > 300 ? volume - 300 : 0);
    }
    UnnamedEntry762(&FadeAttributes);
}

int32_t SetViewOffsetNearListener(const ObjectRecord *record, int32_t x, int32_t y, int32_t z)
{
    int32_t dx = (ListenerPointer[0] >> 12) - (record->x >> 12), dy = (ListenerPointer[1] >> 12) - (record->y >> 12),
            dz = (ListenerPointer[2] >> 12) - (record->z >> 12);
    // At exactly 1500 units or beyond, CameraShake stays untouched.
    if (SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz)) >= 1500) {
        return 0;
    }
    SetViewShake(x, y, z);
    return 1;
}

void SetViewShake(int32_t x, int32_t y, int32_t z)
{
    const int32_t words[3] = {x, y, z};
    for (int i = 0; i < 3; i++) {
        // For example (999, 20, 999) changes only the second word, so 999 itself cannot be set as
        // an offset.
        if (words[i] != 999) {
            CameraShake[i] = words[i];
        }
    }
    TRACE_EVENT("shake %d %d %d", (int)CameraShake[0], (int)CameraShake[1], (int)CameraShake[2]);
}

// --- Hits -------------------------------------------------------------------------------------------

int32_t HitPreCheck(ObjectRecord *attacker, const ObjectRecord *target)
{
    // Runs before the refusal tests, so the attacker's itemTable can change even when the hit is
    // refused.
    if ((attacker->flags & OBJ_HITTABLE) && !(attacker->flags & 0x800)) {
        attacker->itemTable = 7;
    }
    if (!(target->flags & OBJ_ACTIVE) || (target->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_PROTECTED)) ||
        target->busy || !(attacker->flags & OBJ_ACTIVE)) {
        return 1;
    }
    return 0;
}

int32_t IsFrontalBlock(const ObjectRecord *target, int32_t x, int32_t y, int32_t z)
{
    (void)y;
    // The slot test also keeps the lookup of the combat record below to slots under 4.
    if (!(target->flags & OBJ_PARTY_SIDE) || target->slot >= 4 || !(target->flags & OBJ_GUARD)) {
        return 0;
    }
    int cls = MemberCombatRecord(target->slot)->classByte & 7;
    if (cls != 0 && cls != 6) {
        return 0;
    }
    // A full turn is 4096, and the mask wraps negative differences: a source at angle 100 and a
    // rotY of 4000 give -3900, which becomes 196 and counts as blocked. Height plays no part.
    int32_t c = (ratan2((x - target->x) >> 12, (z - target->z) >> 12) - target->rotY) & 4095;
    // Accepts 1 to 999 on one side and 3097 to 4095 on the other, which is 999 steps or about 88
    // degrees each way.
    return (c >= 1 && c <= 999) || (c >= 3097) ? 1 : 0;
}
