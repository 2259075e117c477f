// Bolts, waves and thrown rocks (see bolts_rocks.h).  r(n) is a draw AND
// (n - 1), r%n a draw modulo n, in the order written; sounds are placed at
// the record at volume 4608.
#include "objects/bolts_rocks.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "field/collision.h"
#include "field/sound_cues.h"
#include "drawing/positional_sound.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

// Runs spell effects as per-frame steps on pool records, with the record's state choosing what a
// call does. Some casters only prepare their own record, spawn from it and end within one call;
// the rolling flame, the fire runner and the charged rock burst live on for several frames. A
// spawned record starts from fields its spawner has just written, such as heading, velocity, scale
// and colour, so those writes must come before the spawn call. Opponents found by the hit tests
// are left in stoodOn for sparkles and auras to use. An effect that holds its owner must also let
// it go.
enum { UNIT = 4096, VOLUME = 4608, FALL = 0x6000 };
enum { TARGET_SPARKLE = 73, SPRITE_BOLT = 71, TRAIL_PUFF = 72, EMBER = 74, FLOATING_MOTE = 78, RISING_FLAME = 82 };
enum { FLAME_TONGUE = 102, EXPANDING_WAVE = 107, SPIRAL_COMET = 113, TARGET_AURA = 114, FLICKER_ROCK = 117 };
// Not all of these are kinds to spawn: ROCKS is the count ThrowRocks loops over, and COMET_BURST
// is the state at which SpiralComet ends.
enum { SPINNING_FADE = 123, FADING_DEBRIS = 131, ROCKS = 3, COMET_BURST = 80 };
enum : uint32_t { FULL_BRIGHT = 0xF0F0F0u };

// The second number is the near distance and the last the length, in the order FlickerRock fills
// its own shape: the bolt's starts at -50 and is 100 long.
const AttackShape BoltShape = {0, -50, 50, 100, 0, 100};
const AttackShape FlameShape = {0, -10, 60, 100, 0, 100};
const AttackShape RunnerShape = {0, -128, 128, 200, 0, 256};
const AttackShape CometShape = {0, -256, 256, 400, 0, 512};

// The mask is an even range only when n is a power of two: R(16) gives 0 to 15, while R(10) would
// keep just bits 0 and 3.
uint32_t R(uint32_t n) { return (uint32_t)GameRandom() & (n - 1); }
void Sound(ObjectRecord *r, int sample, int pitch) { PlaySoundAtRecord(r, sample, pitch, VOLUME); }
void SetScale(ObjectRecord *r, int32_t s) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)s; }

// Render bit 2 cleared and bit 1 set: a sprite projected at its origin.
void AtOrigin(ObjectRecord *r) { r->renderBits = (uint16_t)((r->renderBits & ~4) | 2); }

// A sparkle on the record (or, its target link set, on what it hit).
void SpawnTargetSparkle(ObjectRecord *r)
{
    SpawnPool3Object(r, &r->x, SpriteSet(5), TARGET_SPARKLE, r->spawnParam2, -1);
}

// v := v - (v >> 8) - g + (g >> 8): a fall under gravity g with a little drag.
int32_t Fall(int32_t v, int32_t g) { return v - (v >> 8) - g + (g >> 8); }

// The first opponent in the shape takes the hit (its target link set first
// for the sparkle that marks it); the opponent, or null.
ObjectRecord *HitInShape(ObjectRecord *r, const AttackShape &shape, int32_t pushAngle, int32_t push, int16_t timer,
                         int sample, int pitch, bool sparkle)
{
    ObjectRecord *t = HitTestObject(r, &shape);
    if (!t) {
        return nullptr;
    }
    // The link stays set after the return, while a miss returns earlier and leaves the old link
    // alone.
    r->stoodOn = t;
    if (sparkle) {
        SpawnTargetSparkle(r);
    }
    ApplySpellHit(r, t, pushAngle, push, timer, 0);
    // A negative sample makes the hit silent, which is what RollingFlameCaster asks for with -1.
    if (sample >= 0) {
        Sound(r, sample, pitch);
    }
    return t;
}

