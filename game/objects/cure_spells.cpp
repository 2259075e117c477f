// The cure spells and their pieces (see cure_spells.h).  Words written
// into a spell before a spawn reach the child: +154 (a palette column, a
// height or an angle), +20, +68, +72, +92, and the offsets +80 to +88.
#include "objects/cure_spells.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <algorithm>

namespace {

// Positions carry 12 fractional bits, so one unit is 4096. rsin and rcos return 4096 for 1, which
// is why a plain product such as 90 * rsin(angle) is already a position offset of up to 90 units.
// A full turn is 4096 too.
enum { UNIT = 4096, CUE_VOLUME = 4608 };
enum {
    CURE_RING = 169, IMPLODING_SHARD = 140, SQUASHING_MODEL = 165, RISING_COLUMN = 144, TWISTING_PETAL = 145,
    FLASHING_CONE = 146, TUMBLING_SHARD = 147, LIGHT_PILLAR = 148, GROUND_FLASH = 149, GROWING_COLUMN = 150,
    SPINNING_COLUMN = 151,
};
// Pool 3 types are numbered apart from the pool 2 types above: 144 is RISING_COLUMN there and
// SPIRAL_DRIFT here, and 169 is CURE_RING there and SPARKLE here. A type must therefore go through
// the spawn helper of its own pool.
enum { ORBIT_RISE = 140, DESCENDING_ORBIT = 141, SQUASH_SPARK = 142, SHRINKING_GLOW = 143, SPIRAL_DRIFT = 144,
       SPARKLE = 169 };

// No sprite is handed over; the pool 3 pieces below choose their own sprite set in state 0.
void Spawn3(ObjectRecord *spell, int type, const int32_t *at) { SpawnPool3Object(spell, at, nullptr, type, 0, -1); }
void Spawn2(ObjectRecord *spell, int type) { SpawnPool2Object(spell, type, 0, -1); }
// The fades below end when a colour equals 0, yet steps such as 255 less 20 a call do not land on
// 0 exactly, so they count on the sum stopping at 0 instead of wrapping.
void ColourAll(ObjectRecord *r, int n) { AddObjectColour(r, (int16_t)n, (int16_t)n, (int16_t)n); }
void ScaleAll(ObjectRecord *r, int n) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)n; }

// The point distance units from origin along (azimuth, elevation).
void OnSphere(ObjectRecord *r, const int32_t origin[3], int32_t azimuth, int32_t elevation, int32_t distance)
{
    // The shift takes off the 12 bits that rcos brought in, so that flat is in whole units and the
    // next product with rsin or rcos is a position again. For distance 100 and elevation 512, 2896
    // * 100 >> 12 gives 70 units across; at elevation 1024 it gives 0, straight up.
    const int32_t flat = rcos(elevation) * distance >> 12;
    r->x = origin[0] + flat * rsin(azimuth);
    r->z = origin[2] + flat * rcos(azimuth);
    // One factor with 12 fractional bits is enough here, so the height needs no shift.
    r->y = origin[1] + rsin(elevation) * distance;
}

// --- The ring cures: one routine, the type's row ------------------------------------------------

enum RingShow { ORBIT_RISE_SPARKS, IMPLODING_SHARDS, DESCENDING_PAIRS };
// What sets one ring cure apart from the next while it runs; the parts they share are in
// RingCureSetUp and RingRows.
struct RingCure {
    uint8_t every10Sample;   // frames 2, 12, ... 82 (0: none)
    uint16_t every10Pitch;
    uint8_t show;
};
// Indexed by type less 37, in the same order as RingRows below, so a new type needs a row at the
// same place in both tables.
const RingCure RingCures[3] = {
    {33, 512, ORBIT_RISE_SPARKS},   // 37
    {39, 4096, IMPLODING_SHARDS},   // 38
    {0, 0, DESCENDING_PAIRS},       // 39
};

// The spawn comes last because the ring receives these words as they stand at that moment; one
// written after it would not reach the ring.
void RingCureSetUp(ObjectRecord *spell)
{
    spell->gravity = 6;
    spell->work20 = 4096;
    spell->work68 = 4096;
    spell->work72 = 70;
    spell->work92 = 300;
    Spawn2(spell, CURE_RING);
}

