// The support effects on allies (see ally_support.h).  Before a status
// routine the caster (or wave) copies its entry and table bytes into its
// owner, so that the routine reads the effect's record.  Sounds are placed
// at the record at volume 4608.
//
// Casters keep the ally in +120 (and, for sparks and pillars, +112).
// Pillar caster: +18 400, +20 each pillar's heading to reach, +68/+76 its
// offset; its finishing flag means the pillars have risen, 0x1000000 the
// flashes are out.  Growing orb caster: its finishing flag means the orb
// has grown.  Escape light: +120 the member it wraps, +18 its spin speed,
// +22 which of the member's two lights (0 or 1).
#include "objects/ally_support.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/field.h"
#include "field/grid_queries.h"
#include "field/sound_cues.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/attack_hits.h"
#include "party/hit_tests.h"
#include "party/status.h"
#include "scripts/event_scripts.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608, MARKER_FRAMES = 60 };
enum { ESCAPE_LIGHT = 99, RING_PIECE = 103, ANCHORED_SHELL = 108, CONVERGING_SPARK = 112, RISING_PILLAR = 118,
       PILLAR_FLASH = 119, FADING_COPY = 132, GROWING_ORB = 133, STATUS_WAVE_TYPE = 134, ALLY_GLOW = 76 };
enum { SPARK_FRAMES = 24, ESCAPE_LEAVES = 48, ESCAPE_ENDS = 64 };
enum : uint32_t { FLASHES_OUT = SPELL_SECOND_STAGE, NOT_DRAWN = 0x5000u };

void Sound(ObjectRecord *r, int sample, int pitch) { PlaySoundAtRecord(r, sample, pitch, VOLUME); }
ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }
ObjectRecord *Ally(const ObjectRecord *r) { return Linked(r->stoodOn); }

void HoldOwner(ObjectRecord *r, bool held)
{
    ObjectRecord *o = Owner(r);
    o->flags = held ? o->flags | OBJ_HELD : o->flags & ~OBJ_HELD;
}

void SetScale(ObjectRecord *r, int32_t scale) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale; }

// Status effect n in the owner's name with the effect's record: 0 when
// applied.
uint32_t ApplyAsOwner(ObjectRecord *r, ObjectRecord *target, int status)
{
    ObjectRecord *owner = Owner(r);
    owner->itemEntry = r->itemEntry;
    owner->itemTable = r->itemTable;
    return StatusEffectTable[status](owner, target, 0);
}

// The ally: a member of the owner's side in front of it, else the owner.
ObjectRecord *ChooseAlly(ObjectRecord *r, bool anchored)
{
    ObjectRecord *ally = HitTestForOwner(r, 0);
    r->stoodOn = ally;
    if (anchored) {
        r->link = ally;
    }
    return ally;
}

void SpawnAllyGlow(ObjectRecord *r) { SpawnPool3Object(r, &r->x, SpriteSet(13), ALLY_GLOW, r->spawnParam2, -1); }

// The markers' 60 frames are over: the status on the ally, the caster ends.
bool StatusAfterMarkers(ObjectRecord *r, int status)
{
    if (r->state < MARKER_FRAMES) {
        return false;
    }
    ApplyAsOwner(r, Ally(r), status);
    EndRecord(r);
    return true;
}

// Six rings: three tilted one way a third of a turn apart, three tilted the
// other way between them.
void SpawnRings(ObjectRecord *r)
{
    r->animationSet = 15;
    r->rotZ = 341;
    for (int ring = 0; ring < 2; ring++) {
        for (int i = 0; i < 3; i++) {
            SpawnPool2Object(r, RING_PIECE, r->spawnParam2, -1);
            r->rotY = (int16_t)(r->rotY + 1365);
        }
        r->rotZ = -341;
        r->rotY = (int16_t)(r->rotY - 1365 + 2047);
    }
}

