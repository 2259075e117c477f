// Special attacks of the last map sets: the quake strike, flicker spray,
// bomb and lobbed fireball of map set 23, the sprays that map sets 10, 23
// and 27 share, and map set 27's quake circle, fan of waves, volley,
// meteor strike, twin waves and beam.
#include "console/geometry.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "base/rotation.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"
#include "party/combat.h"
#include "party/status.h"

// Runs enemies' special attacks as short-lived controller records, together with the shots, waves
// and blasts they send. A controller fills its own record with the look, speed and counters of the
// next piece and spawns it, so the record doubles as a pattern and its fields have to be right
// before each spawn. The pieces move or grow, test a hit shape, deal a blow or a status, then fade
// and end. Some controllers wait for a piece to raise DONE on them through link, and have to stay
// alive until then.
enum : uint32_t { DONE = OBJ_ANIMATION_DONE, WALL_OR_EDGE = 0x8802 };
// These numbers go straight to the spawn calls. The numbers named ENTRY count within a map's own
// effects and go through MapEffectType first.
enum { SPARK = 190, GLOW = 114, FADING_MODEL = 131, GROWING_FLASH = 108 };

static SpriteDescriptor BombSprites[] = {{64, 96, 32, 32, 0, 0, 16, 0}};
static SpriteDescriptor FireballSprites[] = {{96, 96, 32, 32, 1, 2, 16, 0}};
static SpriteDescriptor SpraySprites[5][1] = {
    {{128, 96, 16, 16, 1, 2, 16, 0}}, {{144, 96, 16, 16, 1, 2, 16, 0}}, {{160, 96, 16, 16, 1, 2, 16, 0}},
    {{176, 96, 16, 16, 1, 2, 16, 0}}, {{192, 96, 16, 16, 1, 2, 16, 0}},
};
static SpriteDescriptor *const SprayTables[5] = {SpraySprites[0], SpraySprites[1], SpraySprites[2], SpraySprites[3],
                                                 SpraySprites[4]};

// A status routine applied directly, the enemy first marked as a
// grid-hittable attacker.
static void ApplyStatus(int effect, ObjectRecord *enemy, ObjectRecord *member)
{
    enemy->itemTable = 7;
    StatusEffectTable[effect](enemy, member, 0);
}

// Goes with ApplyStatus: the attacks here that apply a status directly mark the member themselves
// afterwards.
static void Mark(ObjectRecord *member, int16_t hitTimer)
{
    member->hitTimer = hitTimer;
    member->flags |= OBJ_HIT;
}

// The sparks of global type 190 as these controllers prepare them.
static void PrepareSparks(ObjectRecord *r)
{
    r->busy = 3;
    r->scaleX = r->scaleY = 8192;
    r->work20 = 0x4000;
    r->work22 = 2;
    r->red = r->green = r->blue = 96;
    r->colourFlags = 1;
    r->frame = 7;
}

// Four sparks, each at distance near + r(range) along its own bearing
// (any, or within 128 of the record's heading when aimed), flying outward.
static void SparkBurst(ObjectRecord *r, int near, int range, int speed, int up, int row, int column, bool aimed)
{
    for (int i = 0; i < 4; i++) {
        int32_t b = aimed ? r->rotY + GameRandom() % 256 - 128 : GameRandom() % 4096;
        int32_t d = near + GameRandom() % range;
        int32_t at[3] = {r->x + rsin(b) * d, r->y, r->z + rcos(b) * d};
        // The velocity is written to the controller's own record for the spark to take over and is
        // not put back, so a caller cannot keep a velocity of its own across a burst.
        r->vx = rsin(b) * speed, r->vy = up << 12, r->vz = rcos(b) * speed;
        SpawnPool3Object(r, at, nullptr, SPARK, row, column);
    }
}

// --- Shots that meet the ground ----------------------------------------------------------------
// The ground at the moved height; a shot under the ground's top stands on it.
static bool ShotStops(ObjectRecord *r)
{
    ResolveGroundKeepingHeight(r);
    // Height grows upward, so this is a shot at or under the ground. 0x800 is one of the bits in
    // WALL_OR_EDGE (0x8802), so the return below reports a stop.
    if (r->floor2Height >= r->y) {
        r->y = r->floor2Height;
        r->collision = 0x800;
    }
    return (r->collision & WALL_OR_EDGE) != 0;
}

