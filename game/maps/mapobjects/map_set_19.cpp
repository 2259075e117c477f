// Map set 19's objects: the puzzle of five touch switches and five
// toppling pillars that share the module's pillar switch word, the falling
// stone that keeps its fall in a map bit, and the two chime sources (one
// routine over a row of their differences).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/random.h"
#include "console/geometry.h"

uint32_t Set19PillarWord;

void ResetMapSet19Objects() { Set19PillarWord = 0; }

namespace {

enum { PILLARS = 5, FIRST_FALLEN_BIT = 0x20 };
enum : int16_t { STANDING = 1, FALLING = 2, SHAKING = 3, FALLEN = 4 };
enum { FALLEN_TILT = 1124, TOPPLE_SOUND = 20, LANDING_SOUND = 18, DUST = 48, DUST_COUNT = 31, TIPPING_FRAMES = 12 };

// The pillar's number (A) as 0-4; -1 outside 1-5.
int PillarIndex(const ObjectRecord *r) { return r->work20 >= 1 && r->work20 <= PILLARS ? r->work20 - 1 : -1; }
bool SwitchOn(int index) { return index >= 0 && (Set19PillarWord & (1u << index)); }
bool PillarFallen(int index) { return index >= 0 && (Set19PillarWord & (FIRST_FALLEN_BIT << index)); }

// Where each pillar lies once fallen (units).
struct FallenPose {
    int16_t x, y, z;
};
const FallenPose FallenPoses[PILLARS] = {
    {-1244, 249, -2500}, {-1044, 249, -2700}, {-1244, 249, 500}, {-244, 449, 1500}, {244, 449, 3100},
};

// The stone's states.
enum : int16_t { STONE_WAITING = 1, STONE_FALLING = 2 };
enum { STONE_SOUND = 19, STONE_DUST = 49, STONE_SPLASH = 50, STONE_GONE_Y = -500 };

int DustCount() { return GameRandom() % 5 + 6; }

// The chimes: a wait of random mod range + base frames, then their sounds
// 8 frames apart at volume v + each step's, v drawn below 1024.
struct ChimeForm {
    int waitRange, waitBase;
    int sound, pitch;
    const int16_t *volumes;
    int count;
};
const int16_t SequenceVolumes[] = {0, 256, 512, 1024, 512, 256, 0};
const int16_t SingleVolume[] = {768};
const ChimeForm Sequence = {60, 20, 16, 1024, SequenceVolumes, 7};
const ChimeForm Single = {160, 80, 17, 768, SingleVolume, 1};
enum : int16_t { CHIME_SET_UP = 1, CHIME_WAITING = 2, CHIME_PLAYING = 3 };
enum { CHIME_STEP = 8 };

// Words: wait length then step +18, wait count then base volume +20.  The
// states run on in one call while they follow each other.
void Chime(ObjectRecord *r, const ChimeForm &f)
{
    int16_t &length = r->busy, &count = r->work20;
    if (r->state == 0) {
        r->state = CHIME_SET_UP;
        r->busy = r->work20 = r->work22 = 0;
    }
    if (r->state == CHIME_SET_UP) {
        r->state = CHIME_WAITING;
        count = 0;
        length = (int16_t)(GameRandom() % f.waitRange + f.waitBase);
    }
    if (r->state == CHIME_WAITING && ++count == length) {
        r->state = CHIME_PLAYING;
        length = 0;
        count = (int16_t)(GameRandom() % 1024);
    }
    if (r->state == CHIME_PLAYING) {
        int16_t &step = length;
        if (step % CHIME_STEP == 0 && step / CHIME_STEP < f.count) {
            PlayMapSoundPlain(f.sound, f.pitch, count + f.volumes[step / CHIME_STEP]);
        }
        if (++step > (f.count - 1) * CHIME_STEP) r->state = CHIME_SET_UP;
    }
}

}  // namespace

// Once a member has stepped on it (the idle marker gone), switch A's bit
// every frame.
void TouchSwitchType8(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) return;
    if (r->work20 >= 1 && r->work20 <= PILLARS) Set19PillarWord |= 1u << (r->work20 - 1);
}

