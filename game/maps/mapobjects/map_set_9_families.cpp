// The families map set 9 shares with map set 10: the ward that a kind-4
// enemy keeps over the others, the pushable block, the bobbing mover with
// its bursts, the sound source on an arc, the effect source that opens
// when the view is level with it, the levers and gates on the module's
// switch word, the notice and the spark source.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "scripts/event_scripts.h"
#include "console/geometry.h"

// Switch numbers 1-5 (placement word A of a lever or gate) have bits 0x01
// to 0x10; each set's module reset clears its own word.
uint32_t Set9SwitchWord, Set10SwitchWord;

void ResetMapSet9Objects() { Set9SwitchWord = 0; }

// --- The ward ---------------------------------------------------------------------------------
// A living kind-4 enemy (the keeper) is hidden and makes every other living
// enemy unhittable (0x2000), the light reddish; once the keeper is dead the
// light turns grey, the ward ends and the object blinks and shrinks away.
// Map set 9's member also makes the warded enemies' defences 30000 (back
// from their kind record after), semi-transparent, and lights the map's
// lighting records 0 and 1.  Words: bob shift +18, spark request A, end
// phase B (1 shrinking, 2 gone).
namespace {

enum { KEEPER_KIND = 4, WARD_DEFENCE = 30000, SEMI_TRANSPARENT = 0x02 };

void LightWardRecords(uint8_t on)
{
    for (uint8_t record = 0; record < 2; record++) {
        const uint8_t op[6] = {0, 3, record, 1, 0, on};
        uint32_t result = 0;
        RunMapRecordOp(op, &result);
    }
}

void Ward(ObjectRecord *enemy, bool on)
{
    if (on) {
        enemy->flags |= OBJ_PROTECTED;
    } else {
        enemy->flags &= ~OBJ_PROTECTED;
    }
}

void WardDefences(ObjectRecord *enemy, bool on)
{
    CombatRecord *combat = nullptr;
    uint8_t *entry = nullptr;
    EnemyKindRecord *kind = nullptr;
    GetActorRecords(enemy, &combat, &entry, &kind);
    if (on) {
        enemy->colourFlags |= SEMI_TRANSPARENT;
        if (combat) combat->derived[1] = combat->derived[5] = WARD_DEFENCE;
    } else {
        enemy->colourFlags &= ~SEMI_TRANSPARENT;
        if (combat && kind) combat->derived[1] = kind->derived[1], combat->derived[5] = kind->derived[5];
    }
}

void EnemyWard(ObjectRecord *r, bool full)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work20 = r->work22 = 0;
    }
    bool keeper = false;
    for (ObjectRecord &e : EnemyRecords) {
        if (!(e.flags & OBJ_ACTIVE) || e.kind != KEEPER_KIND) continue;
        if (!(e.flags & OBJ_KNOCKED_OUT)) {
            e.flags |= OBJ_HIDDEN;
            RequestAmbientColour(250, 100, 100, 2);
            keeper = true;
            if (full) LightWardRecords(1);
        } else {
            RequestAmbientColour(120, 120, 120, 2);
            if (r->work22 == 0) r->work22 = 1;
            if (full) LightWardRecords(0);
        }
    }
    for (ObjectRecord &e : EnemyRecords) {
        if (!(e.flags & OBJ_ACTIVE) || (e.flags & OBJ_KNOCKED_OUT) || e.kind == KEEPER_KIND) continue;
        Ward(&e, keeper);
        if (full) WardDefences(&e, keeper);
    }
    if (r->work22 == 1) {
        if (r->scaleX % 2 == 0) {
            PlayMapSound(r, 47, 1024, 6144);
            r->flags |= OBJ_HIDDEN;
        } else {
            r->flags &= ~OBJ_HIDDEN;
        }
        Effect(r, 54);
        r->scaleX = (int16_t)(r->scaleX - 201);
        r->scaleZ = (int16_t)(r->scaleZ - 201);
        if (r->scaleX < 0) {
            r->scaleX = r->scaleZ = 0;
            r->work22 = 2;
            r->flags |= OBJ_HIDDEN;
        }
    }
    Bob(r, 68, r->busy);
    if (r->work20 != 0) {
        Effect(r, 54, 3);
        PlayMapSound(r, 42, 1024, 4096);
        r->work20 = 0;
    }
}

}  // namespace