// --- Map set 23: quake strike ------------------------------------------------------------------
enum { QUAKE_FRAMES = 10 };

void QuakeStrike(ObjectRecord *r)
{
    static const AttackShape shape = {0, -200, 200, 150, 0, 400};
    ObjectRecord *enemy = OrSpare(r->owner);
    if (r->state == 0) {
        r->owner = enemy = OrSpare(r->parent);
        r->link = nullptr;
        PrepareSparks(r);
        r->work68 = r->work72 = r->work76 = 0;
        SetViewShake(999, 10, 999);
        QueueEffectCue(CUE_QUAKE, r);
    } else {
        // A quarter of the shake less the whole flips its sign and keeps about three quarters of
        // it: 10 gives -8, and -8 gives 6.
        SetViewShake(999, (CameraShake[1] >> 2) - CameraShake[1], 999);
    }
    SparkBurst(r, 0, 200, 40, 30, 0, 3, false);
    ObjectRecord *member = ShapeHit(r, shape, false);
    if (member) {
        ResolveAttack(enemy, member);
        if (GameRandom() % 100 < 30) ApplyStatus(STATUS_BIT00, enemy, member);
        Mark(member, 8);
    }
    if (++r->state == QUAKE_FRAMES) EndEffect(r);
}

// --- Map set 23: flicker spray -----------------------------------------------------------------
enum { FLICKER_FRAMES = 20, FLICKER_ENTRY = 17, BOLT_FRAMES = 8 };

// Sends a bolt on every second frame, ten in all, at states 1, 3 and on to 19. Position and
// velocity are taken from the enemy anew each time, so an enemy that turns sweeps the spray with
// it.
void FlickerSpray(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    if (r->state == 0) {
        r->work68 = -r->work68, r->work76 = -r->work76;
        r->rotY += r->gravity;
        r->owner = r->link = enemy;
        r->renderBits = RENDER_FLAT;
        r->scaleX = 2048, r->scaleY = 24576, r->scaleZ = 24576;
        r->red = r->green = r->blue = 240;
    }
    if (r->state & 1) {
        StandAtParentOffset(r, enemy);
        SetVelocityAlong(r, enemy->rotY + r->gravity, r->rotZ, 100);
        // The quarter turn is meant for the bolt's model. The velocity is already set, and the
        // controller's own heading is put back after the spawn.
        r->rotY += 1024;
        r->animationSet = (uint8_t)(8 + GameRandom() % 4);
        SpawnPool2Object(r, MapEffectType(2, FLICKER_ENTRY), 0, 3);
        r->rotY -= 1024;
    }
    if (++r->state == FLICKER_FRAMES) EndEffect(r);
}

void FlickerBolt(ObjectRecord *r)
{
    static const AttackShape shape = {0, 0, 60, 200, 0, 120};
    // The first frame stays at the starting point at full size. After that the height halves each
    // frame and scaleX closes a quarter of its gap to 16384, so 2048 becomes 5632.
    if (r->state > 0) {
        r->scaleY /= 2;
        r->scaleZ = r->scaleY;
        r->scaleX = (int16_t)(r->scaleX + ((16384 - r->scaleX) >> 2));
        r->x += r->vx, r->y += r->vy, r->z += r->vz;
    }
    // Comes before the hit test, so a bolt that has met a wall or the ground strikes no one.
    if (ShotStops(r)) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    if (member) StrikeWith(OrSpare(r->owner), member, 16);
    FadeEffect(r, 24);
    r->animationSet = (uint8_t)(8 + GameRandom() % 4);
    if (blocked || ++r->state == BOLT_FRAMES) EndEffect(r);
}

// --- Sprays of sprites (map sets 10, 23 and 27) ------------------------------------------------
enum { SPRAY_SPRITE_FRAMES = 8 };

// Map sets 10 and 23: five sprite tables drawn at random.
void WideSpray(ObjectRecord *r)
{
    static const SprayKind kind = {SprayTables, 5, 12, 1, false};
    SprayEmitter(r, kind);
}