// Three rocks about the base heading from where the record stands, each
// leaving d units further along; the number spawned.
int ThrowRocks(ObjectRecord *r, int32_t base)
{
    int32_t prev = 0;
    int spawned = 0;
    for (int i = 0; i < ROCKS; i++) {
        // The draw is a multiple of 64 from 0 to 448. Taking off the previous offset tends to
        // swing the next rock to the other side: draws of 0 and 0 give -256, then 0 + 256 - 256 =
        // 0.
        int32_t c = (int32_t)(R(512) & 0x1C0) - prev - 256;
        r->rotY = (int16_t)(base + c);
        int32_t d = (int32_t)(R(256) | 0x100);
        // d runs from 256 to 511, and the scale carries it to the rock: 256 gives 4194, from which
        // FlickerRock's first frame gets a length of 262.
        r->scaleX = (int16_t)(d * 4096 / 250);
        r->scaleY = (int16_t)(R(4096) | 0x2000);
        r->scaleZ = (int16_t)(R(4096) + 10240);
        r->animationSet = (uint8_t)(8 + GameRandom() % 3);
        spawned += SpawnPool2Object(r, FLICKER_ROCK, r->spawnParam2, -1);
        // Moves the thrower itself, so the next rock starts where this one reaches. The quarter
        // turn comes off because callers pass a base already turned by 1024.
        MoveAlong(r, d, r->rotY - 1024);
        prev = c;
    }
    return spawned;
}

// The rock burst's glow: a flash of sprite set 15 that stays where it was
// spawned, growing by the approach in work22 toward work20.
void SpawnGlow(ObjectRecord *r)
{
    SpawnPool3Object(r, &r->x, SpriteSet(15), POOL3_FLASH, r->spawnParam2, -1);
}

// Owner's held bit.
void HoldOwner(ObjectRecord *r, bool held)
{
    ObjectRecord *o = Linked(r->owner);
    // The bit is a flag and not a count, so one release frees the owner however many records have
    // set it.
    o->flags = held ? o->flags | OBJ_HELD : o->flags & ~OBJ_HELD;
}

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

void SpriteBoltCaster(ObjectRecord *r)
{
    AtOrigin(r);
    MoveAlong(r, 40, r->rotY);
    r->y += HalfHeight(Linked(r->owner));
    r->scaleX = r->scaleY = 5120;
    SetColourWord(r, 0xFFFFFF);
    SpawnPool3Object(r, &r->x, SpriteSet(14), SPRITE_BOLT, r->spawnParam2, -1);
    Sound(r, 20, 1619);
    EndRecord(r);
}

// The caster is itself the flame: 20 frames at most, ended by a wall.
void RollingFlameCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        r->flags |= OBJ_HELD;
        AtOrigin(r);
        r->otBias = -20;
        r->vy = 0;
        Sound(r, 24, 1789);
    }
    r->gravity = FALL;
    MoveAlong(r, 20, r->rotY);
    r->y += r->vy;
    // Height is stepped before speed, so the first call does not fall: vy goes from 0 to -0x6000 +
    // 0x60 = -24480, and the next call drops just under 6 units unless a landing has zeroed it.
    r->vy = Fall(r->vy, FALL);
    SpawnPool2Object(r, FLAME_TONGUE, r->spawnParam2, -1);
    // The velocity fields are lent to the ember for the spawn and put back after it; without that
    // the flame's own fall would go on from the ember's upward speed.
    const int32_t v[3] = {r->vx, r->vy, r->vz};
    // R(1024) + 1536 is centred on 2048, half a turn, so embers fly back within 512 either side of
    // straight behind.
    int32_t a = (int32_t)R(1024) + r->rotY + 1536;
    r->vx = 20 * rsin(a);
    r->vy = (int32_t)(R(16) + 20) * UNIT;
    r->vz = 20 * rcos(a);
    SpawnPool3Object(r, &r->x, SpriteSet(16), EMBER, r->spawnParam2, -1);
    r->vx = v[0], r->vy = v[1], r->vz = v[2];
    // Onto a floor up to 10 units above; a higher step is a wall.
    const int32_t before = r->y;
    // The height was noted after the fall step, so the test below measures only what this call
    // changed: under 10 units lands the flame, 10 or more marks a wall.
    ResolveGroundCollision(r);
    const bool soft = (r->collision & 0x2000) && !(r->collision & 0x200);
    if (r->y >= r->floorHeight && !soft) {
        if (r->y - before < 10 * UNIT) {
            r->y = r->floorHeight;
        } else {
            r->collision |= 0x800;
        }
        r->vy = 0;
    }
    if (!(r->flags & OBJ_KNOCKED_OUT) && !(r->collision & 0x802)) {
        HitInShape(r, FlameShape, r->rotY, 16, 4, -1, 0, false);
        r->state++;
        // Keeps pace with state, but serves as the phase from which each new FlameTongue works out
        // its height.
        r->busy++;
        if (r->state < 20) {
            return;
        }
    }
    EndRecord(r);
}