void SpawnConvergingSparkOnAlly(ObjectRecord *r, const ObjectRecord *ally)
{
    r->rotY = (int16_t)(GameRandom() + 1024);
    r->rotZ = (int16_t)GameRandom();
    r->scaleX = 0x7FFF, r->scaleY = 0, r->scaleZ = 1024;
    SetColourWord(r, 0);
    r->busy = 500;
    r->work20 = 0;
    r->work68 = 0, r->work72 = HalfHeight(ally), r->work76 = 0;
    r->animationSet = 63;
    SpawnPool2Object(r, CONVERGING_SPARK, r->spawnParam2, -1);
}

// Two rings of three pillars round the ally, each rising from 400 units
// with its pitch easing from 2048 to 0; the 32-bit scale word (x low, y
// high) is the ally's height x 4096 / 60.
void RaisePillars(ObjectRecord *r, const ObjectRecord *ally)
{
    r->busy = 400;
    SetColourWord(r, 0);
    r->animationSet = 63;
    const int32_t h = GetActorHeight(ally);
    const int32_t word = h * 4096 / 60;
    r->scaleX = (int16_t)(word & 0xFFFF);
    r->scaleY = (int16_t)(word >> 16);
    r->scaleZ = (int16_t)(word / 10);
    const int32_t radius = (h >> 1) - (h >> 4);
    int32_t d = r->rotY;
    for (int ring = 0; ring < 2; ring++) {
        for (int i = 0; i < 3; i++) {
            r->rotZ = 2048;
            const int32_t e = d + 1365;
            r->work20 = (int16_t)e;
            r->rotY = (int16_t)(d + 3413);
            r->work68 = radius * rsin(e);
            r->work76 = radius * rcos(e);
            SpawnPool2Object(r, RISING_PILLAR, r->spawnParam2, -1);
            d = e;
        }
        d += 682;
    }
}

void SpawnPillarFlashes(ObjectRecord *r, const ObjectRecord *ally)
{
    r->flags |= FLASHES_OUT;
    r->animationSet = 62;
    const int32_t a = GetActorHeight(ally) * 4096 / 75;
    r->scaleX = (int16_t)a, r->scaleY = 0x6000, r->scaleZ = (int16_t)a;
    SetColourWord(r, 0xF0F0F0);
    r->rotZ = 0;
    SpawnPool2Object(r, PILLAR_FLASH, r->spawnParam2, -1);
    r->rotY = (int16_t)(r->rotY + 2048);
    SpawnPool2Object(r, PILLAR_FLASH, r->spawnParam2, -1);
    Sound(r, 13, 2048);
}

// The cone's own side within its shape (rebuilt from its size d):
// FindHitPartyMember for a party-side cone, else the grid.
ObjectRecord *FindInCone(ObjectRecord *r, int32_t d)
{
    const AttackShape shape = {-2048, (int16_t)-(70 * d >> 12), 0, 150, 341, (int16_t)(140 * d >> 12)};
    PositionRecord at = {r->x, r->y, r->z, r->rotY, 0};
    return (r->flags & OBJ_PARTY_SIDE) ? FindHitPartyMember(r, &at, &shape, HIT_IGNORE_GUARD)
                                       : FindHitTargetInGrid(r, &at, &shape, HIT_IGNORE_GUARD);
}

// The shell left where the orb grew and the wave that rises from it; a
// wave the pool has no room for lets the owner go at once.
void ReleaseWave(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY - 1024);
    r->link = nullptr;
    r->work68 = r->work72 = r->work76 = 0;
    r->vx = 0x1000, r->vy = 6144, r->vz = 4096;
    SetColourWord(r, 0x808080);
    SetScale(r, 0);
    r->rotZ = 1024;
    r->animationSet = 7;
    SpawnPool2Object(r, ANCHORED_SHELL, r->spawnParam2, -1);
    r->vx = 0, r->vy = 13981, r->vz = 0;
    r->scaleX = 4096, r->scaleY = 0, r->scaleZ = 4096;
    r->animationSet = 5;
    if (!SpawnPool2Object(r, STATUS_WAVE_TYPE, r->spawnParam2, -1)) {
        HoldOwner(r, false);
    }
}