// Map set 27: one table, the look kept.
void StatusSpray(ObjectRecord *r)
{
    static const SprayKind kind = {SprayTables, 1, 10, 4, true};
    SprayEmitter(r, kind);
}

// widthScale, heightScale and rise (the base's y + rise x s) by member; a
// status effect on a hit instead of a blow with a glow.
static void SpraySprite(ObjectRecord *r, int width, int height, int rise, int status)
{
    static const AttackShape shape = {0, 0, 60, 200, 0, 120};
    // These three words carry the true path. The drawn y has a lift of rise times s added, and s
    // changes on each frame, so moving r->y itself would pile the lifts up.
    if (r->state == 0) r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
    // Grows with the square of the age, 1024 at state 0 and 3072 at state 4, with up to 1023 more
    // drawn anew each frame, which makes the sprite flicker in size.
    int32_t s = 1024 + 128 * r->state * r->state + GameRandom() % 1024;
    r->scaleX = (int16_t)(width * s);
    r->scaleY = (int16_t)(height * s);
    r->work68 += r->vx, r->work72 += r->vy, r->work76 += r->vz;
    r->x = r->work68, r->z = r->work76;
    r->y = r->work72 + rise * s;
    if (ShotStops(r)) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    ObjectRecord *enemy = OrSpare(r->owner);
    if (member && status >= 0) {
        ApplyStatus(status, enemy, member);
        Mark(member, 16);
    } else if (member) {
        StrikeWith(enemy, member, 16);
        uint8_t model = r->animationSet;
        ObjectRecord *kept = r->stoodOn;
        // Lent to the glow for its model and member. The sprite itself lives on and needs its own
        // values back.
        r->animationSet = 27, r->stoodOn = member;
        SpawnPool2Object(r, GLOW, 0, -1);
        r->animationSet = model, r->stoodOn = kept;
    }
    FadeEffect(r, 24);
    if (blocked || ++r->state == SPRAY_SPRITE_FRAMES) EndEffect(r);
}

void WideSpraySprite(ObjectRecord *r) { SpraySprite(r, 3, 4, 128, -1); }
void StatusSpraySprite(ObjectRecord *r) { SpraySprite(r, 2, 3, 96, STATUS_BIT08); }

// --- Map set 23: bomb and lobbed fireball ------------------------------------------------------
enum { BOMB_ENTRY = 9, BLAST_ENTRY = 15, FIREBALL_ENTRY = 8, SPLASHES = 12, BLAST_FRAMES = 40 };
enum { THROWN = 0, SPLASH = 1 };

void BombThrower(ObjectRecord *r)
{
    ThrowFromEnemy(r, OrSpare(r->parent));
    SpawnPool3Object(r, &r->x, BombSprites, MapEffectType(3, BOMB_ENTRY), 0, 4);
    QueueEffectCue(CUE_BOMB_THROW, r);
    EndEffect(r);
}

void Bomb(ObjectRecord *r)
{
    LumpStep(r);
    if (LumpInAir(r)) {
        if (LumpLost(r)) EndEffect(r);
        return;
    }
    // The bomb turns its own record into the dome's starting look, on the floor with no size and
    // no light, and only then spawns the dome.
    r->y = r->floorHeight;
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->red = r->green = r->blue = 0;
    r->otBias = -64;
    r->animationSet = 35;
    SpawnPool2Object(r, MapEffectType(2, BLAST_ENTRY), 0, 4);
    QueueEffectCue(CUE_BOMB_LANDS, r);
    EndEffect(r);
}

void BlastDome(ObjectRecord *r)
{
    static const AttackShape shape = {0, -200, 200, 50, 0, 400};
    // There is no blow until LightUp returns true. Then come 40 frames of hit tests, and none
    // while the dome fades.
    if (!LightUp(r, 16384)) return;
    if (r->state < BLAST_FRAMES) {
        r->state++;
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 8);
    } else if (FadeEffect(r, 8)) {
        EndEffect(r);
    }
}

// Outlives the throw because the fireball and its splashes come back to it through link. They keep
// the set of members already hit in its contactBits and raise DONE on it when they are over, which
// is its only way to end.
void FireballLobber(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        ThrowFromEnemy(r, OrSpare(r->parent));
        r->link = r;
        r->aiState = THROWN;
        r->contactBits = 0;
        SpawnPool3Object(r, &r->x, FireballSprites, MapEffectType(3, FIREBALL_ENTRY), 0, 3);
        QueueEffectCue(CUE_FIREBALL_THROW, r);
    } else if (r->flags & DONE) {
        EndEffect(r);
    }
}