// Five waves at heading - 512, - 256, 0, + 256 and + 512.
void WaveFanCaster(ObjectRecord *r)
{
    r->renderBits |= 6;
    r->rotY = (int16_t)(r->rotY - 512);
    SetScale(r, 0);
    SetColourWord(r, 0xC0E0E0E0u);
    r->otBias = -20;
    r->animationSet = 30;
    for (int i = 0; i < 5; i++) {
        r->vx = 22 * rsin(r->rotY);
        r->vz = 22 * rcos(r->rotY);
        // Scale, colour and animation set are written once above and serve all five waves; only
        // the heading and the velocity made from it change between spawns.
        SpawnPool2Object(r, EXPANDING_WAVE, r->spawnParam2, -1);
        r->rotY = (int16_t)(r->rotY + 256);
    }
    RequestAmbientColour(96, 96, 96, 2);
    Sound(r, 26, 1024);
    EndRecord(r);
}

// The caster is itself the runner, trailing flames on odd states: 40
// frames at most, ended by anything but a clear step.
void FireRunner(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        r->state = 1;
        r->flags |= OBJ_HELD;
        r->otBias = -64;
        SetScale(r, 0x3000);
        SetColourWord(r, 0xD0D0D0);
        r->animationSet = 4;
        Sound(r, 32, 1024);
        Sound(r, 32, 1109);
    }
    if (r->state & 1) {
        // The record itself is moved up to 127 units off to scatter the flames, then put back so
        // that the scatter does not bend the runner's path.
        const int32_t x = r->x, z = r->z;
        int32_t a = (int32_t)R(4096);
        MoveAlong(r, (int32_t)R(128), a);
        SpawnPool2Object(r, SPINNING_FADE, r->spawnParam2, -1);
        // RisingFlame passes this field to NextSpriteFrame, so it has to be set before the spawn.
        r->frame = 4;
        SpawnPool3Object(r, &r->x, SpriteSet(11), RISING_FLAME, r->spawnParam2, -1);
        r->x = x, r->z = z;
    }
    r->gravity = FALL;
    MoveAlong(r, 20, r->rotY);
    r->y += r->vy;
    r->vy = Fall(r->vy, FALL);
    ResolveGroundCollision(r);
    if (r->y < r->floorHeight) {
        r->y = r->floorHeight;
        r->collision = 0x800;
    }
    if (!Clear(r)) {
        // Setting the last state, instead of ending here, lets the hit test below run once more on
        // the frame that was stopped.
        r->state = 40;
    }
    HitInShape(r, RunnerShape, r->rotY - 1024, 16, 16, 19, 1619, false);
    RequestAmbientColour(192, 128, 96, 2);
    if (r->state >= 40 || (r->flags & OBJ_KNOCKED_OUT)) {
        RequestAmbientMode(0);
        EndRecord(r);
    } else {
        r->state++;
    }
}

// Throws in a single call. The quarter turn added to rotY is the one ThrowRocks takes off again
// when it moves. The count it returns is not needed, since this caster never holds the owner and
// each rock does so for itself.
void RockThrowCaster(ObjectRecord *r)
{
    SetColourWord(r, FULL_BRIGHT);
    r->y += HalfHeight(Linked(r->owner));
    Sound(r, 38, 1619);
    r->rotY = (int16_t)(r->rotY + 1024);
    ThrowRocks(r, r->rotY);
    EndRecord(r);
}

