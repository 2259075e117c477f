// The healing and revive spells and their pieces (see heal_spells.h).  The
// sparkles (pool-3 type 169) read their spread from +20 and their palette
// column from +154, written into the spell before each spawn.
#include "objects/heal_spells.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/drawing.h"
#include "objects/shared_helpers.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <algorithm>

namespace {

enum { UNIT = 4096, SPARKLE = 169, SPARKLE_SPREAD = 80, HEAL_VOLUME = 5376 };
enum { RAMP_RING = 141, REVIVE_BEAM = 152, FALLING_SHARD = 153, DESCENDING_LIGHT = 147 };

void Sparkles(ObjectRecord *spell, int n)
{
    for (int i = 0; i < n; i++) {
        SpawnPool3Object(spell, &spell->x, nullptr, SPARKLE, 0, -1);
    }
}

// The sparkles' set-up words: spread 80, palette column 1.
void SparkleWords(ObjectRecord *spell)
{
    spell->work20 = SPARKLE_SPREAD;
    spell->gravity = 1;
}

// The entry and table the owner hits with, then the wrapper's answer.
int32_t HitFromOwner(ObjectRecord *spell, int effect, ObjectRecord *target)
{
    ObjectRecord *owner = Linked(spell->owner);
    owner->itemEntry = spell->itemEntry;
    owner->itemTable = spell->itemTable;
    return HitWrapper(effect, owner, target, 0);
}

void ColourAll(ObjectRecord *r, int n) { AddObjectColour(r, (int16_t)n, (int16_t)n, (int16_t)n); }

// The party records the shared heal may touch: active, neither dead nor
// hidden, nor pinned.
bool Reachable(const ObjectRecord *member) { return (member->flags & OBJ_ACTIVE) && !(member->flags & SPELL_DROPPED); }

// --- The heal ------------------------------------------------------------------------------------

void HealSetUp(ObjectRecord *spell)
{
    spell->busy = 0;
    SparkleWords(spell);
    Sparkles(spell, 4);
    HitFromOwner(spell, WRAP_HEAL_TARGET, Linked(spell->stoodOn));
}

void HealFrame(ObjectRecord *spell, int frame)
{
    if (frame & 1) {
        spell->work20 = SPARKLE_SPREAD;
        Sparkles(spell, 2);
    }
    if (frame <= 24) {
        SpawnConvergingSpark(spell, Linked(spell->stoodOn), 9, 0);
    }
}

const SpellSound HealSounds[] = {{0, 48, 512, 0}, {2, 47, 1619, HEAL_VOLUME}, {-1, 0, 0, 0}};
const SpellRow HealRow = {40, 0, WRAP_NONE, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, HealSounds, HealSetUp, HealFrame,
                          nullptr};

// --- The shared heal: +152 keeps a bit for each member the wrapper refused ----------------------

void PartyHealSetUp(ObjectRecord *spell)
{
    spell->busy = 0;
    SparkleWords(spell);
    spell->savedHeading = 0;
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Reachable(member)) {
            continue;
        }
        spell->stoodOn = member;
        if (HitFromOwner(spell, WRAP_HEAL_SHARED, member) == 1) {
            spell->savedHeading = (int16_t)(spell->savedHeading | 1 << i);
            continue;
        }
        spell->x = member->x, spell->y = member->y, spell->z = member->z;
        Sparkles(spell, 2);
    }
}

void PartyHealFrame(ObjectRecord *spell, int frame)
{
    if (!(frame & 1)) {
        return;
    }
    // Counted before this call's spawns (the set-up spawns only in frame 0).
    const int active = CountActivePool3Objects();
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Reachable(member) || (spell->savedHeading >> i & 1)) {
            continue;
        }
        spell->work20 = SPARKLE_SPREAD;
        spell->stoodOn = member;
        spell->x = member->x, spell->y = member->y, spell->z = member->z;
        if (active < 60) {
            Sparkles(spell, 1);
        }
        if (GameRandom() % 7 == 1) {
            Sparkles(spell, 1);
        }
        SpawnConvergingSpark(spell, member, 9, 0);
    }
}

