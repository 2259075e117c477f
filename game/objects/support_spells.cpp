// The support spells (see support_spells.h).  A counter is the record's
// state: 0 in its first call, one more after each.  h is the body height
// of a record (GetActorHeight) in world units.  Ranges are drawn as
// GameRandom() % span + low, in the order written.
#include "objects/support_spells.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"
#include "field/field.h"
#include "field/sound_cues.h"
#include "objects/labels.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"
#include "party/status.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608 };
enum { ALLY_GLOW = 76, RISING_STREAK = 86, ORB_GLOW = 77, SPARK = 191 };
enum { SPIN_RING = 129, WARD_SHARD = 125, WARD_RING = 130, AURA_RING = 128, ORB_SHELL = 106, GUARD_BUBBLE = 189,
       SPIRAL_ARM = 110 };
// Status routines by their number in the status effect table.
enum { RAISE_STAT0 = 3, STATUS_BIT14 = 19, STATUS_BIT20 = 25, STATUS_BIT21 = 26, STATUS_BIT22 = 28 };
enum { STREAK_CALLS = 24, STREAK_END = 60, RING_CALLS = 32, WORD_AURA = 28, AURA_TIMER = 178 };
enum { GUARD_ANIMATION = 5 };
enum : uint32_t { RENDER_MODEL = RENDER_CULL | RENDER_ORIGIN, GUARD_GONE = 0x50000000u };

int32_t Height(const ObjectRecord *record) { return GetActorHeight(record); }

void PlaceAt(ObjectRecord *r, const ObjectRecord *at) { r->x = at->x, r->y = at->y, r->z = at->z; }
void SetGrey(ObjectRecord *r, int grey) { SetColour(r, grey, grey, grey); }
void SetScale(ObjectRecord *r, int32_t scale) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale; }

// The record the effect works on: an ally touching the caster's standard
// shape, else the caster; stored as target and followed record.
ObjectRecord *ChooseRecord(ObjectRecord *r)
{
    ObjectRecord *t = Linked(HitTestForOwner(r, 0));
    r->stoodOn = r->link = t;
    return t;
}

// The status routine n as (owner, target, 0), with the spell's item/spell
// word in the owner so that it uses the spell's power.
uint32_t ApplyInOwnersName(ObjectRecord *r, int n, ObjectRecord *target)
{
    ObjectRecord *owner = Linked(r->owner);
    if (r->owner) {
        owner->itemEntry = r->itemEntry;
        owner->itemTable = r->itemTable;
    }
    return StatusEffectTable[n](owner, target, 0);
}

// The two rings on a record of height h, scale s = h x 4096 / divisor: ring
// 0 (s, 1.5 s, s) and ring 1 (1.5 s, 0.75 s, 1.5 s).
void SpawnRingPair(ObjectRecord *r, int type, int32_t h, int32_t divisor)
{
    int32_t s = h * 4096 / divisor;
    r->scaleX = (int16_t)s, r->scaleY = (int16_t)(s * 3 / 2), r->scaleZ = (int16_t)s;
    r->work22 = 0;
    SpawnPool2Object(r, type, r->spawnParam2, -1);
    r->scaleX = (int16_t)(s * 3 / 2), r->scaleY = (int16_t)((s * 3 / 4) & ~1), r->scaleZ = (int16_t)(s * 3 / 2);
    r->work22 = 1;
    SpawnPool2Object(r, type, r->spawnParam2, -1);
}

// A streak at a random angle and distance below the radius (+18) about the
// record, at height y.
void SpawnStreak(ObjectRecord *r, int32_t y)
{
    int32_t angle = RandomBelow(4096);
    int32_t d = RandomBelow(r->busy);
    r->work68 = d * rsin(angle);
    r->work76 = d * rcos(angle);
    r->y = y;
    SpawnPool3Object(r, &r->x, SpriteSet(1), RISING_STREAK, r->spawnParam2, -1);
}

// The streak spells' set-up: radius h/2 in +18, scale shift 3, colour 240.
void SetUpStreaks(ObjectRecord *r, int32_t h)
{
    r->renderBits |= RENDER_MODEL;
    r->otBias = -64;
    r->busy = (int16_t)(h / 2);
    r->work20 = 3;
    SetGrey(r, 240);
}

// The raise's sound and status by member (types 163 to 166), and the cue
// list every raise queues.
struct Raise {
    uint8_t sample;
    uint16_t pitch;
};
const Raise Raises[4] = {{32, 1024}, {4, 400}, {9, 256}, {24, 900}};
const SoundCue RaiseCues[] = {
    {44, 24, 1, 0, 809, VOLUME},  {16, 16, 1, 0, 3238, VOLUME}, {12, 3, 1, 0, 1024, VOLUME},
    {28, 0, 3, 0, 2048, 3840},    {28, 0, 0, 0, 1364, 3840},    {28, 0, 0, 0, 1024, 3840},
};
const SoundCue SpinCues[] = {
    {12, 2, 1, 0, 512, VOLUME}, {12, 2, 1, 0, 724, VOLUME}, {12, 2, 1, 0, 894, VOLUME}, {12, 0, 1, 0, 1364, VOLUME},
};