// Lives one call. Colour and scale are zeroed before the spawn because SpiralComet brightens and
// grows from whatever it is given, and its count of calls depends on starting from black.
void SpiralCometCaster(ObjectRecord *r)
{
    r->y += HalfHeight(Linked(r->owner));
    SetColourWord(r, 0);
    SetScale(r, 0);
    r->animationSet = 27;
    SpawnPool2Object(r, SPIRAL_COMET, r->spawnParam2, -1);
    Sound(r, 28, 1024);
    EndRecord(r);
}

// Charges 14 calls with a glow, then throws three rocks along each of three
// headings.  The rocks release the owner; when none of the nine could be
// spawned the caster releases it itself.
void RockBurstCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        const int32_t half = HalfHeight(Linked(r->owner));
        HoldOwner(r, true);
        // The half height is in 4096ths of a unit, as y is, but MoveAlong takes whole units, hence
        // the shift.
        MoveAlong(r, half >> 12, r->rotY);
        r->y += half;
        r->rotY = (int16_t)(r->rotY + 1024);
        r->rotZ = (int16_t)(r->rotZ + 1024);
        SetColourWord(r, FULL_BRIGHT);
        r->scaleX = 0x4000, r->scaleY = 0x2000, r->scaleZ = 8192;
        r->animationSet = (uint8_t)(8 + R(4));
        SpawnPool2Object(r, FADING_DEBRIS, r->spawnParam2, -1);
        // Only the debris is spawned with the quarter turn in rotZ. The one in rotY stays, because
        // ThrowRocks expects it in the headings passed to it later.
        r->rotZ = (int16_t)(r->rotZ - 1024);
        r->link = nullptr;
        r->vx = r->vy = r->vz = 0;
        r->busy = 31;
        r->work68 = r->work72 = r->work76 = 0;
        r->scaleX = r->scaleY = 0;
        r->work20 = 8192;
        r->work22 = 2;
        SetColourWord(r, 0x1F0F0F0u);
        r->frame = 1;
        SpawnGlow(r);
        QueueSoundCue(SpellCueList(4), &r->x);
    } else if (r->state > 13) {
        // This second glow starts at 8188 with a work20 of 0, so it closes down where the first
        // opened up toward 8192.
        r->scaleX = 8188, r->scaleY = 0;
        r->work20 = 0;
        r->work22 = 3;
        SetColourWord(r, FULL_BRIGHT);
        SpawnGlow(r);
        Sound(r, 38, 1619);
        // ThrowRocks moves the record and overwrites rotY, so place and heading are kept here and
        // each of the three fans starts from the same spot.
        const int32_t x = r->x, y = r->y, z = r->z, heading = r->rotY;
        int spawned = 0;
        for (int32_t b = heading - 512; b <= heading + 512; b += 512) {
            r->x = x, r->y = y, r->z = z;
            spawned += ThrowRocks(r, b);
        }
        if (spawned == 0) {
            HoldOwner(r, false);
        }
        EndRecord(r);
        return;
    }
    r->state++;
}

// --- Pool 2 ------------------------------------------------------------------------------------

void FlameTongue(ObjectRecord *r)
{
    if (r->state == 0) {
        SetColourWord(r, 0x808080);
        r->scaleX = r->scaleZ = 6144;
        r->animationSet = 30;
    } else {
        // Seven steps of 0x10 take 0x80 down to 0x10 by the eighth and last call, so no channel
        // borrows from its neighbour.
        SetColourWord(r, ColourWord(r) - 0x101010);
    }
    r->scaleX = (int16_t)(r->scaleX - 896);
    // busy stays fixed for a tongue's life, so tongues spawned on successive frames differ in
    // height. A full turn is 4096: busy 4 gives a sway of 4096 and a first scaleY of 4096 * 4096
    // >> 11 = 8192, while busy 8 gives 0.
    int32_t sway = rsin(r->busy * 256);
    r->scaleY = (int16_t)(((4096 - r->state * 512) * (sway < 0 ? -sway : sway)) >> 11);
    if (++r->state > 7) {
        EndRecord(r);
    }
}

