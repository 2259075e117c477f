// Special attacks of the strongest enemies: the map sets' own spell shot,
// the ground strike of map set 4 and the bouncing fireball of map set 5.
// Controllers and children signal each other through flags: 0x2 landed or
// ready, 0x4 a child still alive, 0x2000000 done.
#include "console/geometry.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"

// Each attack is a small group of objects stepped frame by frame. A starter or controller uses its
// own record as the template: it sets position, turn, scale and colour, spawns a child, then
// changes the fields for the next one or ends. A controller that outlives its spawns stores itself
// in link, and the children set or clear bits in its flags to tell it when to go on or finish.
// Most steps look for a party member with ShapeHit and pass it to StrikeWith with the record's
// owner as the attacker, so owner has to be set before the spawn.
enum : uint32_t { LANDED = 0x2, CHILD_ALIVE = 0x4, DONE = OBJ_ANIMATION_DONE, STARTED = OBJ_ANIMATION_LOOPS };
enum : uint32_t { WALL_OR_EDGE = 0x8802, FLIGHT = 0xA000, GROUND = 0x802 };
enum { FALLEN_OFF = -20000 };

static SpriteDescriptor LumpSprites[] = {{0, 96, 32, 32, 0, 0, 16, 0}};
static SpriteDescriptor FireballSprites[] = {{32, 96, 32, 32, 1, 2, 16, 0}};

// Takes the collision results but puts the height back, so that the caller compares y with the
// floor and decides for itself what landing means.
void ResolveGroundKeepingHeight(ObjectRecord *r)
{
    int32_t y = r->y;
    ResolveGroundCollision(r);
    r->y = y;
}

// Moves with the old velocity first, then changes it for the next frame. Sideways speed loses
// about an eighth a frame. A gravity of 0x3000 takes 12288 less 48, or 12240, from vy, just under
// 3 units a frame.
void LumpStep(ObjectRecord *r)
{
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->vx -= (r->vx >> 3) + (r->vx >> 12);
    r->vz -= (r->vz >> 3) + (r->vz >> 12);
    r->vy += (r->gravity >> 8) - r->gravity;
    r->vy -= r->vy >> 12;
    ResolveGroundKeepingHeight(r);
}

// The flight bits win over everything else. Without them a ground bit means landed, and with
// neither the height above the floor decides, so y equal to floorHeight counts as down.
bool LumpInAir(const ObjectRecord *r)
{
    return (r->collision & FLIGHT) || (!(r->collision & GROUND) && r->floorHeight < r->y);
}

// Catches a lump that will never land, either flagged as fallen or more than 20000 units below
// zero.
bool LumpLost(const ObjectRecord *r) { return (r->flags & OBJ_FALLEN) || r->y < (FALLEN_OFF << 12); }

// --- Spell shot --------------------------------------------------------------------------------
enum { SHOT_FRAMES = 8 };

void MapSetSpellProjectile(ObjectRecord *r)
{
    static const AttackShape shape = {0, 0, 60, 200, 0, 120};
    // The size grows with the square of the age: 1024 to 2047 on the first frame, 7296 to 8319 on
    // the eighth, drawn anew each time so the shot flickers.
    int32_t s = 1024 + 128 * r->state * r->state + GameRandom() % 1024;
    r->scaleX = r->scaleZ = (int16_t)s;
    r->scaleY = (int16_t)(2 * s);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    ResolveGroundKeepingHeight(r);
    if (r->floor2Height >= r->y) {
        r->y = r->floor2Height;
        // 0x800 is one of the bits in WALL_OR_EDGE, so touching this floor ends the shot just
        // below, before it can hit anyone in that frame.
        r->collision = 0x800;
    }
    if (r->collision & WALL_OR_EDGE) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    if (member) StrikeWith(OrSpare(r->owner), member, 16);
    // Finding a member does not end the shot by itself; it ends when blocked or after its eighth
    // frame. The hit test comes first, so the last frame can still strike.
    if (blocked || ++r->state == SHOT_FRAMES) EndEffect(r);
}

// --- Map set 4: ground strike ------------------------------------------------------------------
enum { STRIKE_LUMP_ENTRY = 11, STRIKE_PIECE_ENTRY = 16, STRIKE_PIECES = 40, PIECE_REACH = 400, PIECE_HIT_FRAMES = 10 };