// A spark thrown from the light; its scale and colour put back.
void EscapeSpark(ObjectRecord *r)
{
    const int16_t sx = r->scaleX, sy = r->scaleY, sz = r->scaleZ;
    const uint32_t colour = ColourWord(r);
    const int32_t pitch = (int32_t)(GameRandom() & 255) - 896;
    LongVector v;
    RotateByAngles(&v, GameRandom(), pitch, 64);
    r->vx = v.x, r->vy = v.y >> 3, r->vz = v.z;
    r->scaleX = r->scaleY = 0x1000;
    r->scaleZ = 3;
    SetColourWord(r, 0x808080);
    r->frame = 3;
    SpawnPool3Object(r, &r->x, SpriteSet(2), POOL3_SPARK, r->spawnParam2, -1);
    r->scaleX = sx, r->scaleY = sy, r->scaleZ = sz;
    SetColourWord(r, colour);
}

// The light's 49th call: a shell on the member and, from the member's first
// light only, the member's leave as an event script's map change marks it;
// field play is then left for the area selection.
void LeaveField(ObjectRecord *r, ObjectRecord *member)
{
    r->work68 = r->work72 = r->work76 = 0;
    r->vx = 4096, r->vy = 3072, r->vz = 4096;
    SetScale(r, 0);
    r->link = member;
    r->animationSet = 7;
    SpawnPool2Object(r, ANCHORED_SHELL, 0, 4);
    if (r->work22 != 0) {
        return;
    }
    if (StartMemberExit(member)) {
        PartyGone++;
    }
    ExitMember = ControlledMember;
    FieldExitCode = EXIT_GAME_OVER;   // 254: field play is left
    GameState = STATE_AREA_SELECT;
}

}  // namespace

// --- Rings, sparks and pillars round an ally -----------------------------------------------------

void AllyRingCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        ChooseAlly(r, false);
        SpawnRings(r);
        SpawnAllyGlow(r);
        Sound(r, 16, 1024);
    }
    if (StatusAfterMarkers(r, STATUS_RING_BLESSING)) {
        return;
    }
    r->state++;
}

// Shrinks from 0x1800 to half while brightening, from state 32 to nothing.
void RingPiece(ObjectRecord *r)
{
    const ObjectRecord *ally = Ally(r);
    if (r->state == 0) {
        r->scaleX = r->scaleY = 0x1800;
        r->scaleZ = 6144;
        SetColourWord(r, 0);
    } else if (r->state < 32) {
        if (r->scaleX > 3072) {
            r->scaleX -= 128, r->scaleY -= 128, r->scaleZ -= 128;
        }
        BrightenUpTo(r, 16, 240);
    } else {
        r->scaleX -= 128, r->scaleY -= 128, r->scaleZ -= 128;
    }
    r->x = ally->x, r->z = ally->z;
    r->y = ally->y + HalfHeight(Owner(r));
    r->rotY = (int16_t)(r->rotY - 192);
    if (r->state != 0 && r->scaleX == 0 && r->scaleY == 0) {
        EndRecord(r);
        return;
    }
    r->state++;
}

void AllySparkCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        r->otBias = -64;
        ChooseAlly(r, true);
        SpawnAllyGlow(r);
        Sound(r, 16, 980);
    }
    if (r->state < SPARK_FRAMES) {
        SpawnConvergingSparkOnAlly(r, Ally(r));
    }
    if (StatusAfterMarkers(r, STATUS_SPARK_BLESSING)) {
        return;
    }
    r->state++;
}

void AllyPillarCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        r->otBias = -20;
        RaisePillars(r, ChooseAlly(r, true));
        Sound(r, 44, 894);
    }
    if (IsFinishing(r) && !(r->flags & FLASHES_OUT)) {
        SpawnPillarFlashes(r, Ally(r));
    }
    if (StatusAfterMarkers(r, STATUS_PILLAR_BLESSING)) {
        return;
    }
    r->state++;
}

