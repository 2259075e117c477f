// Flashes and sparks, and the critical-hit and status-hit flashes made of
// them.  A flash and a spark fade their 24-bit colour by 0x101010 a call and
// end when it is 0, so a start colour of equal multiples of 16 fades
// cleanly (the spawners use 96, 128 and 240).
#include "objects/flashes.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "field/sound_cues.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, LAST_PUFF_FRAME = 6, KEEP = 31 };
enum { PULSING_HALO = 104, WORD_LABEL = 41 };
enum { CHEST_FLASH_SET = 13, SMALL_FLASH_SET = 2, WORLD_FLASHES = 4, WORLD_FLASH_SPEED = 64 };

// value >> shift (the shift's low five bits); 0 for 31, which keeps.
int32_t ShiftedPart(int32_t value, int shift)
{
    shift &= 31;
    return shift == KEEP ? 0 : value >> shift;
}

// The status-hit's two sounds: 31 now, 47 three frames on.
const SoundCue StatusHitCues[] = {{31, 3, 1, 0, 3238, 4608}, {47, 0, 1, 0, 6476, 4608}};

// The chest flash both controllers spawn first: it follows the parent (also
// their owner and target) at half its height, shrinking from 8192 to 0.
FlashParameters ChestFlash(ObjectRecord *controller)
{
    ObjectRecord *parent = controller->parent;
    controller->owner = controller->stoodOn = parent;
    SetPalette(controller, 0, 7);
    FlashParameters p = {};
    p.followed = parent;
    p.offset[1] = GetActorHeight(parent) / 2 * UNIT;
    p.decayShift = KEEP;
    p.targetScale = 0;
    p.approachShift = 3;
    p.frames = 1;
    p.scale = 8192;
    p.colour = 240;
    SpawnFlash(controller, p, &controller->x, SpriteSet(CHEST_FLASH_SET), POOL3_FLASH, controller->spawnParam2, -1);
    return p;
}

}  // namespace

int32_t SpawnFlash(ObjectRecord *spawner, const FlashParameters &p, const int32_t at[3], SpriteDescriptor *sprites,
                   int type, int row, int column)
{
    // The position may lie in the spawner: read before the spawner changes.
    const int32_t place[3] = {at[0], at[1], at[2]};
    const ObjectRecord saved = *spawner;
    spawner->link = p.followed;
    spawner->work68 = p.offset[0], spawner->work72 = p.offset[1], spawner->work76 = p.offset[2];
    spawner->vx = p.velocity[0], spawner->vy = p.velocity[1], spawner->vz = p.velocity[2];
    spawner->busy = p.decayShift;
    spawner->work20 = p.targetScale;
    spawner->work22 = p.approachShift;
    spawner->frame = p.frames;
    spawner->scaleX = spawner->scaleY = p.scale;
    spawner->scaleZ = p.scaleShift;
    spawner->gravity = p.gravity;
    SetColour(spawner, p.colour, p.colour, p.colour);
    spawner->colourFlags = p.drawMode;
    int32_t spawned = SpawnPool3Object(spawner, place, sprites, type, row, column);
    *spawner = saved;
    return spawned;
}

void NextSpriteFrame(ObjectRecord *record, int count)
{
    record->spriteFrame = (uint8_t)(record->spriteFrame + 1 >= count ? 0 : record->spriteFrame + 1);
}

// A flash without a followed record turns its offset into a world position
// in its first call (state 1 marks that done).
void Flash(ObjectRecord *f)
{
    const ObjectRecord *followed = f->link;
    if (!followed && f->state == 0) {
        f->work68 += f->x, f->work72 += f->y, f->work76 += f->z;
        f->state = 1;
    }
    f->vx -= ShiftedPart(f->vx, f->busy);
    f->vy -= ShiftedPart(f->vy, f->busy);
    f->vz -= ShiftedPart(f->vz, f->busy);
    f->work68 += f->vx, f->work72 += f->vy, f->work76 += f->vz;
    f->x = f->work68 + (followed ? followed->x : 0);
    f->y = f->work72 + (followed ? followed->y : 0);
    f->z = f->work76 + (followed ? followed->z : 0);
    f->scaleX = (int16_t)(f->scaleX + ShiftedPart(f->work20 - f->scaleX, f->work22));
    f->scaleY = f->scaleX;
    NextSpriteFrame(f, f->frame);
    if (FadeColourWord(f)) {
        EndPoolObject(f);
    }
}

void Spark(ObjectRecord *s)
{
    ApplyObjectMotion(s);
    NextSpriteFrame(s, s->frame);
    if (FadeColourWord(s)) {
        EndPoolObject(s);
        return;
    }
    s->scaleX = (int16_t)(s->scaleX - ShiftedPart(s->scaleX, s->scaleZ));
    s->scaleY = s->scaleX;
}

// Frame 0 shows after the first call; each later call shows the next, and
// the one past frame 6 ends it (8 calls in all).
void ImpactPuff(ObjectRecord *puff)
{
    if (puff->state == 0) {
        puff->scaleX = puff->scaleY = 4096;
        puff->state = 1;
        return;
    }
    if (++puff->spriteFrame > LAST_PUFF_FRAME) {
        EndPoolObject(puff);
    }
}

// +18 and +20 are the halos' starting size and the size they reach.
void CriticalHitFlash(ObjectRecord *controller)
{
    ChestFlash(controller);
    controller->busy = 0x3000;
    controller->work20 = 2048;
    for (int i = 0; i < 2; i++) {
        SpawnPool2Object(controller, PULSING_HALO, controller->spawnParam2, -1);
    }
    EndPoolObject(controller);
}

// The world flashes start where the chest flash does and fly 64 units a
// call outward (heading, then elevation drawn), slowing by a quarter a call.
void StatusHitFlash(ObjectRecord *controller)
{
    FlashParameters world = ChestFlash(controller);
    world.followed = nullptr;
    world.decayShift = 2;
    world.scale = world.targetScale = 4096;
    world.approachShift = KEEP;
    world.frames = 3;
    for (int i = 0; i < WORLD_FLASHES; i++) {
        int32_t heading = RandomBelow(4096), elevation = RandomBelow(4096);
        LongVector v;
        RotateByAngles(&v, heading, elevation, WORLD_FLASH_SPEED);
        world.velocity[0] = v.x & ~63;
        world.velocity[1] = v.y;
        world.velocity[2] = v.z & ~63;
        SpawnFlash(controller, world, &controller->x, SpriteSet(SMALL_FLASH_SET), POOL3_FLASH,
                   controller->spawnParam2, -1);
    }
    ObjectRecord *parent = controller->parent;
    SpawnPool3Object(parent, &parent->x, WordLabelSprite(STATUS_HIT_WORD), WORD_LABEL, parent->spawnParam2, -1);
    QueueSoundCue(StatusHitCues, &controller->x);
    EndPoolObject(controller);
}
