// The steps the spell effects share (see spell_steps.h).
#include "objects/spell_steps.h"
#include "base/combat_record.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "field/collision.h"
#include "field/field.h"
#include "objects/shared_helpers.h"
#include "party/combat.h"
#include "party/hit_tests.h"
#include "party/status.h"
#include <string.h>

// Supplies the small steps from which spell routines are built: movement, colour fades, collision
// tests, hits, upkeep, target choice and spawning. They keep no state of their own and work
// through the record passed in, its links to owner, parent and target, and the shared party, pad
// and pool tables. Positions carry 4096 to the unit and a full turn is 4096, so a sine or cosine
// times a unit count is already a position step. Ending is signalled through flags, which callers
// must test after the step that sets them.
enum { UNIT = 4096 };

// --- Links and the notation -------------------------------------------------------------------

void MoveAlong(ObjectRecord *record, int32_t units, int32_t angle)
{
    // Angle 0 moves along z and 1024 along x: 80 units at 1024 adds 80 * 4096 to x and nothing to
    // z.
    record->x += units * rsin(angle);
    record->z += units * rcos(angle);
}

// The odd unit is dropped before halving: a height of 151 counts as 150 and gives 150 * 2048, or
// 75 units.
int32_t HalfHeight(const ObjectRecord *record) { return (GetActorHeight(record) & ~1) * 2048; }

void ChestOf(const ObjectRecord *record, int32_t out[3])
{
    out[0] = record->x;
    out[1] = record->y + HalfHeight(record);
    out[2] = record->z;
}

void FollowAbove(ObjectRecord *record, const ObjectRecord *followed, int32_t units)
{
    record->x = followed->x;
    record->y = followed->y + units * UNIT;
    record->z = followed->z;
}

int32_t TurnToward(int32_t angle, int32_t target, int shift)
{
    // The masked difference picks the shorter way round. From 100 to 4000 with shift 2, d is 3900,
    // so the turn is back by 196 >> 2 = 49, to 51. The result is not wrapped and may leave 0 to
    // 4095.
    int32_t d = (target - angle) & 4095;
    return d > 2047 ? angle - ((4096 - d) >> shift) : angle + (d >> shift);
}

uint32_t ColourWord(const ObjectRecord *record)
{
    uint32_t word;
    // Four bytes are copied starting at red, so the byte after the three colours takes part in
    // comparisons and is overwritten by SetColourWord.
    memcpy(&word, &record->red, sizeof word);
    return word;
}

void SetColourWord(ObjectRecord *record, uint32_t word) { memcpy(&record->red, &word, sizeof word); }

// One subtraction serves all three colours, which needs each to be at least n; a smaller one would
// borrow from its neighbour.
void FadeBy(ObjectRecord *record, int n) { SetColourWord(record, ColourWord(record) - (uint32_t)n * 0x010101u); }

bool FadeAndEnd(ObjectRecord *record, int n)
{
    // Checked before fading, so the record ends on the call that reaches black. The colour must be
    // a grey that is a multiple of n: 0x303030 with n 16 ends on the third call.
    bool ends = ColourWord(record) == (uint32_t)n * 0x010101u;
    FadeBy(record, n);
    if (ends) {
        EndRecord(record);
    }
    return ends;
}

void BrightenUpTo(ObjectRecord *record, int n, int limit)
{
    uint32_t word = ColourWord(record);
    // The limit is tested before the step, so the result can pass it: from 90 with n 30 and limit
    // 100 it stops at 120.
    if (word < (uint32_t)limit * 0x010101u) {
        SetColourWord(record, word + (uint32_t)n * 0x010101u);
    }
}

void SteerToward(ObjectRecord *record, int32_t yaw, int32_t pitch, int32_t step)
{
    LongVector d;
    RotateByAngles(&d, yaw, pitch, step);
    int32_t *velocity[3] = {&record->vx, &record->vy, &record->vz};
    const int32_t delta[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; i++) {
        // An eighth is lost after each push, so under a constant push the velocity levels off near
        // seven times that push.
        int32_t v = *velocity[i] + delta[i];
        *velocity[i] = v - (v >> 3);
    }
    record->x += record->vx;
    record->y += record->vy;
    record->z += record->vz;
}

void CollisionStep(ObjectRecord *record)
{
    // The height is put back afterwards, so the collision step cannot pull a flying record to the
    // ground.
    int32_t y = record->y;
    ResolveGroundCollision(record);
    record->y = y;
}