static void Splash(ObjectRecord *r)
{
    static const AttackShape shape = {-1024, -30, 100, 50, 0, 60};
    ObjectRecord *thrower = OrSpare(r->link);
    LumpStep(r);
    r->scaleX = (int16_t)(r->scaleX + ((20480 - r->scaleX) >> 3));
    r->scaleY = (int16_t)(r->scaleY + ((20480 - r->scaleY) >> 3));
    ObjectRecord *member = ShapeHit(r, shape, false);
    // contactBits is a byte, so slots from 8 up are left out. Slot 2 is the bit of value 4; once
    // one splash has set it, the others do not apply the status to that member again.
    if (member && member->slot < 8 && !(thrower->contactBits & (1 << member->slot))) {
        ApplyStatus(STATUS_BIT00, OrSpare(r->owner), member);
        thrower->contactBits |= (uint8_t)(1 << member->slot);
        Mark(member, 8);
    }
    if (FadeEffect(r, 16)) {
        thrower->flags |= DONE;
        EndEffect(r);
    }
}

// One type with two lives, chosen by aiState: the ball in flight, and the splashes it throws on
// landing, which are spawned with this record's own type.
void LobbedFireball(ObjectRecord *r)
{
    if (r->aiState == SPLASH) {
        Splash(r);
        return;
    }
    LumpStep(r);
    if (LumpInAir(r)) {
        if (LumpLost(r)) {
            // The lobber waits for DONE, so a lost ball has to raise it as well, or the lobber
            // would stay for good.
            OrSpare(r->link)->flags |= DONE;
            EndEffect(r);
        }
        return;
    }
    r->link = r->parent;
    r->scaleX = r->scaleY = 4096;
    r->red = r->green = r->blue = 240;
    // Set before the loop, so that the new records go to Splash from their first frame.
    r->aiState = SPLASH;
    r->gravity = 0x4000;
    int16_t heading = r->rotY;
    for (int i = 0; i < SPLASHES; i++) {
        r->vx = rsin(r->rotY) * 40, r->vy = 30 << 12, r->vz = rcos(r->rotY) * 40;
        SpawnPool3Object(r, &r->x, r->sprite, r->type, 0, -1);
        // Twelve steps of 341 make 4092, a full turn less 4, so the splashes spread evenly all
        // round.
        r->rotY += 341;
    }
    r->rotY = heading;
    QueueEffectCue(CUE_FIREBALL_SPLASH, r);
    EndEffect(r);
}

// --- Map set 27: quake circle ------------------------------------------------------------------
enum { RING_ENTRY = 18, RING_WIDTH = 6144, RING_SET = 6080, CIRCLE_RINGS = 16, CIRCLE_END = 32 };
enum { FIRST_RING = 0, FADING_RING = 1 };

// Runs in three parts: it waits for the first ring to raise DONE, spawns a fading ring a frame at
// states 1 to 16, then strikes at states 17 to 32. The last two parts turn by 256 a frame, and
// sixteen such steps make one full turn of 4096.
void QuakeCircle(ObjectRecord *r)
{
    static const AttackShape shape = {0, -256, 256, 150, 0, 512};
    if (r->state == 0) {
        r->state = 1;
        r->owner = r->parent;
        r->link = r;
        r->renderBits = RENDER_FLAT;
        r->animationSet = 59;
        r->scaleX = r->scaleY = 0, r->scaleZ = 512;
        r->red = r->green = r->blue = 240;
        r->work68 = r->work72 = r->work76 = 0;
        r->work22 = FIRST_RING;
        int32_t ring = SpawnPool2Object(r, MapEffectType(2, RING_ENTRY), 1, 1);
        r->rotY += 128;
        // Cleared once the first ring has been spawned, so that ring alone reports back. The
        // scales set next are for the fading rings, which start at the full RING_WIDTH.
        r->link = nullptr;
        r->scaleX = 6144, r->scaleY = 4096, r->scaleZ = 4600;
        QueueEffectCue(CUE_CIRCLE, r);
        // Without its first ring nothing would ever start the circle.
        if (!ring) EndEffect(r);
        return;
    }
    if (!(r->flags & DONE)) return;
    if (r->state <= CIRCLE_RINGS) {
        r->work22 = FADING_RING;
        r->state++;
        SpawnPool2Object(r, MapEffectType(2, RING_ENTRY), 1, 1);
        r->rotY += 256;
        return;
    }
    if (r->state == CIRCLE_RINGS + 1) QueueEffectCue(CUE_CIRCLE_STRIKE, r);
    PrepareSparks(r);
    SparkBurst(r, 50, 400, 64, 64, 1, 1, true);
    r->rotY += 256;
    ObjectRecord *member = ShapeHit(r, shape, false);
    if (member) StrikeWith(OrSpare(r->owner), member, 8);
    if (++r->state > CIRCLE_END) EndEffect(r);
}

