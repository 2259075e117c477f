// Family B: a bouncing creature that hurts whoever touches it at every
// moment, lunges and slides along its heading with its body stretched by
// its speed, jumps, and leaps onto its quarry to cling there until the
// player shakes it off.  It keeps to its own section of the map and steps
// down small drops; a wall turns it about.
#include "base/pads.h"
#include "party/combat.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "maps/enemies/fighter_leaping.h"
#include "maps/mapobjects/map_objects.h"

enum { LUNGE = 2, CLING = 7, SLIDE = 8, TURN_ABOUT = 9, HIT_TIMER = 16, CLING_SOUND = 62, CLING_NEAR = 101 };
enum : int32_t {
    SCALE = 4096, LUNGE_END = 0x6000, SLIDE_END = 0x5000, CLING_LIFT = 0x28000, CLING_FRAMES = 100,
    CLING_SOUND_PITCH = 512, CLING_SOUND_VOLUME = 9728,
};
enum : uint16_t { DIRECTIONS = 0xF0 };

// Its body touches in every state: the shape is tried every frame.
static void Touch(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member) return;
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    ResolveAttack(e, member);
    if (e->aiState != CLING) {
        PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
        return;
    }
    int32_t sample = MapSoundSample(CLING_SOUND);   // the map's own sound
    if (sample >= 0) PlaySoundAtRecord(member, sample, CLING_SOUND_PITCH, CLING_SOUND_VOLUME);
}

static void Unstretch(ObjectRecord *e) { e->scaleY = e->scaleZ = SCALE; }

// A move along the heading from animation 2 held at frame 1: the speed
// decays by `decay` each frame until below `end`; the body stretches with
// the speed.  A lunge also ends within the quarry's reach.
static void Glide(Fighter *f, int32_t decay, int32_t end, bool reaches)
{
    ObjectRecord *e = f->enemy;
    e->animation = 2, e->frame = 1;
    e->work92 -= e->work92 >> decay;
    if (reaches && f->distance < e->state) {
        e->aiTimer = 0;
    } else if ((reaches ? e->work92 & (int32_t)0xFFFFF000 : e->work92) < end) {
        e->aiTimer = 0;
        e->work92 = 0;
        Unstretch(e);
    }
    e->scaleZ = (int16_t)((e->work92 >> 5) + SCALE);
}

// The entry of a glide: its speed, the move from the next frame.
static void StartGlide(ObjectRecord *e, int32_t speed)
{
    PlayAnimation(e, 2, 1, true);
    e->busy = 1;
    e->work92 = speed;
}

static void Lunge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        StartGlide(e, (GameRandom() % 5 + 3) * 0x4000 + (f->pressure >> 5) * 4);
        return;
    }
    Glide(f, 4, LUNGE_END, true);
}

static void Slide(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        StartGlide(e, ((f->pressure & ~3) + (GameRandom() % 50) * 4) << 10);
        return;
    }
    Glide(f, 3, SLIDE_END, false);
}

// Leap at the quarry, following it through the air; landed within 100
// units it clings (busy 2 on, the wobble's phase) for up to 100 frames
// (work20), less 3 for each new press of a direction.
static void Cling(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *q = e->parent;
    if (e->busy == 0) {
        if (e->flags & OBJ_AIRBORNE) {
            e->aiTimer = 0;
            return;
        }
        PlayAnimation(e, 2, 0, false);
        e->vy += CLING_LIFT;
        e->flags |= OBJ_AIRBORNE;
        e->busy = 1;
    }
    if (e->busy == 1) {
        e->animation = 2, e->frame = 0;
        e->vx = (q->x - e->x) >> 4;
        e->vz = (q->z - e->z) >> 4;
        if (!(e->flags & OBJ_AIRBORNE)) {
            int32_t dx = (q->x - e->x) >> 12, dz = (q->z - e->z) >> 12;
            if (SquareRoot0((uint32_t)(dx * dx + dz * dz)) < CLING_NEAR) {
                e->busy = 2;
                e->work20 = CLING_FRAMES;
            } else {
                e->aiTimer = 0;
            }
        }
        if (e->collision & FIGHTER_WALLS) e->aiTimer = 0;
        return;
    }
    e->vx = (q->x - e->x) >> 1;
    e->vz = (q->z - e->z) >> 1;
    e->scaleY = (int16_t)(rsin(e->busy) + 8192);
    e->scaleX = e->scaleZ = (int16_t)((rcos(e->busy) >> 2) + SCALE);
    e->busy += 200;
    if (e->busy > 4095) e->busy -= 4096;
    if (e->busy <= 2) e->busy += 2;
    e->work92 = 0;
    const PadEventRecord *pad = StrugglePad(q);
    if (pad && (pad->pressed & DIRECTIONS)) {
        e->work20 -= 3;
        if (e->work20 < 0) e->work20 = 1;
    }
    if (q->flags & OBJ_KNOCKED_OUT) e->work20 = 1;
    if (--e->work20 == 0) {
        e->aiTimer = 0;
        e->scaleY = SCALE;
    }
}