// Ring 1 applies the status at counter 32; both end then.
void RingStep(ObjectRecord *r, int status, const SoundCue *cues)
{
    const ObjectRecord *t = Linked(r->link);
    r->x = t->x, r->y = t->floorHeight, r->z = t->z;
    r->rotY = (int16_t)(r->rotY + r->state * 8);
    SetGrey(r, rsin(r->state * 64) * 255 / 4096);
    if (r->state == RING_CALLS) {
        if (r->work22 == 1) {
            ApplyInOwnersName(r, status, Linked(r->stoodOn));
        }
        if (cues) {
            QueueSoundCue(cues, &r->x);
        }
        EndRecord(r);
        return;
    }
    r->state++;
}

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

void StatRaiseSpell(ObjectRecord *r)
{
    const int member = (r->type - 163) & 3;
    ObjectRecord *t = r->state == 0 ? ChooseRecord(r) : Linked(r->link);
    if (r->state == 0) {
        SpawnPool3Object(r, &r->x, SpriteSet(13), ALLY_GLOW, r->spawnParam2, -1);
        int32_t h = Height(t);
        SetUpStreaks(r, h);
        r->scaleX = (int16_t)(h * 4096 / 150);
        PlaySoundAtRecord(r, Raises[member].sample, Raises[member].pitch, VOLUME);
        QueueSoundCue(RaiseCues, &r->x);
    }
    if (r->state < STREAK_CALLS) {
        SpawnStreak(r, t->floorHeight);
    }
    if (r->state == STREAK_END) {
        ApplyInOwnersName(r, RAISE_STAT0 + member, Linked(r->stoodOn));
        EndRecord(r);
        return;
    }
    r->state++;
}

void StreakPillar(ObjectRecord *r)
{
    if (r->state == 0) {
        ObjectRecord *p = Linked(r->parent);
        r->stoodOn = r->link = p;
        int32_t h = Height(p);
        SetUpStreaks(r, h);
        // The 32-bit scale word: x and y together.
        uint32_t scale = (uint32_t)(h * 4096 / 150);
        r->scaleX = (int16_t)scale, r->scaleY = (int16_t)(scale >> 16);
    }
    if (r->state < STREAK_CALLS) {
        SpawnStreak(r, r->y);
    }
    if (r->state == STREAK_END) {
        EndRecord(r);
        return;
    }
    r->state++;
}

void HasteSpell(ObjectRecord *r)
{
    ObjectRecord *t = ChooseRecord(r);
    SetGrey(r, 240);
    r->animationSet = 38;
    SpawnRingPair(r, SPIN_RING, Height(t), 150);
    PlaySoundAtRecord(r, 13, 724, VOLUME);
    EndRecord(r);
}

// Every eligible record of the owner's side within reach, and last the
// owner, gets a pair of rings.  Each record's owner word points at the
// spell while the search runs (so the next search skips it) and is given
// back afterwards: left set, it would hide the record from every later
// single-target search until the map load.
void PartyHasteSpell(ObjectRecord *r)
{
    enum { MOST = PARTY_CAPACITY + ENEMY_CAPACITY + 1 };
    ObjectRecord *owner = r->owner;
    if (!owner) {
        EndRecord(r);
        return;
    }
    ObjectRecord *marked[MOST];
    ObjectRecord *words[MOST];
    int n = 0;
    ObjectRecord *t;
    do {
        t = NearestOpponent(owner, 0xFFFFFFFFu, 0);
        if (!t || n == MOST - 1) t = owner;
        r->stoodOn = r->link = t;
        marked[n] = t, words[n] = t->owner, n++;
        MarkTarget(r, t);
        r->animationSet = 38;
        SpawnRingPair(r, SPIN_RING, Height(t), 150);
        PlaySoundAtRecord(r, 13, 724, VOLUME);
    } while (t != owner);
    while (n > 0) {
        n--;
        marked[n]->owner = words[n];
    }
    EndRecord(r);
}