void QuakeCircleRing(ObjectRecord *r)
{
    if (r->work22 == FADING_RING) {
        if (FadeEffect(r, 16)) EndEffect(r);
        return;
    }
    if (r->work22 != FIRST_RING) return;
    if (r->state == 0) {
        r->rotY += 1024;
        r->state = 1;
    }
    // Closes a quarter of the gap each frame: 1536, 2688, and past RING_SET on the 16th. A gap
    // under 4 shifts down to 0, so a wait for RING_WIDTH itself would not end.
    r->scaleX = (int16_t)(r->scaleX + ((RING_WIDTH - r->scaleX) >> 2));
    if (r->scaleX > RING_SET) {
        OrSpare(r->link)->flags |= DONE;
        QueueEffectCue(CUE_CIRCLE_RING, r);
        EndEffect(r);
    }
}

// --- Map set 27: fan of waves ------------------------------------------------------------------
enum { FAN_WAVES = 4, FAN_ENTRY = 7, FAN_CHAIN = 8, WAVE_LIT = 10 };

void WaveFan(ObjectRecord *r)
{
    r->owner = r->parent;
    r->animationSet = 56;
    r->red = r->green = r->blue = 0;
    r->renderBits = RENDER_FLAT;
    r->otBias = -16;
    r->scaleX = 4096, r->scaleY = 512, r->scaleZ = 0;
    r->busy = FAN_CHAIN;
    int16_t heading = r->rotY;
    for (int i = 0; i < FAN_WAVES; i++) {
        // Four headings 256 apart, at -384, -128, 128 and 384 from the record's own. 992 plus 0 to
        // 63 is a quarter turn with a small jitter, and FanWave takes 1024 off again to find its
        // way forward.
        r->rotY = (int16_t)(heading - 384 + 256 * i + 992 + GameRandom() % 64);
        SpawnPool2Object(r, MapEffectType(2, FAN_ENTRY), 0, 4);
    }
    EndEffect(r);
}

// Blue is the top byte, so comparing two such words compares blue first, then green, then red.
static uint32_t ColourWord(const ObjectRecord *r) { return (uint32_t)r->blue << 16 | r->green << 8 | r->red; }

// A wave does not move; the attack advances because each wave spawns the next one 100 units ahead
// on its second call. busy goes down before the spawn, so a chain that starts with 8 gets eight
// more waves.
void FanWave(ObjectRecord *r)
{
    static const AttackShape shape = {-1024, -30, 30, 200, 0, 160};
    if (r->state == 1 && r->busy != 0) {
        r->busy--;
        int32_t kept[3] = {r->x, r->y, r->z};
        int16_t heading = r->rotY, height = r->scaleY;
        r->x += rsin(heading - 1024) * 100;
        r->z += rcos(heading - 1024) * 100;
        r->scaleY = 512;
        // The next wave may turn by up to an eighth of a turn either way, so a chain wanders.
        // These fields are lent to it and put back below.
        r->rotY = (int16_t)(heading + GameRandom() % 1024 - 512);
        SpawnPool2Object(r, r->type, 1, 13);
        r->x = kept[0], r->y = kept[1], r->z = kept[2];
        r->rotY = heading, r->scaleY = height;
    }
    if (r->state < WAVE_LIT) {
        // The first wave starts black and reaches only 80, 40, 40 in its ten lit frames. Each
        // later one starts with the colour its spawner had, so the last of a chain goes from 64,
        // 32, 32 to the cap in eight frames, and then stops growing and striking.
        if (ColourWord(r) < (64u << 16 | 64u << 8 | 128u)) {
            AddObjectColour(r, 8, 4, 4);
            r->scaleY = (int16_t)(r->scaleY + ((8192 - r->scaleY) >> 2));
            ObjectRecord *member = ShapeHit(r, shape, true);
            if (member) {
                StrikeWith(OrSpare(r->owner), member, 8);
                PlaySoundAtRecord(r, 3, 1024, 6144);
            }
        }
    } else {
        AddObjectColour(r, -8, -4, -4);
        if (Black(r)) EndEffect(r);
    }
    r->state++;
}