void RingCureFrame(ObjectRecord *spell, int frame)
{
    // Holds for types 37 to 39 alone, as the table has three rows.
    const RingCure &cure = RingCures[spell->type - 37];
    // The heading is taken from the target each frame. Orbiting sparks add their parent's heading
    // to their own angle, so the circle turns when the target does.
    spell->rotY = Linked(spell->stoodOn)->rotY;
    // The remainder 2 picks 2, 12 and so on up to 82, nine cues in all. A sample of 0 switches
    // them off, as in the row for 39.
    if (cure.every10Sample && frame >= 2 && frame <= 82 && frame % 10 == 2) {
        StartSound(cure.every10Sample, cure.every10Pitch, CUE_VOLUME, CUE_VOLUME);
    }
    // Odd frames from 1 to 59, which makes 30 sparks; the shards of the next branch come on every
    // frame below 60, twice as many.
    if (cure.show == ORBIT_RISE_SPARKS && frame < 60 && (frame & 1)) {
        Spawn3(spell, ORBIT_RISE, &spell->x);
    } else if (cure.show == IMPLODING_SHARDS && frame < 60) {
        // The shard finds its centre through its parent link, so no position is passed.
        Spawn2(spell, IMPLODING_SHARD);
    } else if (cure.show == DESCENDING_PAIRS && frame >= 21 && frame <= 39 && (frame & 1)) {
        // Ten odd frames, 21 to 39, give ten pairs. The words are written again here because the
        // set-up left the ring's values in them.
        spell->gravity = 6;
        spell->work20 = 30;
        spell->work68 = 90;
        spell->work92 = 120;
        for (int half = 0; half < 2; half++) {
            // Angles 0 and 2048 put the two sparks of a pair half a turn apart.
            spell->work72 = 2048 * half;
            Spawn3(spell, DESCENDING_ORBIT, &spell->x);
        }
    }
}

const SpellSound RingSounds[] = {{0, 48, 362, CUE_VOLUME}, {1, 16, 512, CUE_VOLUME}, {-1, 0, 0, 0}};
const SpellSound RingSounds39[] = {{0, 48, 362, CUE_VOLUME}, {1, 16, 512, CUE_VOLUME}, {21, 22, 256, 0},
                                   {23, 22, 298, 0},         {-1, 0, 0, 0}};
// The rows for 38 and 39 cure bits 02 and 01 in that order, so the bit does not follow the type
// number. The row for 39 also has its own sound list, with two entries at 21 and 23, where its
// descending pairs begin.
const SpellRow RingRows[3] = {
    {99, 0, WRAP_CURE_STATUS_BIT00, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, RingSounds, RingCureSetUp, RingCureFrame,
     nullptr},
    {99, 0, WRAP_CURE_STATUS_BIT02, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, RingSounds, RingCureSetUp, RingCureFrame,
     nullptr},
    {99, 0, WRAP_CURE_STATUS_BIT01, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, RingSounds39, RingCureSetUp, RingCureFrame,
     nullptr},
};

// --- The squash, column and shell-burst cures -----------------------------------------------------

void SquashSetUp(ObjectRecord *spell) { Spawn2(spell, SQUASHING_MODEL); }
const SpellRow SquashRow = {29, 0, WRAP_CURE_STATUS_BITS03_09, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, nullptr,
                            SquashSetUp, nullptr, nullptr};

// A column every third call (+20 counts), under a brightening blue
// ambient colour; two ground flashes in frame 0.
void ColumnSetUp(ObjectRecord *spell) { spell->work20 = 0; }
void ColumnFrame(ObjectRecord *spell, int frame)
{
    // The count is raised before the test, so the first column comes on the third call and the
    // count restarts from 0.
    if (++spell->work20 > 2) {
        spell->work20 = 0;
        Spawn2(spell, RISING_COLUMN);
    }
    // Red and green stay at 150 while blue climbs by 2 a frame: 150 at frame 0, 190 at frame 20.
    RequestAmbientColour(150, 150, 150 + 2 * frame, 2);
    if (frame == 0) {
        spell->rotX = spell->rotZ = 0;
        spell->rotY = 512;
        // The scale is changed between the two spawns, so that the flashes lie one inside the
        // other at 5500 and 5200.
        ScaleAll(spell, 5500);
        Spawn2(spell, GROUND_FLASH);
        ScaleAll(spell, 5200);
        Spawn2(spell, GROUND_FLASH);
    }
}
const SpellSound ColumnSounds[] = {{0, 40, 4096, 0}, {2, 28, 1024, 0}, {3, 40, 1619, 0}, {4, 35, 1024, 0},
                                   {-1, 0, 0, 0}};
