// The classes' special actions on the ground (guard, dash, throw, spell
// casting), spell input by button sequences, and the class action routines
// that run after them.
#include "party/member_actions.h"
#include <string.h>
#include "party/combat.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/globals.h"
#include "party/item_scripts.h"
#include "party/party_update.h"
#include "base/pools.h"

// Runs each member's class action frame by frame and keeps its progress in the member's object and
// block. RunGroundAction gathers one frame's input into an ActionFrame and hands it to Guard,
// Dash, Throw or CastSpell by class. These share state on the object: OBJ_GUARD marks an action
// under way, work20 counts its phase, animation tells which phase it is, and work92 carries the
// speed. What has to last from one call to the next, such as a spell waiting to go off and its
// cost, lies in the block. The ClassAction routines instead fire effects at fixed frames of an
// animation.
const uint8_t SchoolSpellCounts[8] = {29, 24, 20, 1, 1, 1, 38, 0};

enum : uint32_t {
    NOT_ALLOWED_FLAGS = OBJ_HIT | OBJ_GUARD,   // pushed or already in an action
    NOT_ALLOWED_STATUS = 0x400003C0u,
    // The four bits of 0x3C0 and the top one are those of NOT_ALLOWED_STATUS; 0x28 comes on top,
    // so these two statuses stop casting but not a guard, dash or throw.
    NO_CASTING_STATUS = 0x400003E8u,
};
enum { CASTING_EFFECT = 189, SWING_EFFECT = 186, DASH_COUNT = 16, THROW_COUNT = 5, CAST_END_COUNT = 5 };
enum : int32_t { DASH_SPEED_STEP = 8192 };

static inline uint16_t &BlockU16(PartyMemberBlock *block, int offset)
{
    return *(uint16_t *)((uint8_t *)block + offset);
}
static inline uint16_t &PadLastWord(PadEventRecord *pad) { return *(uint16_t *)&pad->scratch[PAD_LAST_WORD]; }

// --- The item and spell table -----------------------------------------------------------------

uint8_t *SpellTableRow(int row) { return (uint8_t *)ItemSpellRecordAt(row, 0); }

// Entry of the member's school, or null past the school's row.
static const uint8_t *SchoolSpell(const PartyMemberBlock *block, int32_t entry)
{
    // The school is tested before it indexes the eight counts. School 7 has a count of 0, so it
    // yields null for every entry.
    int school = block->spellSchool;
    if (school >= 8 || entry < 0 || entry >= SchoolSpellCounts[school]) {
        return nullptr;
    }
    const uint8_t *row = SpellTableRow(school);
    return row ? row + SPELL_RECORD_SIZE * entry : nullptr;
}

bool KnowsSpell(const PartyMemberBlock *block, int32_t entry)
{
    if (block->spellSchool >= 8 || entry < 0 || entry >= 64) {
        return false;
    }
    // Each school has 8 bytes, one bit per entry, lowest bit first: entry 10 is bit 2 of byte 1.
    // Throw uses the same rows differently, with one count byte per entry.
    const uint8_t *bits = (const uint8_t *)block + BLOCK_SPELL_ROWS + 8 * block->spellSchool;
    return (bits[entry >> 3] >> (entry & 7)) & 1;
}

int32_t MatchSpellInput(const MemberControlRecord *control, const PartyMemberBlock *block)
{
    // The whole sequence must match in length and codes; a prefix is not enough. The first match
    // wins, and whether the member knows the spell is left to the caller.
    int length = control->spellLength;
    if (length == 0 || length > SPELL_INPUT_LENGTH || block->spellSchool >= 8) {
        return -1;
    }
    for (int i = 0; i < SchoolSpellCounts[block->spellSchool]; i++) {
        const uint8_t *spell = SchoolSpell(block, i);
        if (!spell) {
            return -1;
        }
        if (spell[SPELL_SEQUENCE_LENGTH] == length && memcmp(spell + SPELL_SEQUENCE, control->spellCodes, length) == 0) {
            return i;
        }
    }
    return -1;
}

// --- Animations ---------------------------------------------------------------------------

// A new animation from its first frame; a looping one never finishes.
static void StartAnimation(ObjectRecord *m, int animation, uint32_t loops)
{
    m->animation = (int16_t)animation;
    m->frame = 0;
    // The done flag has to go here: the actions test it on later calls, and one left from the
    // previous animation would end the new phase at once.
    m->flags = (m->flags & ~(OBJ_ANIMATION_DONE | OBJ_ANIMATION_LOOPS)) | loops;
}

