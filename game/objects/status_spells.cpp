// The ally status spells and their flash (see status_spells.h).  The
// descending sparks (pool-3 type 167) read +20, +68, +72, +92 and +154
// written into the spell before each spawn.
#include "objects/status_spells.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"

namespace {

enum { CUE_VOLUME = 4608, DESCENDING_SPARK = 167, TWIN_SPIRAL = 145, BUFF_FLASH = 160, TUMBLING_SHARD = 147 };

// --- 32 and 33: two sparks in each of frames 1, 3, 6 and 9, a flash in frame 30 ---------------------

void DescendingSetUp(ObjectRecord *spell)
{
    spell->work20 = 40;
    spell->work68 = 80;
    spell->work92 = 150;
    spell->gravity = spell->type == 32 ? 6 : 2;
}

void DescendingFrame(ObjectRecord *spell, int frame)
{
    if (frame == 1 || frame == 3 || frame == 6 || frame == 9) {
        for (int half = 0; half < 2; half++) {
            spell->work72 = 2048 * half;
            SpawnPool3Object(spell, &spell->x, nullptr, DESCENDING_SPARK, 0, -1);
        }
    }
    if (frame == 30) {
        SpawnPool2Object(spell, BUFF_FLASH, 0, -1);
    }
}

const SpellSound Sounds32[] = {{0, 22, 256, CUE_VOLUME}, {2, 22, 298, CUE_VOLUME}, {35, 25, 2048, CUE_VOLUME},
                               {37, 28, 1024, 0},        {-1, 0, 0, 0}};
const SpellSound Sounds33[] = {{0, 22, 256, CUE_VOLUME}, {2, 22, 298, CUE_VOLUME}, {30, 13, 1449, CUE_VOLUME},
                               {32, 45, 1024, 0},        {-1, 0, 0, 0}};
const SpellRow DescendingRows[2] = {
    {60, 0, WRAP_APPLY_STATUS_BIT12, 0, FOLLOW_TARGET, 80, -1, {0, 0, 0}, Sounds32, DescendingSetUp, DescendingFrame,
     nullptr},
    {60, 0, WRAP_APPLY_STATUS_BIT18, 0, FOLLOW_TARGET, 80, -1, {0, 0, 0}, Sounds33, DescendingSetUp, DescendingFrame,
     nullptr},
};

// --- 49: the status on every living member in frame 10 --------------------------------------------

bool Living(const ObjectRecord *member) { return (member->flags & OBJ_ACTIVE) && !(member->flags & SPELL_DROPPED); }

void PartyWideFrame(ObjectRecord *spell, int frame)
{
    FollowAbove(spell, Linked(spell->owner), 0);
    spell->gravity = (int16_t)(frame & 1 ? 0 : 2048);
    for (int i = 0; i < PARTY_CAPACITY && frame == 10; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Living(member)) {
            continue;
        }
        spell->stoodOn = member;
        ObjectRecord *owner = Linked(spell->owner);
        owner->itemEntry = spell->itemEntry;
        owner->itemTable = spell->itemTable;
        HitWrapper(WRAP_APPLY_STATUS_BIT24, owner, member, 0);
        SpawnPool2Object(spell, TUMBLING_SHARD, 0, -1);
        SpawnPool2Object(spell, TUMBLING_SHARD, 0, -1);
    }
    for (int i = 0; i < PARTY_CAPACITY && frame <= 13; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Living(member)) {
            continue;
        }
        spell->stoodOn = member;
        spell->work92 = 1;
        SpawnPool3Object(spell, &member->x, nullptr, TWIN_SPIRAL, 0, -1);
    }
}

const SpellSound PartyWideSounds[] = {{0, 22, 149, 0}, {1, 48, 512, 2560}, {2, 47, 1619, 0}, {3, 44, 512, 0},
                                      {-1, 0, 0, 0}};
const SpellRow PartyWideRow = {49, 0, WRAP_NONE, 0, FOLLOW_NONE, 0, -1, {0, 0, 0}, PartyWideSounds, nullptr,
                               PartyWideFrame, nullptr};

}  // namespace

void DescendingSparkSpell(ObjectRecord *record) { RunSpellRecord(record, DescendingRows[record->type - 32]); }
void PartyWideSpellEffect(ObjectRecord *record) { RunSpellRecord(record, PartyWideRow); }

// 80 units over the target: brightens by 50 past 179, then fades (-15,
// -10, -15) until green is 0.
void BuffFlash(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 80);
    if (r->state == 0) {
        r->animationSet = 2;
        SetPalette(r, 1, 6);
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleY = r->scaleZ = 4596;
        r->state = 1;
    }
    if (r->state == 1) {
        AddObjectColour(r, 50, 50, 50);
        if (r->red > 179) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        AddObjectColour(r, -15, -10, -15);
        if (r->green == 0) {
            EndRecord(r);
        }
    }
}