const SpellRow ColumnRow = {29, 0, WRAP_CURE_STATUS_BIT08, 0, FOLLOW_NONE, 0, -1, {0, 0, 0}, ColumnSounds,
                            ColumnSetUp, ColumnFrame, nullptr};

void ShellBurstSetUp(ObjectRecord *spell) { Spawn3(spell, SHRINKING_GLOW, &spell->x); }
void ShellBurstFrame(ObjectRecord *spell, int frame)
{
    // Two bursts of eight petals, 16 in all.
    if (frame != 5 && frame != 10) {
        return;
    }
    // The heading is borrowed to give each petal its starting angle, an eighth of a turn (512)
    // from the last, and is put back so that the spell itself does not turn.
    const int16_t heading = spell->rotY;
    for (int i = 0; i < 8; i++) {
        spell->rotY = (int16_t)(512 * i);
        Spawn2(spell, TWISTING_PETAL);
    }
    spell->rotY = heading;
}
const SpellSound ShellBurstSounds[] = {{0, 33, 809, 0}, {1, 12, 2048, 0}, {2, 15, 1024, 0}, {3, 16, 809, 0},
                                       {-1, 0, 0, 0}};
const SpellRow ShellBurstRow = {29, 0, WRAP_CURE_STATUS_BIT04, 0, FOLLOW_NONE, 0, -1, {0, 0, 0}, ShellBurstSounds,
                                ShellBurstSetUp, ShellBurstFrame, nullptr};

// --- The spiral cure: it chooses its ally anew every frame ---------------------------------------

void SpiralSetUp(ObjectRecord *spell) { spell->work20 = 0; }
void SpiralFrame(ObjectRecord *spell, int frame)
{
    FollowAbove(spell, Linked(ChooseSpellTarget(spell, 0)), 0);
    // Tested before the count is raised at the end, and the reset is followed by that same raise.
    // From 0 the first pair comes at frame 3, then at 6, 9 and so on.
    if (spell->work20 >= 3) {
        spell->work20 = 0;
        for (int half = 0; half < 2; half++) {
            // The word carries the starting angle, 0 or 2048, which the spark copies to its own
            // angle; the pair forms two opposite arms.
            spell->gravity = (int16_t)(2048 * half);
            Spawn3(spell, SPIRAL_DRIFT, &spell->x);
        }
    }
    if (frame == 0 || frame == 4) {
        Spawn2(spell, FLASHING_CONE);
    }
    spell->work20++;
}
const SpellSound SpiralSounds[] = {{0, 47, 3238, 0}, {1, 47, 3408, 0}, {2, 49, 404, 0}, {3, 22, 202, 0},
                                   {-1, 0, 0, 0}};
const SpellRow SpiralRow = {27, 0, WRAP_CURE_STATUS_BIT05, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0}, SpiralSounds,
                            SpiralSetUp, SpiralFrame, nullptr};

// --- The cure-all: eight pillars, then flashes, shards and cones; its caster held ---------------

struct Pillar {
    int16_t x, z, heading;   // offsets in units
};
// One pillar on each side, 173 units from the centre. Headings of opposite pillars differ by 2048,
// half a turn, as with 512 and -1536.
const Pillar OuterPillars[4] = {{0, 173, 512}, {0, -173, -1536}, {173, 0, 1536}, {-173, 0, -512}};

void CureAllSetUp(ObjectRecord *spell)
{
    // The inner four share one spot 160 units above the target's floor and differ in heading by
    // quarter turns. The velocity words serve as offsets here: the pillar adds them afresh to the
    // target's place on each call, so they do not move it.
    spell->gravity = 6320;
    spell->vx = 0, spell->vy = 160 * UNIT, spell->vz = 0;
    spell->rotZ = 1500;
    for (int i = 0; i < 4; i++) {
        spell->rotY = (int16_t)(1024 * i);
        Spawn2(spell, LIGHT_PILLAR);
    }
    // The outer four are taller, start 10 units above the floor and have a pitch of 1024. Only
    // place and heading change inside the loop.
    spell->gravity = 6720;
    spell->vy = 10 * UNIT;
    spell->rotZ = 1024;
    for (const Pillar &p : OuterPillars) {
        spell->vx = p.x * UNIT, spell->vz = p.z * UNIT;
        spell->rotY = p.heading;
        Spawn2(spell, LIGHT_PILLAR);
    }
    spell->state = 2;
}