// Bounces off a wall (heading and velocity turned round, the step undone)
// and fades on; 28 frames from 0xE0E0E0.
void ExpandingWave(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->flags |= OBJ_HELD;
    }
    // Everything the step may change is copied first, so that a bounce can put back place, face
    // slots and collision bits as one matching set.
    uint32_t slots[4];
    for (int i = 0; i < 4; i++) slots[i] = r->faceSlots[i];
    const uint32_t collision = r->collision;
    const int32_t x = r->x, z = r->z;
    r->x += r->vx;
    r->z += r->vz;
    // Loses about a 28th of its speed a call: 22 units, 90112, becomes 90112 - 352 - 2816 = 86944.
    // A bounce turns round this reduced speed.
    r->vx = r->vx - (r->vx >> 8) - (r->vx >> 5);
    r->vz = r->vz - (r->vz >> 8) - (r->vz >> 5);
    CollisionStep(r);
    if (r->collision & 0x802) {
        r->rotY = (int16_t)(r->rotY + 2048);
        for (int i = 0; i < 4; i++) r->faceSlots[i] = slots[i];
        r->collision = collision;
        r->x = x, r->z = z;
        r->vx = -r->vx, r->vz = -r->vz;
    }
    SetColourWord(r, ColourWord(r) - 0x080808);
    // Closes an eighth of the gap to 0x3000 a call, 0 to 1536 to 2880, and the hit shape widens
    // with it: at 1536 its two sizes are 42 and 54.
    const int32_t g = r->scaleX + ((0x3000 - r->scaleX) >> 3);
    r->scaleX = r->scaleY = (int16_t)g;
    r->scaleZ = (int16_t)(g >> 1);
    const AttackShape shape = {0, -40, (int16_t)((g >> 7) + 30), (int16_t)((g >> 6) + 30), 0, 80};
    HitInShape(r, shape, r->rotY, 32, 16, 26, 3748, false);
    // The mask is needed because WaveFanCaster's colour word also has bits set above the three
    // channels, so the whole word would not reach zero with them.
    if ((ColourWord(r) & 0xFFFFFF) == 0 || (r->flags & OBJ_KNOCKED_OUT)) {
        RequestAmbientMode(0);
        EndRecord(r);
    }
}

// Brightens in place 23 calls holding its owner, then drifts along its
// first heading while it turns, hitting what it meets; 79 frames at most.
void SpiralComet(ObjectRecord *r)
{
    if (r->state == 0) {
        // Keeps the first heading, as rotY is about to spin; the drift below steers by busy alone.
        r->busy = r->rotY;
        r->state = 1;
        r->flags |= OBJ_HELD;
        r->work92 = 0;
        r->link = r;
        HoldOwner(r, true);
    }
    const bool fading = ColourWord(r) < FULL_BRIGHT;
    if (fading) {
        // From black this gives 31, 59, 83 and so on, and meets 240 exactly on the 23rd call. The
        // owner is released on that equality, so another start or step could jump past it (239
        // would give 241) and leave the owner held.
        int32_t g = r->red + 31 - (r->red >> 3);
        SetColour(r, g, g, g);
        if (ColourWord(r) == FULL_BRIGHT) {
            HoldOwner(r, false);
            QueueSoundCue(SpellCueList(1), &r->x);
        }
        const int32_t step = (8192 - r->scaleX) >> 3;
        r->y += step;
        // Twice an eighth closes a quarter of the gap to 8192: 0, 2048, 3584.
        SetScale(r, r->scaleX + 2 * step);
    } else {
        r->rotY = (int16_t)(r->rotY + 96);
        // work92 is raised only after the move, so the first drifting call stays in place; the aim
        // of 40960 is 10 units a call.
        r->x += (r->work92 * rsin(r->busy)) >> 12;
        r->z += (r->work92 * rcos(r->busy)) >> 12;
        r->work92 = Approach(r->work92, 40960, 2);
        static SpriteDescriptor *const Motes[5] = {SpriteSet(9), SpriteSet(9) + 1, SpriteSet(9) + 2, SpriteSet(16),
                                                   SpriteSet(14)};
        SpawnPool3Object(r, &r->x, Motes[GameRandom() % 5], FLOATING_MOTE, r->spawnParam2, -1);
        ObjectRecord *t = HitTestObject(r, &CometShape);
        if (t) {
            ApplySpellHit(r, t, 0, 0, 30, 0);
            // Must come before the spawn: TargetAura reads this link on each call to stay on the
            // opponent.
            r->stoodOn = t;
            SpawnPool2Object(r, TARGET_AURA, r->spawnParam2, -1);
            Sound(r, 25, 1789);
        }
        // Only drifting calls count, from 1 up to COMET_BURST, which makes 79. A comet that runs
        // out this way ends without the sparks thrown below.
        r->state++;
    }
    CollisionStep(r);
    GroundClamp(r);
    if ((r->flags & OBJ_KNOCKED_OUT) || Blocked(r)) {
        r->gravity = FALL;
        for (int i = 0; i < 4; i++) {
            int32_t a = (int32_t)R(4096);
            r->vx = 16 * rsin(a);
            r->vy = (int32_t)(R(32) + 30) * UNIT;
            r->vz = 16 * rcos(a);
            SetColourWord(r, 0x1F0F0F0u);
            r->scaleX = 0x1800, r->scaleY = 0x0180;
            r->scaleZ = 31;
            r->frame = 1;
            SpawnPool3Object(r, &r->x, SpriteSet(9) + GameRandom() % 3, POOL3_SPARK, r->spawnParam2, -1);
        }
        r->state = COMET_BURST;
    }
    if (r->state < COMET_BURST) {
        RequestAmbientColour(64, 64, 128, 2);
        return;
    }
    // Ended before it was fully bright, it lets its owner go itself.
    if (fading && ColourWord(r) != FULL_BRIGHT) {
        HoldOwner(r, false);
    }
    RequestAmbientMode(0);
    EndRecord(r);
}