void EnemyWardType9(ObjectRecord *r) { EnemyWard(r, true); }
void EnemyWardType9Set10(ObjectRecord *r) { EnemyWard(r, false); }

// --- Pushable block ---------------------------------------------------------------------------
// Ends when it falls out; map sound 22 when pushed fast, then not for 20
// calls.  Words: sound pause +152.
static void PushBlock11(ObjectRecord *r, uint32_t stopMask)
{
    int16_t &pause = r->savedHeading;
    if (r->state == 0) {
        pause = 0;
    }
    if (UpdatePushableObject(r, stopMask) == 1) {
        EndRecord(r);
    }
    if (MovedFast(r) && pause == 0) {
        PlayMapSound(r, 22, 2048, 4096);
        pause = 20;
    }
    if (pause > 0) pause--;
    ClearObjectVelocity(r);
}

void PushBlockType11(ObjectRecord *r) { PushBlock11(r, 2048); }
void PushBlockType11Set10(ObjectRecord *r) { PushBlock11(r, 2178); }

// --- Mover with bursts ------------------------------------------------------------------------
// Bobs (A the shift at set-up); with B set, every 3 × B calls or at random
// after 10, bursts of effect 57 on both sides, 120 units out and 200 up.
// Words: shift +18, count A.
void MoverType29(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = r->work20;
        r->work20 = 0;
    }
    r->work20++;
    if (r->work22 != 0 && (r->work20 >= 3 * r->work22 || (GameRandom() % 50 == 0 && r->work20 > 10))) {
        r->work20 = 0;
        BurstOfFour(r, 57, 128, 120, 200, 10);
        BurstOfFour(r, 57, 2176, 120, 200, 10);
    }
    Bob(r, 68, r->busy);
}

// --- Sound source on an arc -------------------------------------------------------------------
// Once A is written, one run of 64 calls along an arc of 150 units about
// a centre 150 below it, a sound every fifth call; then it rests (flags
// 0x50000000).  Words: centre x in the state, centre y +18, angle +92,
// count B, sound counter +152.
void SoundSourceType43(ObjectRecord *r)
{
    if (r->work20 == 0) {
        return;
    }
    if (r->state == 0) {
        if (r->work22 == 0) {
            int x = WholeUnits(r->x);
            r->state = (int16_t)(x ? x : 1);
            r->work92 = r->rotY;
            r->busy = (int16_t)(WholeUnits(r->y) + 150);
            r->savedHeading = 0;
        }
        if (r->state == 0) return;
    }
    if (r->savedHeading++ % 5 == 0) {
        PlayMapSound(r, 32, 2048, 4096);
    }
    int32_t a = r->work92 >= 2048 ? r->work92 - 2048 : r->work92;
    r->x = r->state * 4096 - 150 * rsin(r->work92);
    r->y = r->busy * 4096 - 150 * rcos(a);
    r->rotZ = (int16_t)(r->rotZ + 4);
    r->work92 += 16;
    if (++r->work22 == 64) {
        r->state = 0;
        r->flags |= OBJ_KNOCKED_OUT | OBJ_PINNED;
    }
}