// --- Map set 27: volley and meteor strike ------------------------------------------------------
enum { VOLLEY_END = 48, VOLLEY_SPARKS = 14, VOLLEY_CHARGE = 20, VOLLEY_FLASH = 34, VOLLEY_SHOTS = 35 };
enum { ORBIT_ENTRY = 5, HOMING_ENTRY = 6, METEOR_END = 60, METEOR_FLASH = 14, METEOR_FALL = 32, BLAST_ENTRY_27 = 4 };

static void StandOnParent(ObjectRecord *r, ObjectRecord *enemy) { r->x = enemy->x, r->y = enemy->y, r->z = enemy->z; }

// The charging spark of frames 0 and 20 (0x4000, 2) and of the flash (0, 3).
static void ChargeSpark(ObjectRecord *r, int32_t width, int32_t work, int16_t step, int column)
{
    r->scaleX = (int16_t)width;
    r->work20 = (int16_t)work;
    r->work22 = step;
    r->red = r->green = r->blue = 240;
    r->frame = 1;
    SpawnPool3Object(r, &r->x, nullptr, SPARK, 1, column);
}

static void SetAmbient(int16_t red, int16_t green, int16_t blue)
{
    AmbientSet.current[0] = red, AmbientSet.current[1] = green, AmbientSet.current[2] = blue;
}

static void OffsetAboveEnemy(ObjectRecord *r)
{
    r->work68 = 100 * rsin(r->rotY + 300);
    r->work76 = 100 * rcos(r->rotY + 300);
    r->work72 = 430 << 12;
}

// Follows a fixed timetable: sparks on frames 0 to 13, the charge on 20, the flash on 34, and a
// homing shot a frame from 35 to 47, thirteen in all. Each stage writes its fields afresh, since
// all the spawns use this one record as their pattern.
void EnergyVolley(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    StandOnParent(r, enemy);
    int frame = r->state;
    if (frame == 0) {
        r->owner = r->link = enemy;
        // Has to come before the spark branch, which overwrites rotY with a random angle on this
        // same frame. The offset belongs to the heading the attack started with.
        OffsetAboveEnemy(r);
        QueueEffectCue(CUE_VOLLEY_START, r);
    }
    if (frame < VOLLEY_SPARKS) {
        r->rotY = (int16_t)(GameRandom() % 4096), r->rotZ = (int16_t)(GameRandom() % 4096);
        r->renderBits = RENDER_FLAT;
        r->scaleX = 256, r->scaleY = 0, r->scaleZ = 256;
        r->red = r->green = r->blue = 0;
        r->busy = 800;
        r->work20 = 64;
        r->animationSet = 0;
        SpawnPool2Object(r, MapEffectType(2, ORBIT_ENTRY), 1, 7);
    } else if (frame == VOLLEY_CHARGE) {
        r->vx = r->vy = r->vz = 0;
        r->busy = 31;
        r->scaleY = 0;
        r->colourFlags = 1;
        ChargeSpark(r, 0, 0x4000, 2, 7);
        QueueEffectCue(CUE_VOLLEY_CHARGE, r);
    } else if (frame == VOLLEY_FLASH) {
        ChargeSpark(r, 16380, 0, 3, 7);
        SetAmbient(64, 64, 255);
        r->scaleX = 0, r->scaleZ = 1600;
        QueueEffectCue(CUE_VOLLEY_FLASH, r);
    } else if (frame >= VOLLEY_SHOTS) {
        int32_t kept[3] = {r->x, r->y, r->z};
        r->x += r->work68, r->y += r->work72, r->z += r->work76;
        AimHomingShot(r, enemy);
        r->animationSet = 63;
        SpawnPool2Object(r, MapEffectType(2, HOMING_ENTRY), 1, 7);
        // Back at the enemy before the cue is queued; the offset was only for aiming and spawning
        // the shot.
        r->x = kept[0], r->y = kept[1], r->z = kept[2];
        QueueEffectCue(CUE_VOLLEY_SHOT, r);
    }
    if (++r->state == VOLLEY_END) EndEffect(r);
}