static void HoldLastFrame(ObjectRecord *m, const uint8_t *motion)
{
    // A motion of 20 frames gives frame 19; no motion, or one with no frames, gives frame 0.
    int frames = motion ? *(const uint16_t *)(motion + 0x16) : 0;
    m->frame = (int16_t)(frames > 0 ? frames - 1 : 0);
}

// The action is over: idle again, looping.
static void EndAction(ObjectRecord *m)
{
    StartAnimation(m, 0, OBJ_ANIMATION_LOOPS);
    m->flags &= ~OBJ_GUARD;
    m->work20 = 0;
}

// --- The classes' actions -----------------------------------------------------------------------

struct ActionFrame {
    ObjectRecord *m;
    MemberControlRecord *control;
    PartyMemberBlock *block;
    PadEventRecord *pad;
    const uint8_t *motion;
    uint16_t special;     // the member's special button
    bool inWindow;        // pressed within the last four frames
    // Worked out once, before the action runs, so it does not follow flags the action changes
    // during the same call.
    bool allowed;
};

static void Guard(ActionFrame &a)
{
    ObjectRecord *m = a.m;
    // The press may be a few frames old, so a guard asked for just before the member became free
    // still starts. Equipment slot 2 must be filled.
    if (a.inWindow && a.block->equipment[2] != EQUIPMENT_EMPTY && a.allowed && !(m->flags & OBJ_GUARD)) {
        StartAnimation(m, ACTION_ANIMATION, 0);
        m->flags |= OBJ_GUARD;
    }
    // Both conditions are needed: a short tap still plays the animation to its end, and a held
    // button keeps the guard up after it.
    if ((m->flags & OBJ_GUARD) && !(a.pad->held & a.special) && (m->flags & OBJ_ANIMATION_DONE)) {
        m->flags &= ~OBJ_GUARD;
    }
    if (m->animation == ACTION_ANIMATION) {
        m->work92 = 0;
    }
}

static void Dash(ActionFrame &a)
{
    ObjectRecord *m = a.m;
    uint32_t status = a.block->combat.status;
    // Ends a dash whose animation was replaced or has finished, whatever is left of the count.
    // Since this may clear OBJ_GUARD, the start test below reads the flags afresh instead of using
    // a.allowed.
    if (m->animation != ACTION_ANIMATION || (m->flags & OBJ_ANIMATION_DONE)) {
        m->work20 = 0;
        m->flags &= ~OBJ_GUARD;
    }
    if (m->work20) {
        if (m->work20 == 1) {
            m->flags &= ~OBJ_GUARD;
        }
        m->work20--;
    } else if (a.inWindow && !(m->flags & NOT_ALLOWED_FLAGS) && !(status & NOT_ALLOWED_STATUS)) {
        // Drops the top button bit, so code that reads this pad record later in the frame does not
        // see that press.
        a.pad->pressed &= 0x7FFF;
        StartAnimation(m, ACTION_ANIMATION, 0);
        m->work20 = DASH_COUNT;
        m->flags |= OBJ_GUARD;
        m->savedHeading = m->rotY;
    }
    if (m->animation == ACTION_ANIMATION) {
        // Straight on along the heading the dash began with, slowing down.
        m->rotY = m->savedHeading;
        // The count sets the speed before the status is applied: 16 * 8192 = 131072 on the
        // starting frame, 122880 on the next, and 0 once the count has run out.
        m->work92 = StatusSpeed(m->work20 * DASH_SPEED_STEP, status);
    }
}

static void Throw(ActionFrame &a)
{
    ObjectRecord *m = a.m;
    int school = a.block->spellSchool;
    int entry = ((const uint8_t *)a.block)[BLOCK_CURRENT_SPELL];
    if (!(m->flags & OBJ_GUARD)) {
        if (a.allowed && (a.pad->held & a.special) && (a.pad->pressed & a.special)) {
            StartAnimation(m, ACTION_ANIMATION, 0);
            m->flags |= OBJ_GUARD;
            m->work20 = THROW_COUNT;
        }
        return;
    }
    if (!(m->flags & OBJ_ANIMATION_DONE)) {
        return;
    }
    // The full count means the throw has not gone off yet. It goes off on the first call after the
    // animation is done; the count then falls 5, 4, 3, 2, 1 while the last frame is held, and the
    // call that finds 1 ends the action.
    if (m->work20 == THROW_COUNT) {
        // Both limits keep the count byte inside the eight rows of eight bytes.
        if (school < 8 && entry < 8) {
            uint8_t &count = ((uint8_t *)a.block)[BLOCK_SPELL_ROWS + 8 * school + entry];
            if (count) {
                count--;
            }
        }
        m->itemEntry = (uint8_t)entry;
        m->flags |= 0x800;
        CastItemEffect(m, school, entry, -1, -1);
    }
    if (m->work20 > 1) {
        m->work20--;
        HoldLastFrame(m, a.motion);
        m->work92 = 0;
        m->flags &= ~OBJ_ANIMATION_LOOPS;
    } else {
        EndAction(m);
    }
}