void WardSpell(ObjectRecord *r)
{
    ObjectRecord *t = r->state == 0 ? ChooseRecord(r) : Linked(r->link);
    int32_t h = Height(t);
    if (r->state == 0) {
        r->renderBits |= RENDER_MODEL;
        r->otBias = -64;
        SetGrey(r, 240);
        r->animationSet = 38;
        SpawnRingPair(r, WARD_RING, h, 100);
        r->busy = (int16_t)(h / 2);
        int32_t scale = h * 4096 / 75;
        r->scaleZ = (int16_t)scale;
        uint32_t word = (uint32_t)(4 * scale);
        r->scaleX = (int16_t)word, r->scaleY = (int16_t)(word >> 16);
        r->work20 = 3;
        PlaySoundAtRecord(r, 17, 8945, VOLUME);
        PlaySoundAtRecord(r, 32, 1024, VOLUME);
    }
    if (r->state <= 23) {
        r->rotY = (int16_t)RandomBelow(4096);
        r->rotZ = (int16_t)RandomBelow(4096);
        int32_t half = h / 2;
        r->work68 = (RandomBelow(half * 2 + 1) - half) * UNIT;
        r->work76 = (RandomBelow(half * 2 + 1) - half) * UNIT;
        r->work72 = RandomBelow(h + 1) * UNIT;
        r->y = t->floorHeight;
        r->animationSet = 6;
        SpawnPool2Object(r, WARD_SHARD, r->spawnParam2, -1);
    }
    if (r->state >= 8 && (r->state & 1)) {
        PlaySoundAtRecord(r, 31, 4096, VOLUME);
    }
    if (++r->state == STREAK_CALLS) {
        EndRecord(r);
    }
}

// The aura's time: the owner's timer of status bit 0x100000, counted down
// once every 20 field frames from counter 16.  Base scale of a ring in
// +92.
void AuraSpell(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    ObjectRecord *owner = Linked(r->owner);
    if (r->state == 0) {
        if (ApplyInOwnersName(r, STATUS_BIT20, owner) != 0) {
            EndRecord(r);
            return;
        }
        SpawnPool3Object(owner, &owner->x, WordLabelSprite(WORD_AURA), POOL3_WORD_LABEL, 0, 0);
        r->work20 = (int16_t)*(const uint16_t *)((const uint8_t *)GetCombatRecord(owner) + AURA_TIMER);
    }
    if (r->state == 0 || r->state == 4) {
        const int32_t h = Height(owner);
        const struct {
            int32_t lift, scale;
        } rings[2] = {{h - 20, 4096}, {20, 3072}};
        for (const auto &ring : rings) {
            r->work68 = 0, r->work72 = ring.lift * UNIT, r->work76 = 0;
            r->work92 = ring.scale;
            SetGrey(r, 0);
            r->animationSet = 7;
            r->otBias = -20;
            SpawnPool2Object(r, AURA_RING, r->spawnParam2, -1);
            r->rotZ = (int16_t)(r->rotZ + 2048);
        }
    }
    if (r->state >= 16 && FieldFrameCounter % 20 == 0 && r->work20-- == 1) {
        SetFinishing(r);
    }
    if (IsOwnerDisabled(r)) {
        SetFinishing(r);
    }
    PlaceAt(r, owner);
    r->state++;
}

void SparkFountainSpell(ObjectRecord *r)
{
    if (r->state == 0) {
        ObjectRecord *t = ChooseRecord(r);
        SetGrey(r, 240);
        r->scaleX = r->scaleY = 4096;
        r->scaleZ = 31;           // the sparks' scale-decay shift
        r->gravity = 0x4000;
        r->frame = 1;
        r->busy = (int16_t)Height(t);
    }
    const ObjectRecord *t = Linked(r->link);
    int32_t a = RandomBelow(4096);
    r->vx = 16 * rsin(a);
    r->vy = 30 * UNIT;
    r->vz = 16 * rcos(a);
    SpawnPool3Object(r, &t->x, SpriteSet(38), SPARK, r->spawnParam2, -1);
    if (r->state == 20) {
        ApplyInOwnersName(r, STATUS_BIT22, Linked(r->stoodOn));
        EndRecord(r);
        return;
    }
    r->state++;
}

// Three arms a third of a turn apart, closing in from 200 units on the
// parent's middle; finishes when the radius reaches 0.
void ConvergingSpiral(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    const ObjectRecord *p = Linked(r->parent);
    if (r->state == 0) {
        r->renderBits |= RENDER_MODEL;
        r->otBias = -20;
        for (int i = 0; i < 3; i++) {
            SpawnPool1Object(r, SPIRAL_ARM, r->spawnParam2, -1);
            r->rotY = (int16_t)(r->rotY + 1365);
        }
        r->busy = 200;
        r->work20 = (int16_t)(Height(p) / 2);
        PlaySoundAtRecord(r, 35, 4096, VOLUME);
        r->state = 1;
    }
    FollowAbove(r, p, r->work20);
    r->busy = (int16_t)(r->busy - 10);
    if (r->busy <= 0) {
        SetFinishing(r);
    }
}