// Turns to its heading to reach and rises; once upright (46 calls) it tells
// the caster and fades.
void RisingPillar(ObjectRecord *r)
{
    const ObjectRecord *ally = Linked(r->link);
    r->rotY = (int16_t)Approach(r->rotY, r->work20, 3);
    r->rotZ = (int16_t)Shrink(r->rotZ, 3);
    r->busy = (int16_t)Shrink(r->busy, 3);
    r->x = ally->x + r->work68;
    r->y = ally->floorHeight + r->busy * UNIT;
    r->z = ally->z + r->work76;
    if (r->rotZ > 7) {
        BrightenUpTo(r, 16, 240);
        return;
    }
    SetFinishing(Linked(r->parent));
    FadeAndEnd(r, 16);
}

void PillarFlash(ObjectRecord *r)
{
    const ObjectRecord *ally = Linked(r->link);
    const int32_t d = r->scaleX * 15 >> 12;
    r->x = ally->x + d * rsin(r->rotY);
    r->z = ally->z + d * rcos(r->rotY);
    r->y = ally->floorHeight;
    FadeAndEnd(r, 16);
}

// --- The dispel cone and the growing orb ------------------------------------------------------------

// Sweeps a full turn every 32 frames round its owner and clears the status
// group of the ally it touches, or of the owner when none, every frame for
// as long as the upkeep lasts.
void DispelConeCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    ObjectRecord *owner = Owner(r);
    if (r->state == 0) {
        r->renderBits = (uint16_t)((r->renderBits & ~1) | 6);
        r->otBias = -64;
        r->animationSet = 12;
        QueueSoundCue(SpellCueList(3), &r->x);
    }
    r->rotY = (int16_t)(r->rotY + 128);
    const int32_t g = (rsin(r->state * 512) >> 6) + 191;
    SetColour(r, g, g, g);
    const int32_t d = (rcos(r->state * 128) >> 1) + 0x3000;
    r->scaleX = (int16_t)d, r->scaleY = (int16_t)(d >> 1), r->scaleZ = (int16_t)d;
    r->x = owner->x, r->z = owner->z;
    SpawnPool2Object(r, FADING_COPY, r->spawnParam2, -1);
    ObjectRecord *ally = FindInCone(r, d);
    r->stoodOn = ally ? ally : owner;
    ApplyAsOwner(r, r->stoodOn, STATUS_DISPEL);
    ChannelUpkeep(r, 4, 20, 120);
    r->state++;
}

// Holds its owner while the orb grows at the owner's front; the wave lets
// the owner go when it has faded.  An orb the pool had no room for lets
// the owner go at once.
void GrowingOrbCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        ReleaseWave(r);
        r->state++;
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        ObjectRecord *owner = Owner(r);
        HoldOwner(r, true);
        const int32_t a = GetActorHeight(owner) >> 1;
        MoveAlong(r, a, r->rotY);
        r->y += a * UNIT;
        r->work20 = 2;
        r->animationSet = 2;
        SetColourWord(r, 0);
        SetScale(r, 0);
        r->busy = 2048;
        if (!SpawnPool2Object(r, GROWING_ORB, r->spawnParam2, -1)) {
            HoldOwner(r, false);
            EndRecord(r);
            return;
        }
        Sound(r, 16, 2048);
    }
    r->state++;
}

void GrowingOrb(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY + 64);
    r->scaleX = (int16_t)Approach(r->scaleX, r->busy, r->work20);
    r->scaleY = r->scaleZ = r->scaleX;
    BrightenUpTo(r, 16, 240);
    if (r->scaleX >= r->busy - 16) {
        SetFinishing(Linked(r->parent));
        EndRecord(r);
    }
}