// The enemy's offset vector, turned by its rotation, as the throw's start;
// a 40-unit velocity along its heading.
void ThrowFromEnemy(ObjectRecord *r, ObjectRecord *enemy)
{
    r->owner = enemy;
    r->work68 = -r->work68, r->work76 = -r->work76;
    r->scaleX = r->scaleY = 6144;
    r->red = r->green = r->blue = 240;
    StandAtParentOffset(r, enemy);
    SetVelocityAlong(r, enemy->rotY, r->rotZ, 40);
    r->gravity = 0x3000;
}

void GroundStrike(ObjectRecord *r)
{
    if (!(r->flags & STARTED)) {
        ThrowFromEnemy(r, OrSpare(r->parent));
        // Lump and pieces find their controller through link, so it must point here before the
        // first spawn.
        r->link = r;
        SpawnPool3Object(r, &r->x, LumpSprites, MapEffectType(3, STRIKE_LUMP_ENTRY), 0, 2);
        // The lump has been spawned by now, so from here on the record is set up as the template
        // for the pieces.
        r->red = r->green = r->blue = 128;
        r->flags |= STARTED;
        r->scaleX = 20480, r->scaleY = 28672, r->scaleZ = 20480;
        r->otBias = -32;
        r->animationSet = 30;
        QueueEffectCue(CUE_STRIKE_THROW, r);
        return;
    }
    // CHILD_ALIVE works as a heartbeat. The controller raises it each frame and every living piece
    // clears it in its own step. If it is still raised on the next call, no piece has run in
    // between and the strike is over.
    if ((r->flags & LANDED) && !(r->flags & CHILD_ALIVE)) {
        // Spawns happen while the count runs from 1 to 39, one a frame. After that the controller
        // only keeps the heartbeat going until the last piece is gone.
        if (++r->state < STRIKE_PIECES) {
            r->busy = (int16_t)(GameRandom() % 64);
            r->rotY = (int16_t)(GameRandom() % 4096);
            SpawnPool2Object(r, MapEffectType(2, STRIKE_PIECE_ENTRY), 0, 2);
        }
        r->flags |= CHILD_ALIVE;
    } else if ((r->flags & LANDED) && (r->flags & CHILD_ALIVE)) {
        r->flags |= DONE;
    }
    if (r->flags & DONE) EndEffect(r);
}

void GroundStrikeLump(ObjectRecord *r)
{
    ObjectRecord *controller = OrSpare(r->link);
    LumpStep(r);
    if (LumpInAir(r)) {
        if (LumpLost(r)) {
            // Without this the controller would wait for a landing that never comes.
            controller->flags |= DONE;
            EndEffect(r);
        }
        return;
    }
    // The pieces are placed around the controller, so it is moved to the landing point before
    // LANDED lets it spawn them.
    controller->x = r->x, controller->y = r->floorHeight, controller->z = r->z;
    controller->flags |= LANDED;
    QueueEffectCue(CUE_LUMP_LANDS, r);
    EndEffect(r);
}

void GroundStrikePiece(ObjectRecord *r)
{
    static const AttackShape shape = {0, -200, 200, 50, 0, 400};
    ObjectRecord *controller = OrSpare(r->link);
    controller->flags &= ~CHILD_ALIVE;
    // busy is the distance from the centre. It starts at 0 to 63 and closes an eighth of the gap
    // to 400 each frame, so from 0 it goes 50, 93, 131. The heading stays fixed, so the piece runs
    // straight outward and slows down.
    r->busy = (int16_t)(r->busy + ((PIECE_REACH - r->busy) >> 3));
    // rsin gives 4096 for 1.0, so multiplying by whole units already yields a 12-bit fixed-point
    // offset.
    r->x = controller->x + rsin(r->rotY) * r->busy;
    r->z = controller->z + rcos(r->rotY) * r->busy;
    r->scaleX -= r->scaleX >> 4, r->scaleY -= r->scaleY >> 4, r->scaleZ -= r->scaleZ >> 4;
    // The piece can strike during its first ten calls only; after them it just fades and ends.
    if (r->state < PIECE_HIT_FRAMES) {
        r->state++;
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 8);
    } else if (FadeEffect(r, 8)) {
        EndEffect(r);
    }
}

// --- Map set 5: fireball -----------------------------------------------------------------------
enum : uint32_t { BOUNCED = 0x10, BOUNCE_FLAGS = 0x2010, FIREBALL_FLAGS = 0x680 };
enum { FIREBALL_ENTRY = 2, IMPACT_FLASH = 189 };

