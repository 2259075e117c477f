// The town's own effects: a chime of sparks that rise in spirals around
// the first enemy record, and the music that fades out and comes back as
// the track the story flags choose.
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"

enum { U = 4096 };

void ChimeSparkEmitter(ObjectRecord *r)
{
    const ObjectRecord &at = EnemyRecords[0];
    r->x = at.x, r->y = at.y, r->z = at.z;
    if (r->state == 0) {
        r->state = 1;
        r->work22 = 30;
    }
    for (int i = 0; i < 3; i++) SpawnPool3Object(r, &r->x, nullptr, 255, 0, -1);
    if (r->work22 == 30) StartSound(32, 597, 4096, 4096);
    if (r->work22 == 22) StartSound(32, 682, 4096, 4096);
    if (r->work22 == 14) StartSound(32, 724, 4096, 4096);
    if (--r->work22 == 0) EndEffect(r);
}

// Fields: busy the radius, work20 the angle step, work22 the angle,
// vx/vz the centre, vy the rise, gravity the fade.
static SpriteDescriptor Chimes[4] = {{0, 72, 24, 32, 1, 2, 16, 0}, {24, 72, 24, 32}, {48, 72, 24, 32}, {72, 72, 24, 32}};

void ChimeSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Chimes);
        SetPalette(r, 2, 0);
        r->busy = (int16_t)(GameRandom() % 40 + 20);
        r->work20 = (int16_t)(GameRandom() % 100 + 100);
        r->work22 = (int16_t)(GameRandom() & 0xFFF);
        r->vx = r->x, r->vz = r->z;
        r->vy = GameRandom() % 20 + 20;
        int grey = GameRandom() % 80 + 90;
        SetColour(r, grey, grey, grey);
        r->gravity = (int16_t)(-(GameRandom() % 10) - 10);
        SetScale(r, (GameRandom() & 0x3FF) + 3500);
    }
    OrbitStep(r, r->busy, r->work22);
    r->y += r->vy * U;
    r->work22 = (int16_t)(r->work22 + r->work20);
    AddObjectColour(r, r->gravity, r->gravity, r->gravity);
    if (r->red == 0) EndEffect(r);
    WrapFrame(r, 4);
}

void MusicFadeAndSwitch(ObjectRecord *r)
{
    FadeCdVolumeStep();
    if (FadeAttributes.cdVolume[0] != 0 || FadeAttributes.cdVolume[1] != 0) {
        return;
    }
    int track = FlagBlock[30] == 1 ? 1 : FlagBlock[30] == 2 ? 2 : 0;
    PlayMapMusic(track);
    EndEffect(r);
}
