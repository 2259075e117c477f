// The spell record's frame (see spell_records.h).
#include "objects/spell_records.h"
#include "base/objects.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"

// Plays one spell's timeline a frame at a time: the row supplies the data and hooks, while the
// record's state and frame counter carry progress between calls. State 0 runs the set-up, which
// picks the target that the later steps reach through stoodOn. A call then places the record,
// plays the due sounds and runs the row's hook before counting the frame. The held bits set on
// owner and target are cleared on both ways out, at the last frame or earlier.
enum { UNIT = 4096, SPELL_VOLUME = 4096 };

static void Follow(ObjectRecord *record, const SpellRow &row)
{
    const ObjectRecord *target = Linked(record->stoodOn);
    if (row.follow == FOLLOW_TARGET) {
        FollowAbove(record, target, row.followUnits);
    } else if (row.follow == FOLLOW_TARGET_FLOOR) {
        record->x = target->x;
        record->y = target->floorHeight + row.followUnits * UNIT;
        record->z = target->z;
    }
}

static void SetUpSpell(ObjectRecord *record, const SpellRow &row)
{
    ChooseSpellTarget(record, row.targetMode);
    Follow(record, row);  // the set-up's spawns start at the target
    record->state = 1;
    record->work22 = 0;
    if (row.setUp) {
        row.setUp(record);
    }
    if (row.holds & HOLD_SELF) {
        record->flags |= OBJ_HELD;
    }
    if (row.holds & HOLD_OWNER) {
        Linked(record->owner)->flags |= OBJ_HELD;
    }
    if (row.holds & HOLD_TARGET) {
        Linked(record->stoodOn)->flags |= OBJ_HELD;
    }
    if (row.ambientMode >= 0) {
        RequestAmbientColour(row.ambient[0], row.ambient[1], row.ambient[2], row.ambientMode);
    }
}

void PlaySpellSounds(const SpellSound *sounds, int frame)
{
    for (const SpellSound *s = sounds; s && s->frame >= 0; s++) {
        if (s->frame == frame) {
            int volume = s->volume ? s->volume : SPELL_VOLUME;
            StartSound(s->sample, s->pitch, volume, volume);
        }
    }
}

// The owner, then the target, let go of where the row holds them.
static void LetGo(ObjectRecord *record, const SpellRow &row)
{
    if (row.holds & HOLD_OWNER) {
        Linked(record->owner)->flags &= ~OBJ_HELD;
    }
    if (row.holds & HOLD_TARGET) {
        Linked(record->stoodOn)->flags &= ~OBJ_HELD;
    }
}

static void EndSpell(ObjectRecord *record, const SpellRow &row)
{
    ObjectRecord *owner = Linked(record->owner), *target = Linked(record->stoodOn);
    // The wrapper is given the owner, not this record, so the entry and table must be in place
    // before it runs.
    owner->itemEntry = record->itemEntry;
    owner->itemTable = record->itemTable;
    int32_t wrapped = row.wrapper == WRAP_REVIVE ? ReviveWrapper(owner, target, 0)
                      : row.wrapper >= 0      ? HitWrapper(row.wrapper, owner, target, 0)
                                              : 0;
    if (row.atEnd) {
        row.atEnd(record, wrapped);
    }
    EndSpellEffect(record);
    LetGo(record, row);
}

void RunSpellRecord(ObjectRecord *record, const SpellRow &row)
{
    // This only clears the active bit; the frame's steps still run, and the test at the bottom
    // acts on it.
    EndIfDeadOrHidden(record);
    if (record->state == 0) {
        SetUpSpell(record, row);
    }
    // Follow assigns the position instead of adding to it, so the second call in frame 0 does not
    // raise the record twice.
    Follow(record, row);
    int frame = record->work22;
    PlaySpellSounds(row.sounds, frame);
    if (row.eachFrame) {
        row.eachFrame(record, frame);
    }
    record->work22 = (int16_t)(frame + 1);
    // Tested before the active bit, so a record marked dead in its last frame still runs the
    // wrapper. A lastFrame of 40 gives 41 calls, frames 0 to 40.
    if (frame >= row.lastFrame) {
        EndSpell(record, row);
    } else if (!(record->flags & OBJ_ACTIVE)) {
        // Ended before its last frame (marked dead or hidden): it still
        // lets its owner and target go and gives the ambient colour back.
        LetGo(record, row);
        if (row.ambientMode >= 0) {
            RequestAmbientMode(0);
        }
    }
}