// Stands at the middle of the opponent it is linked to for 60 calls: one to set up, 39 growing and
// brightening, then 20 shrinking and dimming.
void TargetAura(ObjectRecord *r)
{
    const ObjectRecord *t = Linked(r->stoodOn);
    if (r->state == 0) {
        SetColourWord(r, 0);
        r->otBias = -20;
        SetScale(r, 0);
        r->rotY = (int16_t)GameRandom();
        r->busy = GetActorHeight(t);
    } else {
        int32_t g;
        if (r->state < 40) {
            g = r->red + ((255 - r->red) >> 2);
            r->scaleX = (int16_t)Approach(r->scaleX, r->busy * 4096 / 100, 2);
        } else {
            g = r->red - (r->red >> 2);
            r->scaleX = (int16_t)Shrink(r->scaleX, 2);
        }
        SetColour(r, g, g, g);
        r->scaleY = r->scaleZ = r->scaleX;
    }
    r->x = t->x, r->z = t->z;
    // 2048 is half a unit, so this is half the height; dropping the low bit keeps it to whole
    // units, as 75 gives 74 * 2048, or 37 units.
    r->y = t->y + (r->busy & ~1) * 2048;
    if (++r->state == 60) {
        EndRecord(r);
    }
}

// Holds its owner while it lives; the first rock to end lets it go.
void FlickerRock(ObjectRecord *r)
{
    // These serve from the second frame on. The first uses the rock's own scaleX instead: 4194
    // gives a length of 262 and a near distance of -131.
    int16_t length = 384, nearDistance = -64;
    if (r->state == 0) {
        HoldOwner(r, true);
        r->state = 1;
        r->renderBits = (uint16_t)((r->renderBits & ~1) | 4);
        r->flags |= OBJ_HELD;
        length = (int16_t)(r->scaleX / 16);
        nearDistance = (int16_t)-(r->scaleX / 32);
    }
    r->animationSet = (uint8_t)(8 + GameRandom() % 3);
    r->scaleY = (int16_t)(R(4096) | 0x2000);
    const int32_t a = (int32_t)R(4096) + 10240;
    r->scaleZ = (int16_t)a;
    const AttackShape shape = {-1024, nearDistance, (int16_t)(a >> 7), (int16_t)(r->scaleY >> 6), 0, length};
    HitInShape(r, shape, r->rotY, 16, 16, 20, 2048, true);
    if (FadeAndEnd(r, 16)) {
        HoldOwner(r, false);
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

// Flies 12 frames through whatever it hits, each opponent once.
void PiercingSpriteBolt(ObjectRecord *r)
{
    if (r->state == 0) {
        r->flags |= OBJ_HELD;
        // Linked to itself, the bolt gets the opening sparkle on its own place; HitInShape later
        // points the link at opponents.
        r->stoodOn = r;
        r->scaleX = r->scaleY = 4096;
        SetColourWord(r, 0xFFFFFF);
        SpawnTargetSparkle(r);
    }
    MoveAlong(r, 40, r->rotY);
    int32_t at[3];
    // Each axis is shifted by -32 to 31 units in a separate array, so the puffs scatter without
    // disturbing the bolt's own place.
    at[0] = r->x + ((int32_t)R(64) - 32) * UNIT;
    at[1] = r->y + ((int32_t)R(64) - 32) * UNIT;
    at[2] = r->z + ((int32_t)R(64) - 32) * UNIT;
    SpawnPool3Object(r, at, SpriteSet(1), TRAIL_PUFF, r->spawnParam2, -1);
    CollisionStep(r);
    if ((r->flags & OBJ_KNOCKED_OUT) || Blocked(r)) {
        EndRecord(r);
        return;
    }
    HitInShape(r, BoltShape, r->rotY - 1024, 16, 16, 20, 2048, true);
    if (++r->state == 12) {
        EndRecord(r);
    }
}

// Lives six calls, shrinking from 4096 to 2816 while each channel drops from 0xFF to 0x5F, so the
// subtraction never borrows across channels.
void BoltTrailPuff(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = r->scaleY = 4096;
        SetColourWord(r, 0xFFFFFF);
    } else {
        r->scaleX = (int16_t)(r->scaleX - 256);
        r->scaleY = (int16_t)(r->scaleY - 256);
        SetColourWord(r, ColourWord(r) - 0x202020);
    }
    NextSpriteFrame(r, 3);
    if (++r->state > 5) {
        EndRecord(r);
    }
}

// Sets no velocity of its own and flies on what its spawner wrote. Fifteen steps of 0x10 bring
// 0xF0 to black, and the 16th call ends it.
void Ember(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        SetColourWord(r, 0xF0F0F0);
        r->scaleX = r->scaleY = 8192;
    }
    ApplyObjectMotion(r);
    if (ColourWord(r) != 0) {
        SetColourWord(r, ColourWord(r) - 0x101010);
    } else {
        EndRecord(r);
    }
}