void GroundClamp(ObjectRecord *record)
{
    if (record->floorHeight >= record->y) {
        record->y = record->floorHeight;
        // Replaces the whole collision word; 0x800 is in the mask of Blocked, which therefore
        // reports true after a clamp.
        record->collision = 0x800;
    }
}

bool Blocked(const ObjectRecord *record) { return (record->collision & 0x8802) != 0; }

bool Clear(const ObjectRecord *record)
{
    // Not the opposite of Blocked: bits 0x8000 and 0x2000 make this true whatever else is set, so
    // 0x8000 alone satisfies both tests.
    return ((record->collision >> 8) & 0xA0) != 0 || (record->collision & 0x802) == 0;
}

void EndRecord(ObjectRecord *record) { record->flags = 0; }

// --- Hits, upkeep and the finishing protocol --------------------------------------------------

void ApplySpellHit(ObjectRecord *record, ObjectRecord *target, int32_t pushAngle, int32_t push, int16_t timer,
                   int32_t pair)
{
    // The attack is made in the name of the record's owner, with the entry and table the record
    // carries.
    ResolveSpellAttack(Linked(record->owner), target, record->itemTable, record->itemEntry, pair);
    if (push) {
        target->vx += push * rsin(pushAngle);
        target->vz += push * rcos(pushAngle);
    }
    target->hitTimer = timer;
    target->flags |= OBJ_HIT;
}

// On the pad its control record names (none past the pad records).
bool HoldsActionButtons(int member)
{
    int pad = MemberControls[member].padNumber;
    if (pad < 0 || pad >= PAD_EVENT_RECORDS) {
        pad = PAD_NONE;
    }
    return (PadEvents[pad].held & MemberBlockRecord(member)->actionButtons) != 0;
}

bool PayUpkeepMp(int member, int32_t cost, int32_t period)
{
    // The shared field counter sets the payment frames, so the first payment may fall anywhere
    // within a period. Testing the period first also keeps the remainder from dividing by zero.
    if (cost == 0 || period <= 0 || FieldFrameCounter % (uint32_t)period != 0) {
        return true;
    }
    CombatRecord &combat = MemberBlockRecord(member)->combat;
    // With 3 MP and a cost of 5, the 3 are taken and payment fails; with exactly 5 it succeeds and
    // leaves 0.
    if (combat.mp < cost) {
        combat.mp = 0;
        return false;
    }
    combat.mp = (int16_t)(combat.mp - cost);
    return true;
}

void ChannelUpkeep(ObjectRecord *record, int32_t cost, int32_t period, int32_t enemyFrames)
{
    if (record->flags & OBJ_PARTY_SIDE) {
        int member = Linked(record->owner)->slot & 3;
        if (!HoldsActionButtons(member)) {
            SetFinishing(record);
        }
        // Charged even in the frame the buttons are released, as the two checks are independent.
        if (!PayUpkeepMp(member, cost, period)) {
            SetFinishing(record);
        }
    } else if (record->state >= enemyFrames) {
        SetFinishing(record);
    }
    if (IsOwnerDisabled(record)) {
        SetFinishing(record);
    }
}

void CopyParentFlags(ObjectRecord *record, uint32_t mask) { record->flags |= Linked(record->parent)->flags & mask; }

// --- Cue lists --------------------------------------------------------------------------------

namespace {

enum { CUE_VOLUME = 4608 };

// One cue a group: sample, frames to the next group (0 ends), pitch.
#define CUE(sample, delay, pitch) {sample, delay, 1, 0, pitch, CUE_VOLUME}
const SoundCue Cues1[] = {CUE(35, 20, 1617), CUE(35, 20, 1617), CUE(35, 0, 1617)};
const SoundCue Cues2[] = {CUE(12, 1, 1024), CUE(32, 0, 3918)};
const SoundCue Cues3[] = {CUE(25, 2, 2048), CUE(28, 0, 2048)};
const SoundCue Cues4[] = {CUE(20, 1, 2048), CUE(44, 0, 2048)};
const SoundCue Cues5[] = {CUE(35, 3, 1789), CUE(18, 0, 447)};
const SoundCue Cues6[] = {CUE(49, 1, 404), {18, 0, 1, 0, 1619, 3840}};
// The delays add up, so the groups fall at frames 0, 32, 48, 50 and 52.
const SoundCue Cues7[] = {CUE(48, 32, 809), CUE(49, 16, 256), CUE(18, 2, 512), CUE(18, 2, 809), CUE(18, 0, 1024)};
const SoundCue Cues8[] = {CUE(26, 1, 512),  CUE(16, 30, 809), CUE(45, 1, 1024), CUE(19, 10, 1024),
                          CUE(21, 1, 1024), CUE(35, 40, 682), CUE(35, 20, 1619), CUE(35, 0, 1874)};
#undef CUE

const SoundCue *const CueLists[8] = {Cues1, Cues2, Cues3, Cues4, Cues5, Cues6, Cues7, Cues8};

}  // namespace

