// The objects map sets 14 and 15 place alike (their families with a
// difference are in map_set_14_families.cpp): the swinging trap, the
// rocking mover, the falling slab, turning, sinking and tipping tiles,
// lifts, the rising step, the stretching block, the levers a script works,
// a sound source, the lightning, the linked flag, the sliding gate, and
// map set 14's own hidden block.  Neither set keeps state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "field/field.h"
#include "console/geometry.h"

// --- Traps ------------------------------------------------------------------------------------
// Swings between speeds -40 and 40 (two steps a call), a sound at each
// end of the swing; contact damage 10 every call.  Words: speed +18, step A.
void TrapType8(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 40;
        r->work20 = -1;
    } else {
        for (int i = 0; i < 2; i++) {
            r->busy = (int16_t)(r->busy + r->work20);
            if (r->busy == -40 || r->busy == 40) {
                r->work20 = (int16_t)-r->work20;
                PlayMapSound(r, 26, 1024, 4096);
            }
            r->rotZ = (int16_t)(r->rotZ + r->busy);
        }
    }
    ContactDamage(r, 10);
}

// A fit member within 100 units (x, z) lets it fall a quarter turn faster
// and faster; it strikes (10 units down and up again, contact damage 5)
// and shakes the view.  The rest angle is taken in the call that finds
// state 0, before the party is looked for.  Words: speed +18, rest angle
// then shake A.
void TrapType12(ObjectRecord *r)
{
    enum { REACH = 100, STRIKE = 10 };
    switch (r->state) {
    case 0:
        r->busy = 0;
        r->work20 = r->rotZ;
        for (const ObjectRecord &m : PartyRecords) {
            if (IsLivingMember(&m) && UnitLength(WholeUnits(m.x - r->x), 0, WholeUnits(m.z - r->z)) <= REACH) {
                r->state = 1;
            }
        }
        break;
    case 1:
        r->busy++;
        r->rotZ = (int16_t)(r->rotZ - r->busy);
        if (r->rotZ < r->work20 - 1024) {
            r->rotZ = (int16_t)(r->work20 - 1024);
            r->state = 2;
            r->work20 = STRIKE;
            r->y -= Units(STRIKE);
            PlayMapSound(r, 20, 512, 6144);
        }
        break;
    case 2:
        if (r->work20 == STRIKE) {
            r->y += Units(STRIKE);
            ContactDamage(r, 5);
        }
        if (DyingShake(r, r->work20)) r->state = 3;
        break;
    }
}

// --- Movers -----------------------------------------------------------------------------------
// Rocks to and fro (4 a step, 40 steps a swing) from a random start.
// Words: step +18, swing count A.
void MoverType9(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->work20 = (int16_t)(GameRandom() % 20 - 10);
        r->rotZ = (int16_t)(r->rotZ + r->work20);
        r->busy = GameRandom() % 2 ? 1 : -1;
        r->state = 1;
        return;
    }
    r->work20 = (int16_t)(r->work20 + r->busy);
    r->rotZ = (int16_t)(r->rotZ + 4 * r->busy);
    if (r->work20 == 20 || r->work20 == -20) r->busy = (int16_t)-r->busy;
}

// Stood on, it turns 512 over 32 calls and waits for the next.
void MoverType13(ObjectRecord *r)
{
    if (!ClearedAndTouched(r)) {
        return;
    }
    r->rotY = (int16_t)(r->rotY + 16);
    if (++r->state == 32) {
        r->state = 0;
        r->flags |= OBJ_KNOCKED_OUT;
    }
}