void OrbitSpark(ObjectRecord *r)
{
    ObjectRecord *centre = OrSpare(r->link);
    r->rotY += r->work20, r->rotZ += r->work20;
    LongVector v = {};
    RotateByAngles(&v, r->rotY - 1024, r->rotZ - 1024, r->busy);
    r->x = centre->x + r->work68 + v.x;
    r->y = centre->y + r->work72 + v.y;
    r->z = centre->z + r->work76 + v.z;
    // Closes a quarter of the gap to -32768 each frame: 0, -8192, -14336. The target is the lowest
    // 16-bit value, so the sum stays in range.
    r->scaleY = (int16_t)(r->scaleY + ((-r->scaleY - 32768) >> 2));
    // The orbit shrinks by a quarter a frame: 800, 600, 450, 338, and 12 on the 15th frame. The
    // spark brightens for the 14 frames before that and then fades.
    r->busy -= r->busy / 4;
    if (r->busy > 15) {
        AddObjectColour(r, 16, 16, 16);
        if (r->red > 240) r->red = r->green = r->blue = 240;
    } else if (FadeEffect(r, 16)) {
        EndEffect(r);
    }
}

// Two or one falling models with the meteor's look, at the record.
static void MeteorLook(ObjectRecord *r)
{
    r->rotZ = 1024;
    r->red = r->green = r->blue = 240;
    r->renderBits = RENDER_FLAT;
    r->otBias = -16;
    r->scaleX = 24576, r->scaleY = 28672, r->scaleZ = 28672;
    r->animationSet = (uint8_t)(8 + GameRandom() % 4);
}

void MeteorStrike(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    StandOnParent(r, enemy);
    int frame = r->state;
    if (frame == 0) {
        r->owner = r->link = enemy;
        r->vx = r->vy = r->vz = 0;
        OffsetAboveEnemy(r);
        r->busy = 31;
        r->colourFlags = 1;
        ChargeSpark(r, 0, 0x4000, 2, 13);
        QueueEffectCue(CUE_METEOR, r);
    } else if (frame == METEOR_FLASH) {
        ChargeSpark(r, 16380, 0, 3, 13);
        r->x += r->work68, r->y += r->work72, r->z += r->work76;
        MeteorLook(r);
        SpawnPool2Object(r, FADING_MODEL, 1, 13);
        // The second model stands across the first at a quarter turn, with its own draw of the
        // model.
        r->rotY += 1024;
        r->animationSet = (uint8_t)(8 + GameRandom() % 4);
        SpawnPool2Object(r, FADING_MODEL, 1, 13);
        SetAmbient(255, 64, 64);
        QueueEffectCue(CUE_METEOR_FLASH, r);
    } else if (frame >= METEOR_FALL && frame % 4 == 0) {
        // Comes at frames 32, 36 and on to 56, seven times, at up to 511 units from the enemy.
        // StandOnParent resets the position at the start of each call, so the move need not be
        // undone.
        int32_t a = GameRandom() % 4096, d = GameRandom() % 512;
        r->x = enemy->x + rsin(a) * d, r->z = enemy->z + rcos(a) * d;
        r->y = r->floorHeight;
        r->rotY = (int16_t)a;
        // Needed for each meteor, because the flash spawned below leaves its own scale, colour,
        // tilt and model in the record.
        MeteorLook(r);
        SpawnPool2Object(r, MapEffectType(2, BLAST_ENTRY_27), 1, 13);
        r->link = nullptr;
        r->work68 = r->work72 = r->work76 = 0;
        r->vx = r->vy = r->vz = 0x4000;
        r->red = r->green = r->blue = 128;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->rotZ = 0;
        r->animationSet = 38;
        SpawnPool2Object(r, GROWING_FLASH, 1, 13);
        QueueEffectCue(CUE_METEOR_BLAST, r);
    }
    if (++r->state == METEOR_END) EndEffect(r);
}