// The spell waiting for the casting animation, and what it costs.
static int16_t &PendingSpell(PartyMemberBlock *block) { return *(int16_t *)&BlockU16(block, BLOCK_PENDING_SPELL); }

static void BeginCasting(ActionFrame &a, int32_t counter)
{
    StartAnimation(a.m, ACTION_ANIMATION, OBJ_ANIMATION_LOOPS);
    a.m->flags |= OBJ_GUARD;
    // The counter picks the mode CastSpell continues in: 0 waits for a button sequence, anything
    // above 0 charges the current spell for that many calls.
    a.m->work20 = (int16_t)counter;
    SpawnPool2Object(a.m, CASTING_EFFECT, 0, -1);
}

// The spell chosen: the casting animation plays, the spell goes off at its end.
static void CastAtAnimationEnd(ActionFrame &a, int32_t spell)
{
    // With -1 the animation still plays, but nothing is cast and no MP is taken.
    PendingSpell(a.block) = (int16_t)spell;
    StartAnimation(a.m, CAST_ANIMATION, 0);
    a.m->work20 = CAST_END_COUNT;
}

static void CastSpell(ActionFrame &a)
{
    ObjectRecord *m = a.m;
    PartyMemberBlock *block = a.block;
    int current = ((const uint8_t *)block)[BLOCK_CURRENT_SPELL];
    if (!(m->flags & OBJ_GUARD)) {
        if ((m->flags & OBJ_HIT) || (block->combat.status & NO_CASTING_STATUS) || !a.allowed) {
            return;
        }
        if (a.pad->pressed & SPELL_INPUT_BUTTON) {
            // Without this the new codes would be appended to the previous sequence.
            a.control->spellLength = 0;
            PadLastWord(a.pad) = 0;
            BeginCasting(a, 0);
        } else if (a.pad->pressed & a.special) {
            const uint8_t *spell = SchoolSpell(block, current);
            if (!spell) {
                return;
            }
            // Only noted here; MP is checked and taken when the cast animation has finished.
            BlockU16(block, BLOCK_SPELL_COST) = *(const uint16_t *)(spell + SPELL_COST);
            BeginCasting(a, spell[SPELL_CAST_TIME]);
            TriggerGuard = 0;
            RunEquipmentTrigger(m, 5);
        }
    } else if (m->animation == ACTION_ANIMATION) {
        if (m->work20) {
            // Charging the current spell: it goes off when the count runs out.
            if (!(a.pad->held & a.special)) {
                // Letting go of the button while charging cancels the spell at no cost.
                EndAction(m);
            } else if (m->work20 == 1) {
                CastAtAnimationEnd(a, KnowsSpell(block, current) ? current : -1);
            } else {
                // A cast time of 3 goes to 2 and then 1 on the next two calls, and the third
                // starts the cast animation.
                m->work20--;
            }
        } else if (a.pad->held & SPELL_INPUT_BUTTON) {
            if ((a.pad->pressed & FACE_BUTTONS) && a.control->spellLength < SPELL_INPUT_LENGTH) {
                // Keeps the top four button bits as one code: 0x4000 becomes 0x40. Buttons pressed
                // in the same frame merge into a single code, and presses beyond
                // SPELL_INPUT_LENGTH are ignored.
                a.control->spellCodes[a.control->spellLength++] = (uint8_t)((a.pad->pressed >> 8) & 0xF0);
            }
        } else {
            // Releasing the input button closes the sequence. One that matches nothing, or a spell
            // the member does not know, returns it to idle.
            int32_t spell = MatchSpellInput(a.control, block);
            if (spell < 0 || !KnowsSpell(block, spell)) {
                EndAction(m);
            } else {
                // SchoolSpell cannot be null here, as MatchSpellInput has just found this entry
                // through it.
                BlockU16(block, BLOCK_SPELL_COST) = *(const uint16_t *)(SchoolSpell(block, spell) + SPELL_COST);
                CastAtAnimationEnd(a, spell);
            }
        }
    } else if (m->animation == CAST_ANIMATION && (m->flags & OBJ_ANIMATION_DONE)) {
        // The count starts at 5, so the spell goes off on the first call after the animation is
        // done, and the last frame is held until the count reaches 1.
        if (m->work20 > 1) {
            m->work20--;
            HoldLastFrame(m, a.motion);
            int16_t &pending = PendingSpell(block);
            if (pending >= 0) {
                TriggerGuard = 0;
                RunEquipmentTrigger(m, 6);
                // Read after the trigger has run, so a cost changed by it would count.
                uint16_t cost = BlockU16(block, BLOCK_SPELL_COST);
                // MP equal to the cost is enough: 4 MP pays a cost of 4 and leaves 0. With less,
                // nothing is cast and MP stays as it was.
                if (block->combat.mp >= cost) {
                    block->combat.mp = (int16_t)(block->combat.mp - cost);
                    CastItemEffect(m, block->spellSchool, pending, -1, -1);
                }
                // Cleared whether or not the MP sufficed, so the remaining held frames do not cast
                // again.
                pending = -1;
            }
        } else {
            EndAction(m);
        }
    }
    // Tested last, so the member also stands still on the very frame an action begins, and is free
    // to move on the frame it ends.
    if (m->flags & OBJ_GUARD) {
        m->work92 = 0;
    }
}