// AI state 9: ease round to the heading W, the body easing back.
static void TurnAbout(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->busy = 0;
    SwitchAnimation(e, 0);
    e->rotY += (e->state - e->rotY) >> 3;
    int32_t left = e->state - e->rotY;
    if (left < 50 && left > -50) e->aiTimer = 0;
    e->work92 = 0;
    e->scaleZ += (SCALE - e->scaleZ) >> 2;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case LUNGE: Lunge(f); return true;
    case CLING: Cling(f); return true;
    case SLIDE: Slide(f); return true;
    case TURN_ABOUT: TurnAbout(f); return true;
    }
    return false;
}

// It acts (touches) in every frame.
static void FrameStart(Fighter *f) { f->enemy->flags |= OBJ_ACTING; }

// A wall on the ground turns it about: W is drawn from the heading as it
// was, before the heading is brought within one turn.
static void TurnFromWall(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = TURN_ABOUT;
    e->aiTimer = 1;
    e->state = (int16_t)(e->rotY + 1024 + GameRandom() % 1024);
    if (e->rotY > 4095) e->rotY -= 4096;
    e->busy = 0;
    Unstretch(e);
    e->work92 = 0;
}

static void StoppedInAir(Fighter *f) { f->enemy->scaleY = SCALE; }

// While struck its body takes its own shape.
static void StruckShape(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->hitTimer) e->scaleX = e->scaleY = e->scaleZ = SCALE;
}

static void ChooseTurnAbout(Fighter *f)
{
    ChooseState(f, TURN_ABOUT);
    f->enemy->state = (int16_t)(GameRandom() % 4096);
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 30) {
            ChooseApproach(f, 80);
        } else if (r < 50) {
            ChooseHoverHold(f);
        } else if (r < 90 && f->distance > f->pressure + 100) {
            ChooseState(f, CLING);
            e->state = (int16_t)GameRandom();
        } else {
            ChooseTurnAbout(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) {
                ChooseFarWait(f);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseTurnAbout(f);
        } else if (r < 80) {
            ChooseState(f, SLIDE);
        } else {
            ChooseFarWait(f);
        }
        break;
    default:
        if (r < 50) {
            ChooseFarLow(f);
        } else if (r < 70) {
            ChooseState(f, SLIDE);
        } else if (r < 90) {
            ChooseTurn(f);
        } else {
            ChooseJump(f);
        }
        break;
    }
}

static const FighterFamily FamilyB = {
    3, {0, -50, 50, 100, 0, 150}, 0, 200, {1, 128}, {0, 0}, {0, 0}, 0, 0, 0, 2,
    0, 0, 0, 250, false, Touch, Action, Choose, StruckShape, nullptr, {0, 1, 2, 2, 2},
    false, {}, 0, 0, 0, 0, 0, nullptr, true, 0, false,
    nullptr, nullptr, nullptr, StruckShape,
    FrameStart, false, true, false, nullptr, nullptr, 0, false,
    0, false, false, false, false,
    0, false,
    12, true, true, 0, TurnFromWall, false,
    true, StoppedInAir,
};

void FighterEnemyB(ObjectRecord *enemy) { RunFighter(enemy, &FamilyB); }