// Bobs 20 units below its height until stood on; then dips (10 calls,
// 45 units) and climbs back 5 a call.  It keeps 0x10000000 until a call
// finds nobody on it, so a member who stays on cannot dip it again.
// Words: height A, bob step B, dip speed +18.
void MoverType14(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->flags & OBJ_KNOCKED_OUT) {
        if (r->state == 0) {
            r->state = 1;
            r->work22 = -1;
            r->work20 = (int16_t)WholeUnits(r->y);
        } else if (r->state == 1) {
            r->y += Units(r->work22);
            r->vy += Units(r->work22);
            int y = WholeUnits(r->y);
            if (y >= r->work20 || y <= r->work20 - 20) r->work22 = (int16_t)-r->work22;
        }
        if (!(r->flags & OBJ_GUARDING)) r->flags &= ~OBJ_PINNED;
        return;
    }
    if (r->state == 0 || r->state == 1) {
        r->state = 2;
        r->busy = 10;
        r->flags |= OBJ_PINNED;
    } else if (r->state == 2) {
        if (r->busy > 0) {
            r->busy--;
            r->y -= Units(r->busy);
            r->vy -= Units(r->busy);
        } else {
            r->y += Units(5);
            r->vy += Units(5);
            if (r->y >= Units(r->work20)) {
                r->y = Units(r->work20);
                r->state = 1;
                r->work22 = -1;
                r->busy = 100;
                r->flags |= OBJ_KNOCKED_OUT;
            }
        }
    }
}

// Stood on, it tips 850 as it sinks, then rights itself and rises back.
// Words: speed +18, rest angle A, height B.
void MoverType16(ObjectRecord *r)
{
    if (!ClearedAndTouched(r)) {
        return;
    }
    switch (r->state) {
    case 0:
        StartFromRest(r);
        r->work22 = (int16_t)WholeUnits(r->y);
        break;
    case 1:
        r->busy = (int16_t)(r->busy + 6);
        r->rotZ = (int16_t)(r->rotZ + r->busy);
        r->y -= Units(8);
        r->vy -= Units(8);
        if (r->rotZ > r->work20 + 850) {
            r->rotZ = (int16_t)(r->work20 + 850);
            r->state = 3;
            r->busy = 0;
        }
        break;
    case 3:
        r->rotZ = (int16_t)(r->rotZ - 65 < r->work20 ? r->work20 : r->rotZ - 65);
        if (r->y < Units(r->work22)) {
            r->y += Units(10);
            r->vy += Units(10);
            if (r->y > Units(r->work22)) r->y = Units(r->work22);
        }
        if (r->rotZ == r->work20 && r->y == Units(r->work22)) {
            r->state = 0;
            r->flags |= OBJ_KNOCKED_OUT;
        }
        break;
    }
}

// A spring lift: its speed falls by one a call above 800, grows below 0.
// Words: speed +18.
void MoverType19(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        return;
    }
    r->y += Units(r->busy);
    r->vy += Units(r->busy);
    if (r->y >= Units(800)) r->busy--;
    if (r->y <= 0) r->busy++;
}

// Stood on, it rises 40 calls, faster for 13 calls, then slower.  Words:
// rise speed (20.12 a call) in the y velocity, call count in the state.
void RisingStepType21(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) r->vy = 0x3000;
    r->vy += r->state < 13 ? r->vy >> 3 : -(r->vy >> 3);
    if (++r->state == 40) {
        r->flags |= OBJ_KNOCKED_OUT;
        return;
    }
    r->y += r->vy;
}

// Stretches 190 a call along z for 25 calls, holds, shrinks back.
void MoverType27(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    int call = CountCycleCall(r);
    if (call >= 1 && call <= 25) r->scaleZ = (int16_t)(r->scaleZ + 190);
    if (call >= 41 && call <= 65) r->scaleZ = (int16_t)(r->scaleZ - 190);
}