const SpellSound PartyHealSounds[] = {{0, 48, 512, 0},
                                      {2, 47, 1619, HEAL_VOLUME},
                                      {12, 47, 2048, HEAL_VOLUME},
                                      {22, 47, 3068, HEAL_VOLUME},
                                      {-1, 0, 0, 0}};
const SpellRow PartyHealRow = {40, 0, WRAP_NONE, 0, FOLLOW_TARGET, 0, 2, {130, 130, 200}, PartyHealSounds,
                               PartyHealSetUp, PartyHealFrame, nullptr};

// --- The full heal: healed at once, its entry handed over only at the end -------------------------

void FullHealSetUp(ObjectRecord *spell)
{
    SparkleWords(spell);
    SpawnPool2Object(spell, RAMP_RING, 0, -1);
    Sparkles(spell, 5);
    HitWrapper(WRAP_HEAL_FULL, Linked(spell->owner), Linked(spell->stoodOn), 0);
}

void FullHealFrame(ObjectRecord *spell, int frame)
{
    if (frame & 1) {
        Sparkles(spell, 1);
    }
}

const SpellSound FullHealSounds[] = {{0, 44, 447, 0}, {1, 48, 512, 0}, {3, 47, 1619, 0}, {-1, 0, 0, 0}};
const SpellRow FullHealRow = {69, 0, WRAP_NONE, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, FullHealSounds, FullHealSetUp,
                              FullHealFrame, nullptr};

// --- The revive: owner and ally held for its 180 calls, or until it ends earlier --------------------------------------------

void ReviveSetUp(ObjectRecord *spell) { SpawnPool2Object(spell, REVIVE_BEAM, 0, -1); }

void ReviveFrame(ObjectRecord *spell, int frame)
{
    if (frame == 20) {
        SpawnPool2Object(spell, FALLING_SHARD, 0, -1);
        SpawnPool2Object(spell, FALLING_SHARD, 0, -1);
        SpawnPool3Object(spell, &spell->x, nullptr, DESCENDING_LIGHT, 0, -1);
    }
}

const SpellSound ReviveSounds[] = {{0, 39, 512, 0},   {10, 39, 682, 0},  {40, 39, 979, 0},  {50, 39, 809, 0},
                                   {128, 45, 512, 0}, {129, 48, 809, 0}, {-1, 0, 0, 0}};
const SpellRow ReviveRow = {179, 1, WRAP_REVIVE, HOLD_OWNER | HOLD_TARGET, FOLLOW_TARGET, 0, -1, {0, 0, 0},
                            ReviveSounds, ReviveSetUp, ReviveFrame, nullptr};

}  // namespace

void HealSpell(ObjectRecord *record) { RunSpellRecord(record, HealRow); }
void PartyHealSpell(ObjectRecord *record) { RunSpellRecord(record, PartyHealRow); }
void FullHealSpell(ObjectRecord *record) { RunSpellRecord(record, FullHealRow); }
void ReviveSpell(ObjectRecord *record) { RunSpellRecord(record, ReviveRow); }

// --- Pieces -------------------------------------------------------------------------------------

// Turns green, then blue, then flattens and widens as it fades; turn speed
// in +92.
void ColourRampRing(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->animationSet = 38;
        SetPalette(r, 1, 3);
        r->state = 1;
        r->scaleX = r->scaleZ = 4000;
        r->scaleY = 3000;
        SetColour(r, 0, 0, 0);
        r->work92 = 100;
    }
    r->rotY = (int16_t)(r->rotY + (int16_t)r->work92);
    if (r->state == 1) {
        AddObjectColour(r, 0, 15, 1);
        if (r->green >= 200) {
            r->state = 2;
        }
    } else if (r->state == 2) {
        AddObjectColour(r, 0, -10, 10);
        if (r->blue == 255) {
            r->state = 3;
        }
    } else {
        ColourAll(r, -8);
        r->scaleY = (int16_t)(r->scaleY - 40);
        r->scaleX = (int16_t)(r->scaleX + 40);
        r->scaleZ = (int16_t)(r->scaleZ + 40);
        if (r->red == 0 && r->green == 0 && r->blue == 0) {
            EndRecord(r);
        }
    }
}