// Pillar A topples once switch A is on: 12 frames tipping, then faster
// until it lies at rotation z 1124, shakes the view and marks itself
// fallen.  Words: frame count +18, fall speed +92, sound flag +154, B the
// lowest height (units).
void TopplingPillarType9(ObjectRecord *r)
{
    int16_t &frames = r->busy, &sounded = r->gravity;
    int32_t &speed = r->work92;
    int index = PillarIndex(r);
    if (r->state == 0) {
        r->state = STANDING;
        frames = 0;
        speed = 1;
        sounded = 0;
    }
    if (!SwitchOn(index)) return;
    if (PillarFallen(index)) {
        const FallenPose &p = FallenPoses[index];
        r->rotZ = FALLEN_TILT;
        r->x = Units(p.x), r->y = Units(p.y), r->z = Units(p.z);
        return;
    }
    if (r->state == STANDING || r->state == FALLING) {
        CameraShakeBy(r, 0);
        if (++frames > TIPPING_FRAMES && r->state == STANDING) r->state = FALLING;
    }
    switch (r->state) {
    case STANDING:
        if (!sounded) {
            sounded = 1;
            PlayMapSound(r, TOPPLE_SOUND, 1024, 6144);
        }
        r->y -= Units(1);
        r->z += 3 * rsin(r->rotY);
        r->x += 3 * rcos(r->rotY);
        speed++;
        r->rotZ = (int16_t)(r->rotZ + speed);
        break;
    case FALLING:
        speed += 2;
        r->rotZ = (int16_t)(r->rotZ + speed);
        if (r->rotZ > FALLEN_TILT - 1) {
            r->rotZ = FALLEN_TILT;
            r->state = SHAKING;
            frames = 8;
            PlayMapSound(r, LANDING_SOUND, 1024, 4096);
            ContactDamage(r, 10);
            Effect(r, DUST, DUST_COUNT);
        }
        if (r->y <= Units(r->work22)) r->y = Units(r->work22);
        break;
    case SHAKING:
        frames = (int16_t)(frames > 0 ? frames - 1 : frames + 1);
        if (frames == 0) {
            r->state = FALLEN;
            Set19PillarWord |= FIRST_FALLEN_BIT << index;
        }
        frames = (int16_t)-frames;
        CameraShakeBy(r, frames);
        break;
    }
}

// A stone that falls once a member has stepped on it and stays gone: its
// map bit (A) is set at the first step.  Words: fall speed +18, roll rate
// A, yaw rate B, splash flag +92.
void FallingStoneType10(ObjectRecord *r)
{
    int16_t &speed = r->busy;
    if (r->flags & OBJ_KNOCKED_OUT) {
        if (MapBit(r->work20)) EndRecord(r);
        return;
    }
    if (r->state == 0) {
        r->state = STONE_WAITING;
        speed = 0;
        r->work92 = 0;
        SetMapBit(r->work20, 1);
        r->work20 = 0;
    }
    if (r->state == STONE_WAITING) {
        int draw = GameRandom();
        speed++;
        if ((draw % 20 == 1 && speed > 10) || speed == 30) {
            r->state = STONE_FALLING;
            speed = 5;
            r->work20 = (int16_t)(GameRandom() % 120 - 60);
            r->work22 = (int16_t)(GameRandom() % 50 - 25);
            PlayMapSound(r, STONE_SOUND, 1024, 6144);
            Effect(r, STONE_DUST, DustCount());
        }
    } else if (r->state == STONE_FALLING) {
        r->rotZ = (int16_t)(r->rotZ + r->work20);
        r->rotY = (int16_t)(r->rotY + r->work22);
        r->y -= Units(speed);
        speed = (int16_t)(speed + 2);
        if (r->y < 0) {
            r->red = 80, r->green = 20, r->blue = 150;
            r->flags |= OBJ_PROTECTED;
            if (!r->work92) {
                r->work92 = 1;
                Effect(r, STONE_SPLASH, DustCount());
            }
        }
        if (r->y < Units(STONE_GONE_Y)) EndRecord(r);
    }
}

void ChimeSequencerType11(ObjectRecord *r) { Chime(r, Sequence); }
void RandomChimeType12(ObjectRecord *r) { Chime(r, Single); }