// Sets the pose that the next spawn takes over, so it has to be called before the spawn. It
// overwrites the scale and rotation the spell had, and nothing here restores them.
void Posed(ObjectRecord *spell, int x, int y, int z)
{
    spell->scaleX = (int16_t)x, spell->scaleY = (int16_t)y, spell->scaleZ = (int16_t)z;
    spell->rotX = spell->rotZ = 0;
    spell->rotY = 512;
}

// Nothing is added before frame 19; until then the pillars from the set-up grow alone. The two
// cones at 21 and 25 are alike and differ in time.
void CureAllFrame(ObjectRecord *spell, int frame)
{
    if (frame == 19) {
        Posed(spell, 4880, 4160, 4880);
        Spawn2(spell, GROUND_FLASH);
    } else if (frame == 20) {
        Spawn2(spell, TUMBLING_SHARD);
        Spawn2(spell, TUMBLING_SHARD);
    } else if (frame == 21 || frame == 25) {
        Posed(spell, 3000, 3000, 3000);
        Spawn2(spell, FLASHING_CONE);
    }
}
const SpellSound CureAllSounds[] = {{0, 10, 2048, 0},  {1, 15, 1024, 0},  {2, 16, 1959, 0}, {21, 47, 2898, 0},
                                    {22, 47, 3068, 0}, {23, 48, 809, 0}, {24, 45, 512, 0}, {-1, 0, 0, 0}};
const SpellRow CureAllRow = {59, 0, WRAP_CURE_ALL_STATUS, HOLD_OWNER, FOLLOW_TARGET, 0, -1, {0, 0, 0}, CureAllSounds,
                             CureAllSetUp, CureAllFrame, nullptr};

// --- The stack clear: two growing and three spinning columns, 50 sparkles ------------------------

void ClearStackSetUp(ObjectRecord *spell)
{
    // The size is passed in one word but read in two ways: as the width to reach by the growing
    // columns and as the height by the spinning ones. The two spinning columns of 5500 differ by
    // their random heading.
    const struct {
        int16_t size;
        uint8_t type;
    } columns[5] = {{4000, GROWING_COLUMN}, {2000, GROWING_COLUMN}, {5500, SPINNING_COLUMN},
                    {5500, SPINNING_COLUMN}, {6500, SPINNING_COLUMN}};
    for (const auto &c : columns) {
        spell->gravity = c.size;
        Spawn2(spell, c.type);
    }
}
void ClearStackFrame(ObjectRecord *spell, int frame)
{
    if (frame < 50) {
        // Both words are set again on each frame. Writing over the size left by the set-up does no
        // harm to the columns, which read the word in their own records.
        spell->work20 = 80;
        spell->gravity = 1;
        Spawn3(spell, SPARKLE, &spell->x);
    }
}
const SpellSound ClearStackSounds[] = {{0, 16, 894, 0}, {1, 13, 809, 0}, {2, 15, 404, 0}, {3, 17, 362, 0},
                                       {-1, 0, 0, 0}};
const SpellRow ClearStackRow = {69, 0, WRAP_CLEAR_STACK_COUNTER, 0, FOLLOW_TARGET, 0, -1, {0, 0, 0},
                                ClearStackSounds, ClearStackSetUp, ClearStackFrame, nullptr};

}  // namespace

// The same index as in RingCureFrame: the type must be 37, 38 or 39.
void RingCureSpell(ObjectRecord *record) { RunSpellRecord(record, RingRows[record->type - 37]); }
void SquashCureSpell(ObjectRecord *record) { RunSpellRecord(record, SquashRow); }
void ColumnCureSpell(ObjectRecord *record) { RunSpellRecord(record, ColumnRow); }
void ShellBurstCureSpell(ObjectRecord *record) { RunSpellRecord(record, ShellBurstRow); }
void SpiralCureSpell(ObjectRecord *record) { RunSpellRecord(record, SpiralRow); }
void CureAllSpell(ObjectRecord *record) { RunSpellRecord(record, CureAllRow); }
void ClearStackSpell(ObjectRecord *record) { RunSpellRecord(record, ClearStackRow); }

// --- Pool 3 ------------------------------------------------------------------------------------