void FireballThrower(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->owner = enemy;
    // Half the enemy's height in fixed point: clearing the low bit and multiplying by 2048 turns a
    // height of 101 into 50 whole units.
    r->y += (GetActorHeight(enemy) & ~1) * 2048;
    r->scaleX = r->scaleY = 2560;
    r->red = r->green = r->blue = 0;
    r->colourFlags = 1;
    // The heading is taken from the velocity already in the record, so vx and vz must be set
    // before this step runs.
    r->rotY = (int16_t)ratan2(r->vx, r->vz);
    SpawnPool3Object(r, &r->x, FireballSprites, MapEffectType(3, FIREBALL_ENTRY), 0, 3);
    EndEffect(r);
}

// The fireball survives one touch of the floor and ends on the second. A ground bit in the
// collision ends it at once, bounced or not.
void BouncingFireball(ObjectRecord *r)
{
    static const AttackShape shape = {0, -40, 40, 40, 0, 80};
    if (r->state == 0) {
        r->state = 1;
        r->flags &= ~0x800u;
        r->flags |= FIREBALL_FLAGS;
    }
    LumpStep(r);
    if (!(r->collision & FLIGHT)) {
        if (r->collision & GROUND) {
            EndEffect(r);
            return;
        }
        if (r->floorHeight >= r->y) {
            if (r->flags & BOUNCED) {
                EndEffect(r);
                return;
            }
            // Leaves the floor at 10 units a frame. BOUNCE_FLAGS contains the BOUNCED bit, which
            // is what ends the fireball at the next touch, and y is lifted back to the floor so
            // that this frame does not leave it below.
            r->vy = 10 << 12;
            r->flags |= BOUNCE_FLAGS;
            r->y = r->floorHeight;
        }
    }
    if (r->flags & (OBJ_KNOCKED_OUT | OBJ_FALLEN)) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    // The sound and the flash belong to a strike on a member; a blocked fireball ends without
    // them.
    if (member) {
        StrikeWith(OrSpare(r->owner), member, 16);
        PlaySoundAtRecord(r, 3, 1024, 6144);
        SpawnPool3Object(r, &r->x, nullptr, IMPACT_FLASH, 0, 4);
    }
    if (member || blocked) EndEffect(r);
}

// A homing shot aimed off to one side of the enemy's quarry, turning in.
void AimHomingShot(ObjectRecord *r, ObjectRecord *enemy)
{
    ObjectRecord *quarry = OrSpare(enemy->parent);
    r->owner = enemy;
    r->stoodOn = quarry;
    int32_t dx = (quarry->x - r->x) >> 12, dz = (quarry->z - r->z) >> 12;
    // Aims at the middle of the quarry's height, not at its feet.
    int32_t dy = ((quarry->y - r->y) >> 12) + GetActorHeight(quarry) / 2;
    // With 4096 to a full turn, rotY is the bearing plus 2560 to 3583. The velocity below uses
    // 1024 less, so its heading is the bearing plus 1536 to 2559, within an eighth of a turn of
    // the half turn.
    r->rotY = (int16_t)(ratan2(dx, dz) + 2560 + GameRandom() % 1024);
    // The pitch toward the quarry is spread by -512 to 511, also an eighth of a turn either way.
    r->rotZ = (int16_t)(GameRandom() % 1024 - 512 - ratan2(dy, SquareRoot0((uint32_t)(dx * dx + dz * dz))));
    SetVelocityAlong(r, r->rotY - 1024, r->rotZ, 100);
}

// Grows toward a width and fades in by 8 until its colour reaches 128:
// true once lit (0x2000000).
bool LightUp(ObjectRecord *r, int32_t width)
{
    if (r->flags & DONE) return true;
    r->scaleX = (int16_t)(r->scaleX + ((width - r->scaleX) >> 3));
    r->scaleZ = (int16_t)(r->scaleZ + ((width - r->scaleZ) >> 3));
    r->scaleY = 0;
    AddObjectColour(r, 8, 8, 8);
    if (r->red >= 128) r->flags |= DONE;
    return false;
}

// --- Map set 13: eruption ----------------------------------------------------------------------
enum { ERUPTION_ENTRY = 19, PILLAR_ENTRY = 20, ERUPTION_FRAMES = 40 };