void SpiralArm(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        SpawnPool3Object(r, &r->x, SpriteSet(13), ORB_GLOW, r->spawnParam2, -1);
        r->busy = 4096;
        SpawnPool2Object(r, ORB_SHELL, r->spawnParam2, -1);
        SpawnPool2Object(r, ORB_SHELL, r->spawnParam2, -1);
        r->busy = 200;
        PlaySoundAtRecord(r, 47, 1364, VOLUME);
        r->state = 1;
    }
    const ObjectRecord *p = Linked(r->parent);
    r->x = p->x + r->busy * rsin(r->rotY);
    r->y = p->y;
    r->z = p->z + r->busy * rcos(r->rotY);
    r->rotY = (int16_t)(r->rotY + 128);
    r->busy = (int16_t)(r->busy - 10);
    CopyParentFlags(r, SPELL_FINISHING);
}

// --- Pool 2 ------------------------------------------------------------------------------------

void SpinRing(ObjectRecord *r) { RingStep(r, STATUS_BIT14, SpinCues); }
void WardRing(ObjectRecord *r) { RingStep(r, STATUS_BIT21, nullptr); }

void WardShard(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY + 128);
    r->scaleX = (int16_t)Shrink(r->scaleX, 2);
    r->scaleZ = (int16_t)Shrink(r->scaleZ, 2);
    const ObjectRecord *t = Linked(r->link);
    r->x = t->x + r->work68, r->y = t->y + r->work72, r->z = t->z + r->work76;
    FadeAndEnd(r, 16);
}

// Brightens while the aura lasts and fades out once it finishes; pulses
// about its base scale (+92) at the owner plus its offset.
void AuraRing(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        if (FadeAndEnd(r, 16)) {
            return;
        }
    } else {
        CopyParentFlags(r, SPELL_FINISHING);
        BrightenUpTo(r, 16, 240);
    }
    SetScale(r, r->work92 + (rcos(r->state * 256) >> 3));
    const ObjectRecord *owner = Linked(r->owner);
    r->x = owner->x + r->work68, r->y = owner->y + r->work72, r->z = owner->z + r->work76;
    if (r->state % 16 == 0) {
        PlaySoundAtRecord(r, 23, 200, VOLUME);
    }
    r->state++;
}

// Spawned by a guarding or casting record: turns half a turn, spawns a
// copy, turns again, spawns a second and ends in its next call.  Each copy
// takes the record (its grandparent) as its parent, grows to its body at
// half its height while it guards, and shrinks away once it stops.
void GuardBubble(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= RENDER_MODEL;
        r->state = 1;
        SetGrey(r, 255);
        SetScale(r, 0);
        r->rotZ = 0;
        if (PoolOf(Linked(r->parent)) == 0) {
            r->rotY = (int16_t)(r->rotY + 2048);
            SpawnPool2Object(r, GUARD_BUBBLE, 0, 0);
            r->rotY = (int16_t)(r->rotY + 2048);
            SpawnPool2Object(r, GUARD_BUBBLE, 0, 0);
            SetFinishing(r);
            return;
        }
        r->parent = Linked(r->parent)->parent;
        r->animationSet = 61;
        SetPalette(r, 0, 15);
        r->busy = (int16_t)Height(Linked(r->parent));
    }
    if (IsFinishing(r)) {
        SetScale(r, Shrink(r->scaleX, 1));
        if (r->scaleX < 256) {
            EndRecord(r);
        }
        return;
    }
    const ObjectRecord *g = Linked(r->parent);
    const int32_t h = r->busy;
    SetScale(r, r->scaleX + ((h * 4096 / 150 - r->scaleX) >> 2));
    FollowAbove(r, g, h / 2);
    if ((g->flags & GUARD_GONE) || ((g->flags & OBJ_PARTY_SIDE) && g->animation != GUARD_ANIMATION) ||
        (g->flags & (OBJ_HITTABLE | OBJ_GUARD)) == OBJ_HITTABLE) {
        SetFinishing(r);
    }
    r->rotY = (int16_t)(r->rotY + 64);
    r->rotZ = (int16_t)(r->rotZ + 128);
}

// --- Pool 3 ------------------------------------------------------------------------------------

// Stretches up (scale shift +20) above its followed record plus its
// offset, rising 20 units a call; 15 calls from colour 240.
void RisingStreak(ObjectRecord *r)
{
    r->scaleY = (int16_t)(r->scaleY + ((32767 - r->scaleY) >> r->work20));
    const ObjectRecord *t = Linked(r->link);
    r->x = t->x + r->work68;
    r->z = t->z + r->work76;
    r->y += 20 * UNIT;
    FadeAndEnd(r, 16);
}