// Circles the parent's place (its floor, its heading) at a random radius
// and height, growing for 20 calls and then shrinking away.  Rise +20,
// radius +92, angle +154, height +68.
void OrbitRiseSpark(ObjectRecord *r)
{
    const ObjectRecord *parent = Linked(r->parent);
    if (r->state == 0) {
        r->sprite = SpriteSet(19);
        r->spriteFrame = 0;
        SetPalette(r, 0, 6);
        r->state = 1;
        r->work20 = 0;
        // Radius 40 to 69 units, any angle, and a base height of 0 to 119 units above the floor.
        r->work92 = GameRandom() % 30 + 40;
        r->gravity = (int16_t)(GameRandom() % 4096);
        r->scaleX = r->scaleY = 0;
        r->work68 = GameRandom() % 120;
    }
    // The place is worked out anew from the parent on each call, so the spark follows both its
    // movement and its turning.
    const int32_t angle = r->gravity + parent->rotY;
    r->x = parent->x + r->work92 * rsin(angle);
    r->z = parent->z + r->work92 * rcos(angle);
    r->y = parent->floorHeight + (r->work68 + r->work20) * UNIT;
    // Growth of 150 a call reaches the limit of 2048 on the 14th call and holds there to the 20th.
    // Shrinking then takes 14 more calls, 2048 - 13 * 150 = 98 and then below 0, so the spark ends
    // on its 34th call.
    if (++r->work20 <= 20) {
        r->scaleX = (int16_t)std::min(r->scaleX + 150, 2048);
        r->scaleY = (int16_t)std::min(r->scaleY + 150, 2048);
        return;
    }
    r->scaleX = (int16_t)(r->scaleX - 150);
    r->scaleY = (int16_t)(r->scaleY - 150);
    if (r->scaleX < 0) {
        EndRecord(r);
    }
}

// Bursts from 120 units over the target and slows: distance +68, speed
// +92, azimuth +76, elevation +72, origin in +80 to +88.
void SquashSpark(ObjectRecord *r)
{
    EndIfDeadOrHidden(r);
    if (r->state == 0) {
        r->scaleX = r->scaleY = (int16_t)(GameRandom() % 1024 + 2048);
        r->sprite = SpriteSet(22);
        r->spriteFrame = 0;
        SetPalette(r, 0, 6);
        r->state = 1;
        // The starting point is kept in the velocity words because the position is rebuilt from it
        // on each call.
        r->vx = r->x, r->vy = r->y + 120 * UNIT, r->vz = r->z;
        r->work68 = 0;
        r->work92 = GameRandom() % 10 + 30;
        r->work76 = GameRandom() % 4096;
        // Elevation from -200 to 999, where 1024 is straight up: most sparks fly upward and a few
        // dip slightly.
        r->work72 = GameRandom() % 1200 - 200;
        r->work20 = 0;
        SetColour(r, 255, 255, 150);
    }
    r->scaleX = (int16_t)(r->scaleX + 100);
    r->scaleY = (int16_t)(r->scaleY + 100);
    const int32_t origin[3] = {r->vx, r->vy, r->vz};
    OnSphere(r, origin, r->work76, r->work72, r->work68);
    r->work68 += r->work92;
    r->work20++;
    // A quarter is lost each call, rounded down: 30, 23, 18, 14, 11. Once the speed is 3 the shift
    // gives 0, so the spark keeps creeping outward until its colour is gone.
    r->work92 -= r->work92 >> 2;
    r->spriteFrame = r->spriteFrame >= 2 ? 0 : r->spriteFrame + 1;
    ColourAll(r, -20);
    // Red and green start at 255 and last 13 calls; blue starts at 150 and is gone after 8.
    // Testing blue would cut the spark short.
    if (r->red == 0) {
        EndRecord(r);
    }
}

// A white glow 70 units over the target that shrinks by an eighth and
// fades by 10 a call (26 calls).
void ShrinkingGlow(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 70);
    if (r->state == 0) {
        r->sprite = SpriteSet(13);
        SetColour(r, 255, 255, 255);
        r->spriteFrame = 0;
        SetPalette(r, 0, 7);
        r->state = 1;
        // Close to the largest value an int16_t scale can hold, 32767, so there is little room to
        // start bigger.
        r->scaleX = r->scaleY = 30000;
        r->otBias = -60;
    }
    ColourAll(r, -10);
    r->scaleX = (int16_t)Shrink(r->scaleX, 3);
    r->scaleY = (int16_t)Shrink(r->scaleY, 3);
    if (r->red == 0) {
        EndRecord(r);
    }
}