// --- Levers and sounds ------------------------------------------------------------------------
// A script's state 1 rattles it between A - 100 and A + 100 (its rest
// angle); after the fifth turn it rests and event script 0 runs for the
// last actor to stand on it.  Words: speed B, turn count +92.
void SoundSourceType15(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->busy = 0;
        r->work20 = r->rotZ;
        r->work22 = -40;
        r->work92 = 0;
        break;
    case 1:
        r->rotZ = (int16_t)(r->rotZ + r->work22);
        if (r->rotZ <= r->work20 - 100 || r->rotZ >= r->work20 + 100) {
            r->rotZ = (int16_t)(r->rotZ < r->work20 ? r->work20 - 100 : r->work20 + 100);
            r->work22 = (int16_t)-r->work22;
            r->work92++;
            PlayMapSound(r, 21, 512, 6144);
            if (r->work92 == 5) {
                r->rotZ = r->work20;
                r->state = 2;
                RunMapScript(LastToucher(r), 0);
            }
        }
        break;
    }
}

// The timer is a script's command: 1 turns it up 120 a call, 2 down, for
// 8 calls (a sound at the start), then it rests and waits for a touch;
// 0 stops it.  Words: command +18, sound flag +152.
void SoundSourceType28(ObjectRecord *r)
{
    if (r->busy == 0) {
        r->state = 0;
        r->savedHeading = 0;
        return;
    }
    if (r->busy != 1 && r->busy != 2) {
        return;
    }
    if (r->savedHeading == 0) {
        PlayMapSound(r, 36, 1024, 4096);
        r->savedHeading = 1;
    }
    r->rotZ = (int16_t)(r->rotZ + (r->busy == 1 ? 120 : -120));
    if (++r->state == 8) {
        r->state = 0;
        r->busy = 0;
        r->flags |= OBJ_KNOCKED_OUT;
        r->savedHeading = 0;
    }
}

// Hidden; map sound 24 every 10 calls.  Words: count +18.
void SoundSourceType30(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
    }
    if (EveryCalls(r->busy, 10)) PlayMapSound(r, 24, 1024, 4096);
}

// A flash of light (and thunder) at the 20th call of a round of 25 on one
// draw in ten; the map's own colour is asked back at the 25th.  Words:
// count +18, the map's colour in the velocity words.
void LightningFlashType34(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->vx = AmbientSet.target[0], r->vy = AmbientSet.target[1], r->vz = AmbientSet.target[2];
        return;
    }
    r->busy++;
    int32_t draw = GameRandom();
    if (r->busy == 20 && draw % 10 == 1) {
        PlayMapSoundPlain(28, 1024, 4096);
        RequestAmbientColour(250, 250, 250, 1);
    }
    if (r->busy == 25) {
        RequestAmbientColour(r->vx, r->vy, r->vz, 2);
        r->busy = 0;
    }
}

// --- Hidden blocks and gates ------------------------------------------------------------------
// Hidden; not solid while the record A away is not.
void HiddenLinkedFlagType39(ObjectRecord *r)
{
    r->flags |= OBJ_HIDDEN;
    ObjectRecord *t = RecordAhead(r, r->work20);
    if (t == &NullObjectRecord) {
        return;
    }
    r->flags = t->flags & OBJ_PROTECTED ? r->flags | OBJ_PROTECTED : r->flags & ~OBJ_PROTECTED;
}

void TallHiddenBlockType40(ObjectRecord *r)
{
    r->scaleY = 9000;
    r->flags |= OBJ_HIDDEN;
}

// Opens (z up to -7700) while map byte 35 has bits 0x10 and 0x20, closes
// (down to -7915) otherwise, 20 units a call.
void SlidingGateType43(ObjectRecord *r)
{
    enum { GATE_BYTE = 35, OPEN_BITS = 0x30, OPEN_Z = -7700, SHUT_Z = -7915 };
    if ((FlagBlock[GATE_BYTE] & OPEN_BITS) == OPEN_BITS) {
        r->z += Units(20);
        if (r->z > Units(OPEN_Z)) r->z = Units(OPEN_Z);
    } else {
        r->z -= Units(20);
        if (r->z < Units(SHUT_Z)) r->z = Units(SHUT_Z);
    }
}