void EruptionStarter(ObjectRecord *r)
{
    r->owner = r->parent;
    r->renderBits = RENDER_FLAT;
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->red = r->green = r->blue = 0;
    r->otBias = -64;
    // EruptionRing uses work92 as its speed, so the ring starts from rest.
    r->work92 = 0;
    r->y = r->floor2Height;
    r->animationSet = 35;
    SpawnPool2Object(r, MapEffectType(2, ERUPTION_ENTRY), 0, 4);
    QueueEffectCue(CUE_ERUPTION, r);
    EndEffect(r);
}

void EruptionRing(ObjectRecord *r)
{
    static const AttackShape shape = {0, -150, 150, 50, 0, 300};
    if (!LightUp(r, 12288)) return;
    // work92 is a speed in 1/4096 units, easing toward 40960, which is 10 units a frame. The
    // position moves before the speed grows, so the first lit frame stands still and the next
    // moves 1.25 units.
    r->x += r->work92 * rsin(r->rotY) >> 12;
    r->z += r->work92 * rcos(r->rotY) >> 12;
    if (r->state < ERUPTION_FRAMES) {
        r->work92 += (40960 - r->work92) >> 3;
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 8);
        // Pillars go out at counts 0, 8, 16, 24 and 32, five in all.
        if (r->state % 8 == 0) {
            // The ring lends its own record as the pillar's template, so position and heading are
            // kept here and restored after the spawn; otherwise the ring would jump to the
            // pillar's place.
            int32_t kept[3] = {r->x, r->y, r->z};
            int16_t heading = r->rotY;
            // A random bearing and a distance of 20 to 119 units; turning the heading by 2048,
            // half a turn, points the pillar back at the ring.
            int32_t b = GameRandom() % 4096, d = 20 + GameRandom() % 100;
            r->x += rsin(b) * d, r->z += rcos(b) * d;
            r->rotY = (int16_t)(b + 2048);
            SpawnPool2Object(r, MapEffectType(2, PILLAR_ENTRY), 0, 2);
            r->x = kept[0], r->y = kept[1], r->z = kept[2];
            r->rotY = heading;
        }
        r->state++;
    } else {
        r->work92 -= r->work92 >> 3;
        if (FadeEffect(r, 8)) EndEffect(r);
    }
}

void EruptionPillar(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->rotY += 1024, r->rotZ += 1024;
        r->scaleX = 0, r->scaleY = 8192, r->scaleZ = 8192;
        r->red = r->green = r->blue = 0;
        r->animationSet = 53;
    }
    r->scaleX = (int16_t)(r->scaleX + ((12288 - r->scaleX) >> 4));
    r->y += 20 << 12;
    // DONE here marks the end of the fade-in. The pillar brightens for sixteen calls, then fades,
    // rising 20 units a frame throughout.
    if (!(r->flags & DONE)) {
        AddObjectColour(r, 8, 8, 8);
        if (r->red >= 128) r->flags |= DONE;
    } else if (FadeEffect(r, 8)) {
        EndEffect(r);
    }
}

// --- Map set 13: turret ------------------------------------------------------------------------
enum { BASE_ENTRY = 21, TURRET_SHOT_ENTRY = 22, TURRET_RISE = 400, BASE_FRAMES = 40 };

// The turret stands still and fires copies of its own record. Its base tells it through flags when
// to begin and when to stop.
void Turret(ObjectRecord *r)
{
    if (r->state == 0) {
        r->link = r;
        r->renderBits = RENDER_FLAT;
        r->scaleX = 0, r->scaleY = 20480, r->scaleZ = 0;
        r->red = r->green = r->blue = 0;
        r->otBias = 0;
        r->work92 = 0;
        r->y = r->floor2Height;
        r->animationSet = 54;
        SpawnPool2Object(r, MapEffectType(2, BASE_ENTRY), 0, -1);
        // The base has been spawned at floor level, so the turret can now rise 400 units and take
        // on the scale, colour and model its shots will start with.
        r->y += TURRET_RISE << 12;
        r->scaleX = r->scaleY = r->scaleZ = 6144;
        r->red = r->green = r->blue = 128;
        r->animationSet = 53;
        QueueEffectCue(CUE_TURRET, r);
    } else if ((r->flags & LANDED) && r->state % 4 == 0) {
        ObjectRecord *enemy = OrSpare(r->parent);
        AimHomingShot(r, enemy);
        SpawnPool2Object(r, MapEffectType(2, TURRET_SHOT_ENTRY), 0, 2);
    }
    // Tested after the shot, so one more may still go out on the frame in which the turret ends.
    if (r->flags & DONE) {
        EndEffect(r);
        return;
    }
    r->state++;
}