// Drifts a quarter of the way from a widening spiral about its spawn point
// to the same spiral about the target.  Angle +18, radius +20, height +22,
// origin in +80 to +88.
void SpiralDriftSpark(ObjectRecord *r)
{
    const ObjectRecord *target = Linked(r->stoodOn);
    if (r->state == 0) {
        r->spriteFrame = 0;
        // Kept as the first centre of the spiral, since the position is overwritten on each call.
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->busy = r->gravity;
        r->work20 = 20;
        r->work22 = 20;
        r->sprite = SpriteSet(6);
        SetPalette(r, 0, 6);
        r->state = 1;
        r->scaleX = r->scaleY = 700;
    }
    // The height is half of +22 in whole units, as the division comes before the product: 25 gives
    // 12 units, not 12.5.
    const int32_t dx = r->work20 * rsin(r->busy), dz = r->work20 * rcos(r->busy), dy = r->work22 / 2 * UNIT;
    const int32_t p[3] = {r->vx + dx, r->vy + dy, r->vz + dz};
    const int32_t q[3] = {target->x + dx, target->y + dy, target->z + dz};
    // The share is a fixed quarter and does not build up. If the target moves 40 units, the spark
    // shifts by 10; if the spell started on a target that stands still, both spirals are the same.
    r->x = p[0] + ((q[0] - p[0]) >> 2);
    r->y = p[1] + ((q[1] - p[1]) >> 2);
    r->z = p[2] + ((q[2] - p[2]) >> 2);
    r->busy = (int16_t)(r->busy + 160);
    r->work20 += 5;
    r->work22 += 5;
    // From 20 in steps of 5, the first 12 calls grow the spark from 700 to 2500. The next 8 bring
    // it down to 980, and the 20th call ends it at 120, before the scale could go negative.
    const int grow = r->work22 <= 80 ? 150 : -190;
    r->scaleX = (int16_t)(r->scaleX + grow);
    r->scaleY = (int16_t)(r->scaleY + grow);
    if (r->work22 >= 120) {
        EndRecord(r);
    }
}

// --- Pool 2 ------------------------------------------------------------------------------------

// Flies in from a random point 100 to 299 units round the parent's chest
// (80 units up), brightening.  Azimuth +18, elevation +20, radius +154,
// speed +92.
void ImplodingShard(ObjectRecord *r)
{
    const ObjectRecord *parent = Linked(r->parent);
    const int32_t origin[3] = {parent->x, parent->y + 80 * UNIT, parent->z};
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 0;
        SetPalette(r, 1, 3);
        r->busy = (int16_t)(GameRandom() % 4096);
        // Elevation 0 to 1023, so shards come in level or from above, not from below.
        r->work20 = (int16_t)(GameRandom() % 1024);
        r->gravity = (int16_t)(GameRandom() % 200 + 100);
        r->work92 = GameRandom() % 30 + 20;
        r->scaleX = r->scaleZ = 200;
        r->scaleY = (int16_t)(GameRandom() % 1000 + 1000);
        SetColour(r, 0, 0, 0);
        r->colourFlags &= ~0x02;
    }
    ColourAll(r, 30);
    r->gravity = (int16_t)(r->gravity - r->work92);
    // The distance is held at 0 for the last placement, so that the shard stops at the chest and
    // does not come out on the far side. It takes between 3 calls (100 units at 49) and 15 (299 at
    // 20).
    if (r->gravity < 0) {
        r->gravity = 0;
        EndRecord(r);
    }
    OnSphere(r, origin, r->busy, r->work20, r->gravity);
    // Both angles come from the fixed azimuth and elevation, so the shard keeps one attitude for
    // its whole flight.
    r->rotY = (int16_t)(r->busy + 3072);
    r->rotZ = (int16_t)(1024 - r->work20);
}