// Circles the place where it was spawned while the radius opens toward 300 units. Twenty steps of
// 8 take 0xA0 to black, so it ends in its 21st call.
void FloatingMote(ObjectRecord *r)
{
    if (r->state == 0) {
        SetColourWord(r, 0xA0A0A0);
        r->otBias = -20;
        r->scaleX = r->scaleY = (int16_t)(R(4096) + 6144);
        r->rotY = (int16_t)GameRandom();
        r->y += 50 * UNIT;
        r->work68 = r->x;
        r->work76 = r->z;
        r->vy = -(int32_t)(R(16) + 20) * UNIT;
        r->spriteFrame = 0;
        r->busy = 0;
    } else {
        SetColourWord(r, ColourWord(r) - 0x080808);
        r->busy = (int16_t)Approach(r->busy, 300, 3);
    }
    r->rotY = (int16_t)(r->rotY + 256);
    // The place is worked out afresh from the saved centre, not added to, so the circle cannot
    // wander; 256 a call is a sixteenth of a turn.
    r->x = r->work68 + r->busy * rsin(r->rotY);
    r->z = r->work76 + r->busy * rcos(r->rotY);
    r->y += r->vy;
    // The mote first sinks and then rises: starting at -20 units a call, it stands still in the
    // sixth and climbs after that.
    r->vy += 4 * UNIT;
    r->state++;
    if (ColourWord(r) == 0) {
        EndRecord(r);
    }
}

// Grows 8 states and shrinks 8, rising with its size (192 units at full).
void RisingFlame(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = r->scaleY = 0;
        r->work72 = r->y;
    }
    if (r->state > 15) {
        EndRecord(r);
        return;
    }
    r->scaleX = (int16_t)(r->state < 8 ? Approach(r->scaleX, 0x3000, 2) : Shrink(r->scaleX, 2));
    r->scaleY = r->scaleX;
    // Height is taken from the saved base and the current scale, so the flame sinks back as it
    // shrinks.
    r->y = r->work72 + r->scaleX * 64;
    NextSpriteFrame(r, r->frame);
    r->state++;
}