void TurretBase(ObjectRecord *r)
{
    ObjectRecord *turret = OrSpare(r->link);
    r->rotY += 128;
    if (!(r->flags & LANDED)) {
        r->scaleX = (int16_t)(r->scaleX + ((20480 - r->scaleX) >> 3));
        r->scaleZ = (int16_t)(r->scaleZ + ((20480 - r->scaleZ) >> 3));
        AddObjectColour(r, 8, 8, 8);
        // The base marks its own phase and the turret's with the same bit. The comma keeps both
        // assignments under the one condition.
        if (r->red >= 128) r->flags |= LANDED, turret->flags |= LANDED;
    } else if (!(r->flags & DONE)) {
        // Forty counts after lighting up the base stops the turret, which gives about ten shots,
        // and then shrinks and fades on its own.
        if (++r->state >= BASE_FRAMES) r->flags |= DONE, turret->flags |= DONE;
    } else {
        r->scaleX -= r->scaleX >> 3, r->scaleZ -= r->scaleZ >> 3;
        if (FadeEffect(r, 8)) EndEffect(r);
    }
}

// --- Map set 19: fan of rising spikes ----------------------------------------------------------
enum { SPIKES = 7, SPIKE_ENTRY = 9, SPIKE_SPARK = 74, SPIKE_LIT_FRAMES = 20 };

void SpikeFan(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->scaleX = 4096, r->scaleY = 0, r->scaleZ = 4096;
    // Seven spikes 128 apart starting at -384 end at +384, so the fan is centred on the original
    // heading.
    r->rotY -= 384;
    r->owner = enemy;
    r->renderBits = RENDER_FLAT;
    r->red = r->green = r->blue = 0;
    r->animationSet = 30;
    r->busy = 0;
    for (int n = SPIKES; n >= 1; n--) {
        // Odd counts stand at 50 units and even ones at 100, so the first and last spikes are both
        // near ones.
        int reach = n % 2 ? 50 : 100;
        r->x = enemy->x + rsin(r->rotY) * reach;
        r->z = enemy->z + rcos(r->rotY) * reach;
        SpawnPool2Object(r, MapEffectType(2, SPIKE_ENTRY), 0, 1);
        // Gives each spike its own phase for the sway in FanSpike. Only the first keeps 0, and
        // that is how it knows to throw the spark.
        r->busy += 1792;
        r->rotY += 128;
    }
    EndEffect(r);
}

void FanSpike(ObjectRecord *r)
{
    static const AttackShape shape = {0, -150, 100, 150, 0, 300};
    if (!(r->flags & DONE)) {
        if (r->busy == 0 && r->savedHeading == 0) {
            r->savedHeading = 1;   // the fan's first spike throws one spark
            int32_t a = GameRandom() % 4096;
            r->vx = rsin(a) * 20, r->vy = (20 + GameRandom() % 16) << 12, r->vz = rcos(a) * 20;
            SpawnPool3Object(r, &r->x, nullptr, SPIKE_SPARK, r->spawnParam2, -1);
        }
        AddObjectColour(r, 8, 8, 8);
        if (r->red > 127) r->flags |= DONE;
        return;
    }
    r->scaleX = (int16_t)(r->scaleX + ((8192 - r->scaleX) >> 3));
    r->scaleZ = (int16_t)(r->scaleX * 3 / 2);
    // Each frame closes a quarter of the gap to a height that swings between 4096 and 20480. A
    // step of 256 in 4096 repeats the swing every 16 frames.
    r->scaleY = (int16_t)(r->scaleY + ((2 * rsin(r->busy + 256 * r->state) - r->scaleY + 12288) >> 2));
    int32_t before[3] = {r->x, r->y, r->z};
    r->x += rsin(r->rotY) * 16, r->z += rcos(r->rotY) * 16;
    ResolveGroundKeepingHeight(r);
    if (r->y <= r->floorHeight && !((r->collision & 0x2000) && !(r->collision & 0x200))) r->y = r->floorHeight;
    // A spike that runs into something goes back to where it was, height included, but keeps
    // swaying and can still strike.
    if (r->collision & GROUND) r->x = before[0], r->y = before[1], r->z = before[2];
    // A spike that has faded to 32 or less no longer hurts, though it is not gone yet.
    if (r->red > 32) {
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 8);
    }
    // The first twenty lit calls keep full colour; FadeEffect is first reached on the
    // twenty-first.
    if (++r->state > SPIKE_LIT_FRAMES && FadeEffect(r, 8)) EndEffect(r);
}