// Opens over the target's head and comes down on it: the target squashed
// to half height with a red flash, then its own scale y again.  Saved
// scale y +20, steps +18.
void SquashingModel(ObjectRecord *r)
{
    ObjectRecord *t = Linked(r->stoodOn);
    // Rebuilt from the target on each call, so the 100 units ahead are not added up and the model
    // stays with a target that moves.
    r->x = t->x, r->y = t->y + 180 * UNIT, r->z = t->z;
    MoveAlong(r, 100, t->rotY);
    if (r->state == 0) {
        r->animationSet = 26;
        SetPalette(r, 0, 0);
        r->scaleX = 0, r->scaleY = 8000, r->scaleZ = 0;
        r->state = 1;
        // Two full turns, from which the heading closes on the target's plus a quarter turn; the
        // model spins down while it opens.
        r->rotY = 8192;
        r->rotZ = 0;
        // Must be read before the squash below changes it, as this is the value the target gets
        // back.
        r->work20 = t->scaleY;
        r->savedHeading = 0;
        StartSound(22, 405, 4864, 4864);
    }
    if (r->state == 1) {
        r->scaleX = (int16_t)(r->scaleX + 400);
        r->scaleZ = (int16_t)(r->scaleZ + 400);
        r->rotY = (int16_t)Approach(r->rotY, t->rotY + 1024, 2);
        // 400 a call reaches 8000 on the 20th call. The code then runs on into state 2 in that
        // same call, with the step count at 0.
        if (r->scaleX > 7999) {
            ScaleAll(r, 8000);
            r->state = 2;
            r->busy = 0;
        }
    }
    if (r->state != 2) {
        return;
    }
    r->rotZ = (int16_t)(r->rotZ + 400);
    r->rotY = (int16_t)Approach(r->rotY, t->rotY + 1024, 3);
    // The pitch passes 1900 on the fifth step, at 2000. From there the scale loses 1000 a step,
    // reaches 0 after eight and goes negative on the ninth, which ends the model on its 13th step.
    if (r->rotZ > 1900) {
        r->scaleX = (int16_t)(r->scaleX - 1000);
        r->scaleY = (int16_t)(r->scaleY - 1000);
        r->scaleZ = (int16_t)(r->scaleZ - 1000);
    }
    if (r->scaleX < 0) {
        ScaleAll(r, 0);
        EndRecord(r);
        // The saved height is put back outright, so the target does not depend on how far the
        // easing below has come.
        t->scaleY = r->work20;
    }
    // The blow lands on the fourth step. The tint belongs to the screen, not to this record, so it
    // has to be cleared again two steps later; the model lives long enough to reach that step.
    if (r->busy == 3) {
        for (int i = 0; i < 6; i++) {
            Spawn3(r, SQUASH_SPARK, &t->x);
        }
        SetScreenTint(255, 150, 150);
        t->scaleY = 2048;
    } else if (r->busy == 5) {
        SetScreenTint(0, 0, 0);
    }
    // Also runs on the step of the blow, so the target starts to regain its height at once.
    t->scaleY = (int16_t)Approach(t->scaleY, r->work20, 2);
    if (r->busy == 2) {
        StartSound(34, 2400, 2560, 2560);
    } else if (r->busy == 4) {
        StartSound(4, 1200, 4864, 4864);
    }
    r->busy++;
}

// Rises from the target in 20 calls, its width a half sine wave.  Rise
// +18, angle +20.
void RisingColumn(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 0);
    if (r->state == 0) {
        r->animationSet = 3;
        SetPalette(r, 0, 13);
        r->state = 1;
        r->scaleX = r->scaleZ = 400;
        r->scaleY = 4096;
        // Starts one step below 0, so that the first call, which adds 8, stands at rise 0.
        r->busy = -8;
        r->work20 = 0;
    }
    // Half the sine plus 400: from 400 at angle 0 to 2448 at a quarter turn, and back toward 400.
    r->scaleX = r->scaleZ = (int16_t)((rsin(r->work20) >> 1) + 400);
    r->busy = (int16_t)(r->busy + 8);
    r->work20 = (int16_t)(r->work20 + 96);
    // The follow call at the top sets the height afresh, so this adds the whole rise, not a step.
    // The last call, at angle 1920, stands 152 units up.
    r->y += r->busy * UNIT;
    if (r->work20 >= 1900) {
        EndRecord(r);
    }
}