void RunGroundAction(ObjectRecord *m, MemberControlRecord *control, PartyMemberBlock *block, PadEventRecord *pad,
                     const uint8_t *motion)
{
    uint16_t special = BlockU16(block, BLOCK_SPECIAL_BUTTONS);
    uint8_t &window = pad->scratch[PAD_SPECIAL_WINDOW];
    if (pad->pressed & special) {
        // The press frame itself counts, as the window is only lowered on later calls without a
        // new press.
        window = SPECIAL_WINDOW_FRAMES;
    } else if (window) {
        window--;
    }
    ActionFrame a = {m, control, block, pad, motion, special, window != 0,
                     LoadedArea != 0 && !(m->flags & NOT_ALLOWED_FLAGS) && !(block->combat.status & NOT_ALLOWED_STATUS)};
    switch (block->combat.classByte & 7) {
    case 0:
    case 6: Guard(a); break;
    case 2: Dash(a); break;
    case 4: Throw(a); break;
    // Classes 1, 3, 5 and 7 cast spells.
    default: CastSpell(a); break;
    }
}

// --- Class action routines -----------------------------------------------------------------------

static bool InActionAt(const ObjectRecord *m, int animation, int frame)
{
    // The frame must match exactly, so an animation that skips it triggers nothing.
    return (m->flags & OBJ_ACTING) && m->animation == animation && m->frame == frame;
}

void ClassAction0(ObjectRecord *m)
{
    if (InActionAt(m, CAST_ANIMATION, 5)) {
        SpawnPool1Object(m, SWING_EFFECT, 0, -1);
    }
    ClassAction6(m);
}

void ClassAction6(ObjectRecord *m)
{
    // A member that leaves the ground loses its guard, which frees it for a new action.
    if (m->flags & OBJ_AIRBORNE) {
        m->flags &= ~OBJ_GUARD;
    }
}

void ClassAction4(ObjectRecord *m)
{
    // Bit 3 of the class byte lies outside the class number: 4 uses frame 16, while 12 is still
    // class 4 but uses frame 12.
    int frame = GetCombatRecord(m)->classByte & 8 ? 12 : 16;
    if (InActionAt(m, 3, frame)) {
        m->flags |= 0x800;
        CastItemEffect(m, 5, 0, -1, -1);
    }
}

void ClassAction7(ObjectRecord *m)
{
    if (InActionAt(m, 3, 3)) {
        m->flags |= 0x800;
        CastItemEffect(m, 6, 0, -1, -1);
    }
}

// Indexed by class number. Classes without a routine hold NullObjectHandler, so no entry is null.
const ObjectRoutine ClassActions[8] = {ClassAction0,     NullObjectHandler, NullObjectHandler, NullObjectHandler,
                                       ClassAction4,     NullObjectHandler, ClassAction6,      ClassAction7};