void MeteorBlast(ObjectRecord *r)
{
    static const AttackShape shape = {0, -100, 100, 200, 0, 100};
    r->renderBits |= RENDER_FLAT;
    // The blast strikes only while it is bright. The rest of its fade, below red 64, is only seen.
    if (r->red >= 64) {
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 12);
    }
    if (FadeEffect(r, 16)) EndEffect(r);
}

// --- Map set 27: twin waves and beam -----------------------------------------------------------
enum { TWIN_ENTRY = 2, BEAM_ENTRY = 1 };

static void LaunchAlong(ObjectRecord *r, int32_t speed, int entry)
{
    LongVector v = {};
    RotateByAngle(&v, r->rotY, speed);
    r->vx = v.x, r->vy = 0, r->vz = v.z;
    SpawnPool2Object(r, MapEffectType(2, entry), 1, 2);
}

void TwinWaves(ObjectRecord *r)
{
    r->owner = r->parent;
    r->animationSet = 30;
    r->otBias = -32;
    r->renderBits = RENDER_FLAT;
    r->red = r->green = r->blue = 128;
    r->scaleZ = 24576;
    r->gravity = 0;
    // busy is the height that TwinWave grows towards, not a timer. The slow wave (8) is narrower
    // and taller, the fast one (32) wider and lower, and both leave from the same place.
    r->scaleX = 12288, r->busy = 24576;
    LaunchAlong(r, 8, TWIN_ENTRY);
    r->scaleX = 16384, r->busy = 16384;
    LaunchAlong(r, 32, TWIN_ENTRY);
    EndEffect(r);
}

// A wave or beam's blow while its colour lasts; a blocked blow applies
// nothing.
static void Sweep(ObjectRecord *r, int minimum, const AttackShape &shape)
{
    // Twin waves stop striking below red 32 and the beam below 64, though both are drawn until
    // their fade is over.
    if (r->red < minimum) return;
    ObjectRecord *member = ShapeHit(r, shape, true);
    if (member) {
        StrikeWith(OrSpare(r->owner), member, 16);
        PlaySoundAtRecord(r, 3, 1024, 6144);
    }
}

void TwinWave(ObjectRecord *r)
{
    ApplyObjectMotion(r);
    r->scaleY = (int16_t)(r->scaleY + ((r->busy - r->scaleY) >> 2));
    // Built on each call because the two waves differ in width: scaleX 12288 gives 150 and 16384
    // gives 200, while scaleZ 24576 gives 300 for both.
    const AttackShape shape = {0, 0, (int16_t)(r->scaleX * 50 / 4096), 200, 0, (int16_t)(r->scaleZ * 50 / 4096)};
    Sweep(r, 32, shape);
    if (FadeEffect(r, 8)) EndEffect(r);
}

void BeamLauncher(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->owner = enemy;
    // Position has 4096 to the unit, so 2048 gives half the enemy's height: a height of 300 starts
    // the beam 150 units up.
    r->y += GetActorHeight(enemy) * 2048;
    r->animationSet = 42;
    r->renderBits = RENDER_FLAT;
    r->red = r->green = r->blue = 240;
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->gravity = 0;
    LaunchAlong(r, 16, BEAM_ENTRY);
    EndEffect(r);
}

void Beam(ObjectRecord *r)
{
    ApplyObjectMotion(r);
    // From 0 the scale goes to 4096, 7168 and on towards 16384. The hit shape is worked out after
    // this step and widens with it, 80, then 140, and towards 320.
    r->scaleX = (int16_t)(r->scaleX + ((16384 - r->scaleX) >> 2));
    r->scaleZ = r->scaleX;
    const AttackShape shape = {0, 0, (int16_t)(r->scaleX * 80 / 4096), 300, 0, (int16_t)(r->scaleX * 90 / 4096)};
    Sweep(r, 64, shape);
    if (FadeEffect(r, 16)) EndEffect(r);
}