// Widens to a tall column and brightens to 100 for 140 calls, then fades by
// 20 (145 calls); counter in +22.
void ReviveBeam(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->animationSet = 45;
        SetPalette(r, 0, 7);
        r->state = 1;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->rotZ = 0;
        r->work22 = 0;
        r->renderBits = (uint16_t)((r->renderBits & ~RENDER_CULL) | RENDER_FLAT);
    }
    if (r->state == 1) {
        r->scaleX = (int16_t)Approach(r->scaleX, 4096, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, 4096, 2);
        r->scaleY = 25000;
        ColourAll(r, 10);
        if (r->red > 99) {
            SetColour(r, 100, 100, 100);
        }
        if (r->work22 > 139) {
            r->state = 2;
            r->busy = 0;
        }
    }
    if (r->state == 2) {
        ColourAll(r, -20);
        if (r->red == 0) {
            EndRecord(r);
        }
    }
    r->work22++;
}

// Sinks from 250 units above the target's floor to 30 (2 a call), tumbling
// and brightening, and ends in its 128th call.  Spin +18, turn +20, height
// +92, calls +22.
void FallingShard(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->animationSet = 29;
        SetPalette(r, 1, 2);
        r->state = 1;
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleY = r->scaleZ = 4000;
        r->rotX = (int16_t)(GameRandom() % 4096);
        r->rotY = (int16_t)(GameRandom() % 4096);
        r->rotZ = (int16_t)(GameRandom() % 4096);
        r->busy = (int16_t)(GameRandom() % 100 - 50);
        r->work22 = 0;
        r->otBias = -60;
        r->work92 = 250;
        r->work20 = (int16_t)(GameRandom() % 100 - 50);
    }
    r->rotX = (int16_t)(r->rotX + r->busy);
    r->rotZ = (int16_t)(r->rotZ - r->busy);
    r->rotY = (int16_t)(r->rotY + r->work20);
    r->y += r->work92 * UNIT;
    r->work92 = r->work92 < 32 ? 30 : r->work92 - 2;
    r->work22++;
    ColourAll(r, 8);
    if (r->work22 >= 128) {
        EndRecord(r);
    }
}

// Settles 30 units above the target's floor, then whitens the screen over
// 16 calls and, hidden, clears it over 17, leaving it black and on.
// Height +92, steps +18.
void DescendingLight(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->sprite = SpriteSet(13);
        r->spriteFrame = 0;
        SetPalette(r, 0, 7);
        r->state = 1;
        r->work92 = 250;
        r->scaleX = r->scaleY = 0;
        SetColour(r, 0, 0, 0);
        r->otBias = -60;
    }
    if (r->state == 1) {
        r->scaleX = (int16_t)Approach(r->scaleX, 3000, 2);
        r->scaleY = (int16_t)Approach(r->scaleY, 3000, 2);
        r->y += r->work92 * UNIT;
        const bool settled = r->work92 < 32;
        r->work92 -= 2;
        if (settled) {
            r->work92 = 30;
            r->state = 2;
            r->busy = 0;
            return;
        }
        ColourAll(r, 8);
        if (r->red > 159) {
            SetColour(r, 160, 160, 160);
        }
        return;
    }
    r->y += r->work92 * UNIT;
    r->scaleX = (int16_t)(r->scaleX + 500);
    r->scaleY = (int16_t)(r->scaleY + 500);
    if (r->busy <= 15) {
        SetScreenTint(std::min(ScreenTintA.r + 15, 255), std::min(ScreenTintA.g + 15, 255),
                      std::min(ScreenTintA.b + 15, 255));
        r->busy++;
        return;
    }
    r->flags |= OBJ_HIDDEN;
    SetScreenTint(std::max(ScreenTintA.r - 15, 0), std::max(ScreenTintA.g - 15, 0), std::max(ScreenTintA.b - 15, 0));
    if (r->busy == 32) {
        EndRecord(r);
        SetScreenTint(0, 0, 0);
    }
    r->busy++;
}