// Narrows to nothing while it rises; an opponent it touches takes the
// status, and one that did not take it stops where it stands.
void StatusWave(ObjectRecord *r)
{
    r->scaleX = (int16_t)Approach(r->scaleX, r->vx, 2);
    r->scaleY = (int16_t)Approach(r->scaleY, r->vy, 2);
    r->scaleZ = (int16_t)Approach(r->scaleZ, r->vz, 2);
    const AttackShape shape = {1024, -40, 60, 100, 0, (int16_t)((150 * r->scaleY >> 12) + 40)};
    ObjectRecord *t = HitTestObject(r, &shape);
    if (t) {
        if (ApplyAsOwner(r, t, STATUS_WAVE) != 0) {
            t->vx = t->vz = 0;
        }
        t->hitTimer = 8;
        t->flags |= OBJ_HIT;
    }
    if (FadeAndEnd(r, 16)) {
        HoldOwner(r, false);
    }
}

// --- The party escape ------------------------------------------------------------------------------

// Two lights, half a turn apart, round every living party member; an
// enemy's escape does nothing.
void PartyEscapeCaster(ObjectRecord *r)
{
    if (r->flags & OBJ_PARTY_SIDE) {
        r->scaleX = 0, r->scaleY = 0x6000, r->scaleZ = 0;
        SetColourWord(r, 0);
        r->animationSet = 62;
        for (int i = 0; i < PARTY_CAPACITY; i++) {
            ObjectRecord *member = &PartyRecords[i];
            if (!(member->flags & OBJ_ACTIVE) || TargetDropped(member)) {
                continue;
            }
            r->stoodOn = member;
            r->work22 = 0;
            SpawnPool2Object(r, ESCAPE_LIGHT, r->spawnParam2, -1);
            r->rotY = (int16_t)(r->rotY + 2048);
            r->work22 = 1;
            SpawnPool2Object(r, ESCAPE_LIGHT, r->spawnParam2, -1);
        }
    }
    EndRecord(r);
}

// 16 frames growing round the member, 16 still, 16 shrinking it to almost
// nothing; then the member leaves, rises 60 units a frame unseen with the
// light for 16 frames, and the owner is let go.
void EscapeLight(ObjectRecord *r)
{
    ObjectRecord *member = Ally(r);
    if (r->state == 0) {
        HoldOwner(r, true);
        r->renderBits |= 6;
        RequestAmbientColour(64, 64, 64, 2);
        r->gravity = 0x5000;
        QueueSoundCue(SpellCueList(7), &r->x);
    }
    r->rotY = (int16_t)(r->rotY + r->busy);
    r->busy = (int16_t)(r->busy + 8);
    const int32_t phase = r->state & 15;
    if (r->state < 16) {
        SetColourWord(r, ColourWord(r) + 0x080808);
        r->scaleX = r->scaleZ = (int16_t)(rsin(phase * 64) * GetActorHeight(member) / 75);
    } else if (r->state >= 32 && r->state < ESCAPE_LEAVES) {
        SetColourWord(r, ColourWord(r) + 0x070707);
        const int32_t b = 4096 - rsin(phase * 64);
        r->scaleX = r->scaleZ = (int16_t)(GetActorHeight(member) * b / 75);
        member->scaleX = member->scaleZ = (int16_t)b;
    } else if (r->state >= ESCAPE_LEAVES) {
        r->link = nullptr;
        EscapeSpark(r);
        if (r->state == ESCAPE_LEAVES) {
            LeaveField(r, member);
        }
        if (r->state < ESCAPE_ENDS) {
            r->y += 60 * UNIT;
            member->flags |= NOT_DRAWN;
        } else {
            HoldOwner(r, false);
            RequestAmbientMode(0);
            EndRecord(r);
            return;
        }
    }
    const int32_t d = r->scaleX * 15 >> 12;
    r->x = member->x + d * rsin(r->rotY);
    r->z = member->z + d * rcos(r->rotY);
    if (r->state < ESCAPE_LEAVES) {
        r->y = member->floorHeight;
    }
    r->state++;
}