// --- Effect source ----------------------------------------------------------------------------
// Opens (scale z to 4096, with a sound) while the view centre is between
// 400 below and 100 above it, bursts of its effect at random while open,
// closes again when the view leaves.  Stands on the ground 180 units
// behind.  Words: phase +18.
static void OpeningEffectSource(ObjectRecord *r, int effect)
{
    int16_t &phase = r->busy;
    if (r->state == 0) {
        r->state = 1;
        phase = 0;
        r->scaleZ = 0;
        r->rotX = 0;
        int32_t x = r->x, z = r->z;
        r->x += rsin(r->rotY + 2048) * 180;
        r->z += rcos(r->rotY + 2048) * 180;
        FindFacesUnder(r);
        r->x = x, r->z = z;
    }
    int d = WholeUnits(ViewCentre[1]) - WholeUnits(r->y);
    if (d < -400 || d > 100) {
        if (phase == 2) phase = 3;
    } else if (phase == 0) {
        phase = 1;
        PlayMapSound(r, 40, 1024, 6144);
    }
    switch (phase) {
    case 1:
        r->scaleZ = (int16_t)(r->scaleZ + 256);
        if (r->scaleZ >= 4096) {
            r->scaleZ = 4096;
            phase = 2;
        }
        break;
    case 2:
        if (GameRandom() % 80 == 0) BurstOfFour(r, effect, 2048, 180, 0, 10);
        break;
    case 3:
        r->scaleZ = (int16_t)(r->scaleZ - 128);
        if (r->scaleZ <= 0) {
            r->scaleZ = 0;
            phase = 0;
        }
        break;
    }
}

void EffectSourceType46(ObjectRecord *r) { OpeningEffectSource(r, 57); }
void EffectSourceType46Set10(ObjectRecord *r) { OpeningEffectSource(r, 56); }

// --- Levers and gates -------------------------------------------------------------------------
// A lever once touched sets its switch bit and swings 39 calls (down; the
// sound source of type 47 up, with a sound), then rests for good.  A gate
// grows out (B a call) once its switch is set, or at once for a number
// outside 1-5, and consumes the bit.  Words: spin speed vy, step in the
// state; gate growth +18.
namespace {

enum { SWITCHES = 5, SPIN_STEPS = 40, SPIN_START = 15 };

uint32_t SwitchBit(const ObjectRecord *r)
{
    return r->work20 >= 1 && r->work20 <= SWITCHES ? 1u << (r->work20 - 1) : 0;
}

void Spin(ObjectRecord *r, uint32_t &word, int direction, bool sounds)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->vy = SPIN_START;
        r->flags |= OBJ_PROTECTED;
        word |= SwitchBit(r);
        if (sounds) PlayMapSound(r, 46, 2048, 6144);
    }
    r->vy = SwingSpeedStep(r->vy, r->state);
    if (++r->state == SPIN_STEPS) {
        r->flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
        return;
    }
    r->rotY = (int16_t)(r->rotY + direction * r->vy);
}

void Gate(ObjectRecord *r, uint32_t &word)
{
    if (r->state == 0) {
        r->scaleX = 0;
        r->state = 1;
        r->busy = r->work22;
    }
    uint32_t bit = SwitchBit(r);
    if ((bit == 0 || (word & bit)) && r->state == 1) {
        int32_t scale = r->scaleX + r->busy;
        r->scaleX = (int16_t)(scale >= 4096 ? 4096 : scale);
        if (scale >= 4096) {
            r->state = 2;
            r->flags |= OBJ_KNOCKED_OUT;
            word &= ~bit;
        }
    }
}

}  // namespace

void SwitchLever(ObjectRecord *r) { Spin(r, Set9SwitchWord, -1, false); }
void SwitchLeverSet10(ObjectRecord *r) { Spin(r, Set10SwitchWord, -1, false); }
void SoundSourceType47(ObjectRecord *r) { Spin(r, Set9SwitchWord, 1, true); }
void SoundSourceType47Set10(ObjectRecord *r) { Spin(r, Set10SwitchWord, 1, true); }
void SwitchedGate(ObjectRecord *r) { Gate(r, Set9SwitchWord); }
void SwitchedGateSet10(ObjectRecord *r) { Gate(r, Set10SwitchWord); }

// --- Sparks -----------------------------------------------------------------------------------
// One call in three an effect 48 up to 160 units above it and 80 to either
// side in x.
void EffectSourceType55A(ObjectRecord *r)
{
    if (GameRandom() % 3 != 1) {
        return;
    }
    int32_t x = r->x, y = r->y;
    r->y += Units(GameRandom() % 160);
    r->x += Units(GameRandom() % 160 - 80);
    Effect(r, 48);
    r->x = x, r->y = y;
}