// Opens from upright to flat over 52 calls while it turns; from pitch 149
// down it narrows, stretches and darkens.
void TwistingPetal(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 0);
    if (r->state == 0) {
        r->animationSet = 0;
        SetPalette(r, 1, 2);
        r->scaleX = r->scaleZ = 800;
        r->scaleY = 300;
        r->rotZ = 1024;
        r->state = 1;
        r->work20 = 0;
        SetColour(r, 0, 0, 0);
    }
    ColourAll(r, 20);
    r->rotY = (int16_t)((r->rotY + 100) & 4095);
    r->scaleY = (int16_t)(r->scaleY + 180);
    r->rotZ = (int16_t)(r->rotZ - 20);
    if (r->rotZ < 0) {
        r->rotZ = 0;
        EndRecord(r);
    }
    // First true on the 44th call, at pitch 144, and for the nine calls to the end. The colour
    // gains 20 above and loses 50 here, a net loss of 30 a call, and the width falls from 800 to
    // 620.
    if (r->rotZ <= 149) {
        r->scaleX = (int16_t)(r->scaleX - 20);
        r->scaleZ = (int16_t)(r->scaleZ - 20);
        r->scaleY = (int16_t)(r->scaleY + 50);
        ColourAll(r, -50);
    }
}

// Stands at its offset (+80 to +88) from the target's floor, grows to its
// height (+154) and fades from its 41st call.  Calls +22.
void LightPillar(ObjectRecord *r)
{
    const ObjectRecord *t = Linked(r->stoodOn);
    // The three velocity words hold the offset set by the spell. They are added to the target's
    // place on each call, so the pillar moves with the target.
    r->x = t->x + r->vx, r->y = t->floorHeight + r->vy, r->z = t->z + r->vz;
    if (r->state == 0) {
        r->animationSet = 0;
        SetPalette(r, 1, 3);
        r->state = 1;
        r->scaleX = r->scaleZ = 300;
        r->scaleY = 0;
        r->otBias = -60;
        r->work22 = 0;
    }
    r->scaleY = (int16_t)Approach(r->scaleY, r->gravity, 2);
    if (++r->work22 > 40) {
        // Blue falls slowest, so the pillar turns bluer as it fades, and its end is judged by blue
        // instead of red.
        AddObjectColour(r, -10, -10, -3);
        if (r->blue == 0) {
            EndRecord(r);
        }
    }
}

// The two columns of the stack clear on the target's floor: they grow (to
// +154 wide, or 10000 while turning) and brighten for 30 calls, then shrink
// and fade.  Calls +22 (from the spell's frame counter).
void ColumnWindDown(ObjectRecord *r, bool tall)
{
    r->scaleX = (int16_t)Shrink(r->scaleX, 3);
    r->scaleZ = (int16_t)Shrink(r->scaleZ, 3);
    // The growing columns keep their height and thin to a line; the turning ones shrink in all
    // three directions.
    if (tall) {
        r->scaleY = (int16_t)Shrink(r->scaleY, 3);
    }
    ColourAll(r, -5);
    if (r->red == 0) {
        EndRecord(r);
    }
}

void GrowingColumn(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->animationSet = 5;
        SetPalette(r, 0, 15);
        r->state = 1;
        r->scaleX = r->scaleZ = 0;
        r->scaleY = 30000;
        SetColour(r, 0, 0, 0);
        r->otBias = -60;
    }
    if (r->state == 1) {
        r->scaleX = (int16_t)Approach(r->scaleX, r->gravity, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, r->gravity, 2);
        ColourAll(r, 10);
        // At 10 a call the limit of 160 is reached on the 16th call and held, which leaves 32
        // calls of fading at 5 a call.
        if (r->red > 160) {
            SetColour(r, 160, 160, 160);
        }
        // The count is not reset in state 0 but comes in with the spawn, so a column spawned later
        // in the spell would start to wind down after fewer calls.
        if (r->work22 > 29) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        ColumnWindDown(r, false);
    }
    r->work22++;
}

void TurningColumn(ObjectRecord *r)
{
    FollowTargetFloor(r);
    if (r->state == 0) {
        r->scaleX = r->scaleZ = 0;
        r->animationSet = 38;
        SetPalette(r, 0, 1);
        r->state = 1;
        // The height is there from the first call; only the width grows.
        r->scaleY = r->gravity;
        SetColour(r, 0, 0, 0);
        r->otBias = -60;
        // A random heading keeps the three spinning columns from lying exactly over one another,
        // since they turn at the same rate.
        r->rotY = (int16_t)(GameRandom() % 4096);
    }
    if (r->state == 1) {
        r->rotY = (int16_t)(r->rotY + 150);
        r->scaleX = (int16_t)Approach(r->scaleX, 10000, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, 10000, 2);
        // There is no limit of 160 here, so this column gets brighter than the growing ones and
        // takes longer to fade.
        ColourAll(r, 10);
        if (r->work22 > 29) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        ColumnWindDown(r, true);
    }
    r->work22++;
}