const SoundCue *SpellCueList(int n) { return n >= 1 && n <= 8 ? CueLists[n - 1] : nullptr; }

// --- The spell record's own steps -------------------------------------------------------------

ObjectRecord *ChooseSpellTarget(ObjectRecord *record, int mode)
{
    record->stoodOn = record->owner;
    if (mode == 0) {
        record->stoodOn = HitTestForOwner(record, 0);
        return record->stoodOn;
    }
    // The search passes over the dead and the protected: the dead members
    // are made findable for it and marked again after.
    bool revived[PARTY_CAPACITY] = {};
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        if (PartyRecords[i].flags & OBJ_KNOCKED_OUT) {
            // Only knocked-out members are altered, so a living protected member stays passed
            // over. Both bits go back on below, before anything else can see the change.
            PartyRecords[i].flags &= ~(OBJ_KNOCKED_OUT | OBJ_PROTECTED);
            revived[i] = true;
        }
    }
    record->stoodOn = HitTestForOwner(record, 0);
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        if (revived[i]) {
            PartyRecords[i].flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
        }
    }
    return record->stoodOn;
}

void EndSpellEffect(ObjectRecord *record)
{
    RequestAmbientMode(0);
    record->flags &= ~OBJ_ACTIVE;
}

void EndIfDeadOrHidden(ObjectRecord *record)
{
    if (record->flags & OBJ_KNOCKED_OUT) {
        record->flags &= ~OBJ_ACTIVE;
    }
}

int CountActivePool3Objects()
{
    int n = 0;
    for (const ObjectRecord &r : Pool3Records) {
        n += (r.flags & OBJ_ACTIVE) != 0;
    }
    return n;
}

int32_t ReviveWrapper(ObjectRecord *caster, ObjectRecord *target, int32_t argument)
{
    // A refusal returns 1, the same answer as a routine that returns nonzero, so callers cannot
    // tell them apart.
    if (!(target->flags & OBJ_ACTIVE) || (target->flags & (OBJ_PINNED | OBJ_HIT)) || target->busy ||
        target->hitTimer) {
        return 1;
    }
    return StatusEffectTable[WRAP_REVIVE_TARGET](caster, target, argument) != 0;
}

int32_t HitWrapper(int effect, ObjectRecord *attacker, ObjectRecord *target, int32_t argument)
{
    if (HitPreCheck(attacker, target)) {
        return 1;
    }
    // The pre-check comes first, so an effect outside the table gives 0 only when that check lets
    // the hit through.
    if (effect < 0 || effect >= STATUS_ROUTINES) {
        return 0;
    }
    return StatusEffectTable[effect](attacker, target, argument) != 0;
}

void SpawnConvergingSpark(ObjectRecord *record, ObjectRecord *anchor, int paletteColumn, int paletteRow)
{
    enum { SPARK_MODEL = 63, CONVERGING_SPARK = 112 };
    // The spark's starting values are written into the spawning record itself, so its model,
    // palette, link, rotation, scale and work fields are lost. The frame counter in work22 is left
    // alone, which lets a running spell record call this.
    record->animationSet = SPARK_MODEL;
    SetPalette(record, paletteRow, paletteColumn);
    record->link = anchor;
    record->work68 = 0;
    record->work72 = 80 * UNIT;
    record->work76 = 0;
    // Gives 1024 to 2047, between a quarter and a half turn, while rotZ may take any angle.
    record->rotY = (int16_t)(1024 + GameRandom() % 1024);
    record->rotZ = (int16_t)(GameRandom() % 4096);
    record->work20 = 0;
    record->busy = 200;
    record->scaleX = 8191;
    record->scaleY = 0;
    record->scaleZ = 256;
    SpawnPool2Object(record, CONVERGING_SPARK, paletteRow, paletteColumn);
}
