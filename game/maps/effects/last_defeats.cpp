// The defeats of the last bosses (map sets 26 and 27) that have steps of
// their own, the final defeat that ends the field and starts the ending
// video, and the pieces those defeats throw: spinning columns, spikes,
// shards, domes, rings, rays and sprites, and map set 27's two-mode spark.
//
// Fields of a defeat object as in defeat_sequences.cpp: busy its state
// timer, work20 a work word, work22 the counter, savedHeading a sound
// counter, work92 a second counter or pause, gravity a timer or (the final
// defeat) the boss's animation.  The pieces: busy a timer, speed, angle or
// radius, work20 a mode, age or elevation, work22 the spawner's counter
// carried on, gravity a distance or count, work92 a speed or radius, the
// velocity words the centre.
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "maps/effects/defeat_frame.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"
#include "party/party_update.h"
#include <string.h>

// Plays the last bosses' defeats and moves the loose pieces they throw. Each defeat function
// passes its DefeatKind row to DefeatFrame; the row's step then plays sounds, spawns pieces by
// type number at set counts of work22, and changes the boss's colour, scale or frame. A piece sets
// itself up while its state is 0 and then runs from its own record until EndEffect. Some pieces
// keep the work22 they got from their spawner and so follow its clock, which is why a step has to
// have its words and position right before it spawns. U is one unit of position.
enum { U = 4096 };

namespace {

void Sound(int sample, int pitch, int volume) { StartSound(sample, pitch, volume, volume); }

void Spawn2(ObjectRecord *r, int type, int n = 1)
{
    for (int i = 0; i < n; i++) SpawnPool2Object(r, type, 0, -1);
}
void Spawn3(ObjectRecord *r, int type, int n = 1)
{
    for (int i = 0; i < n; i++) SpawnPool3Object(r, &r->x, nullptr, type, 0, -1);
}
// A pool-2 child handed work20 = value (the own word put back).
void Spawn2With(ObjectRecord *r, int type, int16_t value, int n = 1)
{
    int16_t kept = r->work20;
    r->work20 = value;
    Spawn2(r, type, n);
    // SpinningColumnPair spawns its other half through this and reads its own work20 on each call
    // to tell which half it is. Left at 1, the word would turn the base into the column on the
    // next frame.
    r->work20 = kept;
}

// The colour bytes down by d, all three 0 once red is under d; true when
// black.
bool DarkenBoss(ObjectRecord *boss, int d)
{
    // Only red is tested, so the three bytes are expected to fall together. Red 128 with d 10
    // takes twelve steps down to 8, and the thirteenth call blacks it and returns true. Red equal
    // to d goes to 0 with false, and the next call reports black.
    if (boss->red < d) {
        SetColour(boss, 0, 0, 0);
        return true;
    }
    AddObjectColour(boss, (int16_t)-d, (int16_t)-d, (int16_t)-d);
    return false;
}

// --- Map set 26 ------------------------------------------------------------------------------------

bool FadeAndBurstStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) r->savedHeading = 0, r->work92 = 0;
    if (r->state == 1) {
        if (n < 60) {
            if (r->savedHeading == 0) Sound(32, 2048, 4608);
            if (r->work92 == 0) Sound(32, 800, 4096);
            // Two loops of different length run side by side, 6 frames and 21 frames, so their
            // sounds fall on the same frame only every 42 frames.
            if (++r->savedHeading == 6) r->savedHeading = 0;
            if (++r->work92 == 21) r->work92 = 0;
            Spawn3(r, 196);
        }
        // Bit 1 is clear for two counts and then set for two, so the motion is advanced at counts
        // 0, 1, 4, 5 and so on, half of the time.
        if (!(n & 2)) AdvanceAndHold(d);
        AddObjectColour(boss, -1, -1, -1);
    }
    if (n == 70) {
        Spawn2(r, 201);
        // State 2 stops the fade, the motion and the type 196 pieces above, which all need state
        // 1. The boss is hidden on the frame the burst is spawned, so one takes the other's place.
        r->state = 2;
        boss->flags |= OBJ_HIDDEN;
        Sound(46, 512, 4096);
    }
    if (n == 71) Sound(34, 1024, 4096);
    if (n == 72) Sound(34, 1789, 2048);
    if (n == 75) Sound(46, 682, 4608);
    return false;
}

bool StretchStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) {
        r->work20 = 0;
        Spawn2(r, 193);
        RequestAmbientColour(250, 250, 250, 2);
    }
    if (!(n & 1)) AdvanceAndHold(d);
    if (n > 50) {
        boss->scaleY = (int16_t)(boss->scaleY + 100 > 30000 ? 30000 : boss->scaleY + 100);
        AddObjectColour(boss, -8, -8, -8);
    }
    if (n > 60) {
        // Only scaleX is tested, and both scales are then set to 0 together. From 4096 this takes
        // 41 steps, the last one giving -4.
        boss->scaleX -= 100, boss->scaleZ -= 100;
        if (boss->scaleX < 0) {
            boss->scaleX = boss->scaleZ = 0;
            RestoreAmbient(r);
        }
    }
    // No two entries share a count, so at most one of these sounds starts on a frame.
    static const struct {
        int16_t at, sample, pitch;
    } sounds[] = {{0, 22, 512},   {20, 22, 512},  {40, 22, 512},  {60, 22, 512},  {80, 22, 512},  {1, 15, 512},
                  {21, 15, 512},  {41, 15, 512},  {61, 15, 512},  {81, 15, 512},  {2, 17, 250},   {3, 32, 1024},
                  {23, 32, 1194}, {43, 32, 1364}, {63, 32, 1534}, {73, 32, 1024}, {83, 32, 1959}, {64, 10, 800},
                  {65, 10, 1364}};
    for (const auto &s : sounds) {
        if (n == s.at) Sound(s.sample, s.pitch, 4096);
    }
    return false;
}

// --- Map set 27 ------------------------------------------------------------------------------------

const int16_t ChimeLadder[30] = {256, 277, 298, 319, 341, 362, 383, 405, 426, 447, 468, 489, 512, 554, 597,
                                 639, 682, 724, 767, 809, 852, 894, 937, 979, 1024, 1109, 1194, 1279, 1364, 1449};
// Lies past the ladder's 30 entries, so one word can tell the climb (0 to 29) from the repeated
// top note (100 to 139) and the silence after it (140).
enum { CHIME_TOP = 100 };

// The counter is raised in the step, after the sounds.
bool ShrinkChimeStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (d.setUp) {
        Spawn2(r, 198);
        r->savedHeading = 0;
    }
    int16_t n = r->work22;
    if (n == 0) Sound(45, 125, 4096);
    if (n == 1) Sound(45, 200, 4096);
    if (n & 1) {
        int16_t &chime = r->savedHeading;
        // Tested before the climb, so the last ladder note and the first repeat fall on different
        // odd counts. The ladder sounds at counts 5 to 63 and the 40 repeats at 65 to 143.
        if (chime >= CHIME_TOP && chime < CHIME_TOP + 40) {
            Sound(49, 1449, 4096);
            chime++;
        }
        if (n > 3 && chime < 50) {
            // The pitch doubles every twelve entries: 256 at entry 0, 512 at 12 and 1024 at 24.
            Sound(49, ChimeLadder[chime], 4096);
            if (++chime == 30) chime = CHIME_TOP;
        }
    }
    // From here n is the raised value, one ahead of the sounds above. Type 199 therefore comes for
    // 150 frames, and type 200 at the eleven even counts from 150 to 170.
    n = ++r->work22;
    boss->scaleX -= 30, boss->scaleY -= 30, boss->scaleZ -= 30;
    if (boss->scaleX < 0) boss->scaleX = boss->scaleY = boss->scaleZ = 0;
    boss->y += 100;
    if (n <= 150) Spawn2(r, 199);
    if (!(n & 1) && n >= 150 && n <= 170) Spawn2(r, 200);
    if (n == 150) Sound(37, 800, 4096);
    if (n == 151) Sound(37, 1024, 4096);
    if (!(n & 1)) AdvanceAndHold(d);
    return false;
}

bool WhiteoutStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) r->savedHeading = 0;
    DarkenBoss(boss, 2);
    RequestAmbientColour(250, 250, 250, 2);
    int16_t t = ++r->busy;
    r->work20++;
    if (n < 60) Spawn3(r, 249);
    if (r->work20 == 7 && n < 70) {
        r->work20 = 0;
        Spawn2(r, 195);
    }
    if (t == 20) {
        Spawn2(r, 196);
        Sound(17, 250, 4096);
    }
    if (t == 21) Sound(17, 800, 4096);
    if (t == 22) Sound(22, 125, 4096);
    if (t == 23) Sound(22, 400, 4096);
    // The && chain raises savedHeading only inside the window, so the sound comes on every fifth
    // frame of it: t 30, 35 and on to 95.
    if (t >= 26 && t <= 99 && ++r->savedHeading == 5) {
        Sound(45, 512, 4096);
        r->savedHeading = 0;
    }
    if (!(t & 1)) AdvanceAndHold(d);
    // The row has OWN_END, so this return value, taken from busy and not from the counter, is what
    // ends the defeat.
    return t == 140;
}

enum { CHAINS_WAITING = 2, CHAIN_SEGMENTS = 4 };

bool LightningStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) r->gravity = 0, r->work92 = CHAINS_WAITING, r->savedHeading = 0;
    if (n == 0) Sound(32, 512, 4096);
    if (n == 1) Sound(32, 800, 4096);
    if (n == 2) Sound(35, 512, 4096);
    // Drawn on every frame, even outside the window that uses it. Drawing it only when needed
    // would shift the random numbers all later callers get.
    int pick = GameRandom() % 10;
    r->gravity++;
    // The launch comes at 45 at the latest, and from 35 on with one chance in ten a frame. Setting
    // gravity to 100 makes it 101 on the next frame, past the upper bound, so there is one launch.
    if ((r->gravity >= 45 || (r->gravity >= 35 && pick == 1)) && r->gravity <= 100) {
        r->savedHeading = 1;
        r->gravity = 100;
        r->work20 = CHAIN_SEGMENTS;
        Spawn2(r, 197, 6);
        if (r->work92 == CHAINS_WAITING) Spawn2(r, 197, 6);
        // The raise moves work92 off CHAINS_WAITING, which is how the lines below know that the
        // launch has happened and the boss may darken.
        r->work92++;
    }
    int16_t &ladder = r->savedHeading;
    // Starts the frame after the launch and runs for 47 frames. Odd values play at full volume,
    // even ones fall by 64 a step, from 4736 at 2 to 1792 at 48.
    if (ladder >= 2 && ladder <= 48) {
        if (ladder & 1) StartSound(38, 3238, 4864, 4864);
        else StartSound(38, 3574, 4864 - 64 * ladder, 4864 - 64 * ladder);
        ladder++;
    }
    if (ladder == 1) ladder = 2;
    bool launched = r->work92 != CHAINS_WAITING;
    if (launched && DarkenBoss(boss, 10)) boss->flags |= OBJ_HIDDEN;
    if (!(n & 1)) AdvanceAndHold(d);
    return n > 130 && launched;
}

// --- The final defeat ------------------------------------------------------------------------------

// The frame count rides in the owner word, which no piece reads.
static_assert(sizeof(ObjectRecord *) == sizeof(int32_t), "the frame count shares the owner word");
// memcpy moves the bits without reading a pointer object through an int type, which the language
// forbids. While the count is held here, owner must not be followed as a pointer.
static int32_t FrameCount(const ObjectRecord *r)
{
    int32_t n;
    memcpy(&n, &r->owner, sizeof n);
    return n;
}
static void SetFrameCount(ObjectRecord *r, int32_t n) { memcpy(&r->owner, &n, sizeof n); }

enum { LAST_ANIMATION = 14, SKIPPED_ANIMATION = 13, PAUSE_FRAME = 27, FADE_START = 320, FADE_STEP = 5 };
enum { ENDING_VIDEO_STATE = 7, LEAVE_FIELD = 253, ENDING_FINAL = 3 };

// Plays animations 11, 12 and 14 in turn, one frame for every two counts, with a pause at frame 27
// of the last. gravity holds the animation number.
void FinalBossFrames(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (r->work22 & 1) {
        if (r->work92 != 0) {
            r->work22--;   // stands still through the pause
        } else if (d.found) {
            int32_t count = MotionFrameCount(boss);
            if (++boss->frame >= count) {
                boss->frame = 0;
                // After 12 the raise gives 13, which becomes 14 and starts at frame 0. After 14 it
                // gives 15, which goes back to 14 with the frame held at count - 1, so the boss
                // keeps its last pose.
                if (++r->gravity == SKIPPED_ANIMATION) r->gravity = LAST_ANIMATION;
                if (r->gravity > LAST_ANIMATION) {
                    r->gravity = LAST_ANIMATION;
                    boss->frame = (int16_t)(count - 1);
                }
            }
        }
    }
    // A result of -1 means work92 was 0 before, so a pause that is already running is not started
    // again. The next line puts the -1 back to 0 for the same test on the next frame.
    if (--r->work92 == -1 && r->gravity == LAST_ANIMATION && boss->frame == PAUSE_FRAME) r->work92 = 10;
    if (r->work92 < 0) r->work92 = 0;
}

// The first call, at count 320, sets the tint to 0, and later calls step it until red is exactly
// 255, which is 51 steps of 5. The exit words are then written again on each call until the field
// ends.
void FinalFade(ObjectRecord *r, int16_t n)
{
    if (n == FADE_START) {
        SetScreenTint(0, 0, 0);
    } else if (ScreenTintA.r != 255) {
        StepScreenTint(FADE_STEP);
    }
    if (ScreenTintA.r == 255) {
        FieldExitCode = LEAVE_FIELD;
        GameState = ENDING_VIDEO_STATE;
        EndingByte = ENDING_FINAL;
        FieldFlags |= 0x2;
    }
    Spawn3(r, 199, 7);
}

// Works on two clocks. t goes up on every call and drives the shake and the two early sounds; n is
// work22, which FinalBossFrames holds back during the boss's pause, and drives the pieces, ambient
// colours and fade. n has to be read after FinalBossFrames for that reason.
bool FinalStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (d.setUp) SetFrameCount(r, 0);
    int32_t t = FrameCount(r) + 1;
    SetFrameCount(r, t);
    if (t > 102) SetViewOffsetNearListener(r, 999, (t & 1) ? 8 : 0, 999);
    if (t == 97) Sound(11, 450, 6144);
    if (t == 98) Sound(32, 512, 6144);
    FinalBossFrames(d);
    int16_t n = r->work22;
    // found comes first, so the motion is not looked up when the search gave no boss.
    bool onLast = d.found && boss->frame >= MotionFrameCount(boss) - 1;
    if (r->gravity == LAST_ANIMATION && onLast && n < 190) {
        Spawn3(r, 197, 3);
        if (r->savedHeading == 0) Sound(5, 256, 5120);
        if (r->savedHeading == 1) Sound(5, 400, 8192);
        // Stops at 2, so the two sounds play once each while the pieces go on up to count 189. The
        // 2 is also what the block at 241 waits for.
        if (r->savedHeading < 2) r->savedHeading++;
    }
    if (n == 175) {
        RequestAmbientColour(255, 255, 255, 2);
        r->busy = 0;
    }
    if (n >= 176 && n <= 299 && ++r->busy == 2) {   // a spike every second frame
        Spawn2(r, 203);
        r->busy = 0;
    }
    if (n >= 241 && n <= 279) {
        if (r->savedHeading == 2) {
            Sound(32, 800, 4864);
            r->savedHeading = 3;
        }
        Spawn3(r, 198);
    }
    if (n == 270) {
        r->savedHeading = 0;
        Spawn2(r, 205);
    }
    if (n >= 270 && n <= 320) {
        if (r->savedHeading == 0) Sound(40, 256, 4096);
        if (++r->savedHeading == 7) r->savedHeading = 0;
    }
    if (n >= 270 && n <= 280 && (n & 1)) {
        // The height is lent to the spawn and taken back, since the other spawns start from r->y
        // too. This happens at the five odd counts from 271 to 279.
        r->y += 230 * U;
        Spawn2(r, 206);
        r->y -= 230 * U;
    }
    if (n >= 270 && n <= 300) Spawn2(r, 207, 2);
    if (n == 280) {
        Sound(5, 800, 4096);
        RequestAmbientColour(255, 150, 150, 2);
        Spawn2With(r, 204, 16);
    }
    if (n == 285) Spawn2With(r, 204, 11);
    if (n >= FADE_START) FinalFade(r, n);
    if (n + 1 == 500) {   // reached only if the field has not ended
        ScreenTintA = {0, 0, 0, 1};
        return true;
    }
    return false;
}

const bool Y = true, N = false;
// set, boss, animation, flags, stands, clears bit 0, saves ambient, writes member, resets frame, fade, count,
// end, camera, script, member, unfreeze, step (, keeps colour code, animation from gravity)
const DefeatKind FadeAndBurstRow = {26, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_BEFORE_END, 120,
                                    Y, 0, CONTACT_MEMBER, N, FadeAndBurstStep};
const DefeatKind StretchRow = {26, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_BEFORE_END, 200,
                               Y, 0, CONTACT_MEMBER, N, StretchStep};
// COUNTS_ITSELF goes with the raise of work22 inside ShrinkChimeStep; the two have to be changed
// together.
const DefeatKind ShrinkChimeRow = {27, 0, 2, OBJ_NO_SHADOW, Y, N, N, N, Y, FADE_AND_RELEASE, COUNTS_ITSELF, 240,
                                   Y, 0, CONTACT_MEMBER, N, ShrinkChimeStep};
const DefeatKind WhiteoutRow = {27, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, OWN_END,
                                Y, 0, NO_MEMBER, N, WhiteoutStep};
const DefeatKind LightningRow = {27, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, OWN_END,
                                 Y, 0, NO_MEMBER, N, LightningStep};
// The last Y takes the animation from gravity. FinalDefeat therefore has to set it to 11 before
// the first DefeatFrame call, and FinalBossFrames moves it on.
const DefeatKind FinalRow = {27, 0, 11, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, OWN_END,
                             Y, 0, CONTROLLED_MEMBER, N, FinalStep, Y, Y};

}  // namespace

void DefeatFadeAndBurst(ObjectRecord *r) { DefeatFrame(r, FadeAndBurstRow); }
void DefeatStretch(ObjectRecord *r) { DefeatFrame(r, StretchRow); }
void DefeatShrinkChime(ObjectRecord *r) { DefeatFrame(r, ShrinkChimeRow); }
void DefeatWhiteout(ObjectRecord *r) { DefeatFrame(r, WhiteoutRow); }
void DefeatLightning(ObjectRecord *r) { DefeatFrame(r, LightningRow); }

void FinalDefeat(ObjectRecord *r)
{
    if (r->state == 0) {   // before the first boss search
        r->gravity = 11;
        r->work92 = 0;
        r->savedHeading = 0;
    }
    DefeatFrame(r, FinalRow);
}

// --- The pieces ------------------------------------------------------------------------------------

namespace {

void StartModelPiece(ObjectRecord *r, int model, uint8_t column, int8_t row)
{
    r->animationSet = (uint8_t)model;
    r->spawnParam2 = column;
    r->spawnParam1 = (uint8_t)row;
}
int MapModel(int n) { return SharedModelCount + n; }
// Takes int32_t so that callers can pass sums and differences, then narrows to 16 bits without a
// check. A caller has to keep the values within 32767.
void SetScales(ObjectRecord *r, int32_t x, int32_t y, int32_t z)
{
    r->scaleX = (int16_t)x, r->scaleY = (int16_t)y, r->scaleZ = (int16_t)z;
}
void ShrinkScales(ObjectRecord *r, int32_t d) { SetScales(r, r->scaleX - d, r->scaleY - d, r->scaleZ - d); }
// Ends the piece with its scales at 0 once scaleX is under 0.
bool EndWhenGone(ObjectRecord *r)
{
    if (r->scaleX >= 0) return false;
    SetScales(r, 0, 0, 0);
    EndEffect(r);
    return true;
}

// The offset of a ray or shell at distance d, azimuth az, elevation el.
void PlaceOnRay(ObjectRecord *r, int32_t az, int32_t el, int32_t d)
{
    // h is the level part of the distance in whole units; times rsin or rcos, where 4096 is 1, it
    // becomes a position. With el 0 and d 1000, h is 1000 and the height stays. The centre must
    // have been saved in the velocity words first.
    int32_t h = rcos(el) * d >> 12;
    r->x = r->vx + h * rsin(az);
    r->z = r->vz + h * rcos(az);
    r->y = r->vy + rsin(el) * d;
}

SpriteDescriptor DualSparks[2] = {{192, 168, 15, 15, 1, 2, 16, 0}, {208, 168, 15, 15, 1, 2, 16, 0}};
SpriteDescriptor Stars[1] = {{0, 120, 16, 16, 1, 2, 16, 0}};
SpriteDescriptor SpiralSpecks[1] = {{0, 0, 8, 8, 1, 3, 16, 0}};

enum { SPIRAL_MODE = 0, RED_FLASH_MODE = 2 };

// Circles the saved centre on a widening path while y goes up 8 units a frame. work92 is the
// radius, 20 to 49 at first and 20 to 39 more each frame; work22 is the turn, 100 to 149 of 4096.
// It ends on frame 51 at the latest, and from frame 31 on with one chance in 50.
void SpiralSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, DualSparks);
        r->spriteFrame = (uint8_t)(GameRandom() & 1);
        r->spawnParam2 = 10, r->spawnParam1 = 0;
        r->busy = (int16_t)(GameRandom() & 4095);
        r->work92 = GameRandom() % 30 + 20;
        r->gravity = 0;
        SetScale(r, 1024);
        r->y += 100 * U;
        SaveCentre(r);
        r->work22 = (int16_t)(GameRandom() % 50 + 100);
        SetColour(r, 128, 128, 128);
    }
    OrbitStep(r, r->work92, r->busy);
    r->y += 8 * U;
    r->busy = (int16_t)((r->busy + r->work22) & 4095);
    r->work92 += GameRandom() % 20 + 20;
    int32_t s = r->scaleX + 200 > 5000 ? 5000 : r->scaleX + 200;
    SetScale(r, s);
    r->gravity++;
    if (r->gravity > 50 || (r->gravity > 30 && GameRandom() % 50 == 1)) EndEffect(r);
}

}  // namespace

// One routine for both halves, told apart by work20: the base (0) widens and then spawns the
// column (1). Neither clears work22, so the column goes on with its spawner's count and both leave
// their growing state at 60.
void SpinningColumnPair(ObjectRecord *r)
{
    bool base = r->work20 == 0;
    if (r->state == 0) {
        if (base) {
            StartModelPiece(r, 38, 15, 0);
            SetScales(r, 0, 6000, 0);
            r->y += 20 * U;
        } else {
            StartModelPiece(r, 5, 15, 0);
            SetScales(r, 8000, 0, 8000);
        }
        r->state = 1;
        r->busy = base ? 0 : 100;
        r->gravity = 0;
        r->colourFlags |= 0x01;
    }
    r->rotY += 100;
    if (base && r->state == 1) {
        // The scale is 17000 after 17 frames and is set to 18000 on the 18th. gravity then marks
        // the column as spawned, so the later frames at full width do not spawn another.
        if (r->scaleX + 1000 > 17999) {
            r->scaleX = r->scaleZ = 18000;
            if (r->gravity == 0) {
                r->gravity = 1;
                Spawn2With(r, 193, 1);
            }
        } else {
            r->scaleX += 1000, r->scaleZ += 1000;
        }
        if (r->work22 >= 60) r->state = 2;
    } else if (base) {
        r->scaleX -= 450, r->scaleZ -= 450;
        if (r->scaleX < 0) {
            r->scaleX = r->scaleY = 0;
            EndEffect(r);
        }
    } else if (r->state == 1) {
        r->scaleY = (int16_t)(r->scaleY + r->busy > 30000 ? 30000 : r->scaleY + r->busy);
        // busy is the growth per frame and itself grows from 100 to 1000, so the column shoots up
        // slowly at first.
        r->busy = (int16_t)(r->busy + 40 > 1000 ? 1000 : r->busy + 40);
        if (r->work22 == 60) r->state = 2;
    } else if (r->state == 2) {
        r->scaleX -= 200, r->scaleZ -= 200;
        if (r->scaleX < 150) {
            r->scaleX = r->scaleZ = 150;
            r->state = 3;
            r->busy = 0;
        }
    } else {
        // Ten frames of rest, then a climb that quickens: 22 units on frame 11, 122 on frame 61,
        // 3672 in all.
        if (++r->busy > 10) {
            r->y += r->busy * 2 * U;
            Spawn3(r, 243);
        }
        if (r->busy > 60) EndEffect(r);
    }
    r->work22++;
}

void DualModeSpark(ObjectRecord *r)
{
    if ((r->work20 == SPIRAL_MODE || r->work20 == RED_FLASH_MODE) && EffectSourceGone(r->parent)) {
        EndEffect(r);
        // RedFlash is not called again for this record, so the tint is put back here.
        if (r->work20 == RED_FLASH_MODE) ScreenTintA = {0, 0, 0, 1};
        return;
    }
    if (r->work20 == SPIRAL_MODE) SpiralSpark(r);
    else if (r->work20 == RED_FLASH_MODE) RedFlash(r);
}

void FlungSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Stars);
        // 1536 to 2559 is a half turn give or take an eighth, so the sprite flies out behind its
        // starting heading.
        r->rotY = (int16_t)(r->rotY + 1536 + (GameRandom() & 1023));
        r->busy = (int16_t)(GameRandom() % 30 - 15);
        r->work20 = 0;
        r->gravity = 0;
        r->y += 300 * U;
        r->work92 = GameRandom() % 5 + 3;
        r->spawnParam2 = 9, r->spawnParam1 = 0;
        SetScale(r, GameRandom() % 1500 + 2000);
    }
    r->x += rsin(r->rotY) * r->gravity;
    r->z += rcos(r->rotY) * r->gravity;
    r->y += r->busy * U;
    r->gravity = (int16_t)(r->gravity + r->work92);
    if (r->work20 >= 4) {
        AddObjectColour(r, -10, -10, -10);
        // Happens at ages 4 and 5 only. An acceleration of 3 to 7 drops to 1 to 5, so the sprite
        // still gains speed while it fades.
        if (r->work20 <= 5) r->work92--;
        if (r->red == 0) EndEffect(r);
    }
    r->work20++;
}

// One angle drives both the circle and the height, so each turn rises and falls once by 200 units,
// like a tilted ring. The radius loses 10 a frame and ends the sprite after 51 to 80 frames.
void OrbitSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Stars);
        r->rotY = (int16_t)(GameRandom() & 4095);
        r->y += (GameRandom() % 400 + 100) * U;
        SaveCentre(r);
        r->spawnParam2 = 2, r->spawnParam1 = 1;
        SetColour(r, 40, 0, 128);
        r->busy = (int16_t)(GameRandom() % 300 + 500);
    }
    OrbitStep(r, r->busy, r->rotY);
    r->y = r->vy + rsin(r->rotY) * 200;
    r->rotY += 100;
    r->busy -= 10;
    AddObjectColour(r, 2, 0, -2);
    if (r->busy < 0) EndEffect(r);
}

// Flies straight out along its own ray. The elevation is under a quarter turn, so many of them
// form the upper half of a shell. work22 is cleared at set-up, so the 200 frames are the sprite's
// own.
void ExpandingShellSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Stars);
        r->spawnParam2 = 1, r->spawnParam1 = 0;
        SetColour(r, 100, 130, 50);
        r->busy = (int16_t)(GameRandom() & 4095);
        r->work20 = (int16_t)(GameRandom() & 1023);
        r->gravity = 0;
        r->work22 = 0;
        r->work92 = GameRandom() % 20 + 10;
        r->y += 230 * U;
        SaveCentre(r);
    }
    r->work22++;
    PlaceOnRay(r, r->busy, r->work20, r->gravity);
    r->gravity = (int16_t)(r->gravity + r->work92);
    if (r->work22 == 200) EndEffect(r);
}

void RisingSpike(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, MapModel(2), 3, 0);
        r->x += (GameRandom() % 500 - 250) * U;
        r->z += (GameRandom() % 500 - 250) * U;
        r->scaleX = (int16_t)(GameRandom() % 6000 + 400);
        r->scaleZ = (int16_t)(GameRandom() % 2000 + 400);
        r->scaleY = 0;
        r->rotY = (int16_t)(GameRandom() & 4095);
        r->work22 = 0;
        r->busy = (int16_t)(GameRandom() % 20);
        r->state = 1;
    }
    // The rise's delay and the fade's share busy: from frame 10 both count it.
    if (r->state == 1 && r->busy-- == 1) {
        r->state = 2;
        StartSound(12, 512, 4096, 4096);
        StartSound(13, 2048, 2048, 2048);
    }
    if (r->state == 2) r->scaleY = (int16_t)(r->scaleY + 3000 > 28000 ? 28000 : r->scaleY + 3000);
    if (r->work22 == 10) r->busy = (int16_t)(GameRandom() % 20);
    if (r->work22 >= 10 && --r->busy < 0) {
        // Back to 0 so that the next --busy gives -1 again and the fade, once begun, runs on every
        // frame.
        r->busy = 0;
        AddObjectColour(r, -20, -20, -20);
        if (r->red == 0) EndEffect(r);
    }
    r->work22++;
}

void GrowingSpinner(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, MapModel(4), 4, 0);
        SetScales(r, 0, 0, 0);
        r->state = 1;
    }
    r->rotY += 200;
    if (r->state == 1) {
        SetScales(r, r->scaleX + 500, r->scaleY + 500, r->scaleZ + 500);
        // work20 comes from the spawner as the number of growing frames: 16 stops the scale at
        // 8000, 11 at 5500. It has to be at least 1 for this test to be met.
        if (r->work20-- == 1) r->state = 2;
    }
    if (++r->work22 == 500) EndEffect(r);
}

void FlatRing(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, MapModel(3), 8, 0);
        SetScales(r, 0, 4096, 0);
        r->y += 230 * U;
        r->state = 1;
    }
    r->scaleX += 1000, r->scaleZ += 1000;
    // Fading starts at 15000 on frame 15, and the ring ends at 30000 on frame 30.
    if (r->scaleX > 14999) AddObjectColour(r, -5, -5, -5);
    if (r->scaleX > 29999) {
        r->scaleX = r->scaleZ = 30000;
        EndEffect(r);
    }
}

// The two rays: outward from 230 units over the spawn, or inward to the
// spawn point from a drawn distance.
static void Ray(ObjectRecord *r, bool inward)
{
    if (r->state == 0) {
        StartModelPiece(r, 0, 3, 1);
        r->busy = (int16_t)(GameRandom() & 4095);
        r->work20 = (int16_t)(GameRandom() & 1023);
        r->gravity = inward ? (int16_t)(GameRandom() % 1000 + 100) : 0;
        r->work92 = GameRandom() % 60 + 50;
        if (!inward) r->y += 230 * U;
        SaveCentre(r);
        SetScales(r, 200, GameRandom() % 4000 + 2000, 200);
        r->colourFlags &= ~0x02;
        r->state = 1;
    }
    r->gravity = (int16_t)(r->gravity + (inward ? -r->work92 : r->work92));
    // Tested before the ray is placed, so an inward one is not drawn at a negative distance,
    // across the centre. An outward ray ends on its 28th to 61st frame, depending on its speed.
    if (inward ? r->gravity < 0 : r->gravity > 3000) {
        r->gravity = 0;
        EndEffect(r);
        return;
    }
    PlaceOnRay(r, r->busy, r->work20, r->gravity);
    r->rotY = (int16_t)(r->busy + 3072);
    // The long side is the model's y axis, so it is tilted by a quarter turn less the elevation: a
    // level ray lies flat, a steep one stands nearly upright.
    r->rotZ = (int16_t)(1024 - r->work20);
}

void OutwardRay(ObjectRecord *r) { Ray(r, false); }
void InwardRay(ObjectRecord *r) { Ray(r, true); }

// Starts black at nearly the largest 16-bit scale and loses 200 a frame. It brightens from scale
// 28000, the 20th frame, and ends on the 161st, when the scale falls below 0.
void ImplodingDome(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, MapModel(1), 15, 0);
        SetScales(r, 32000, 32000, 32000);
        r->colourFlags = 0xC0;
        SetColour(r, 0, 0, 0);
        r->state = 1;
    }
    r->rotY += 300;
    ShrinkScales(r, 200);
    if (r->scaleX <= 28000) AddObjectColour(r, 2, 2, 2);
    EndWhenGone(r);
}

// The radius shrinks from 2000 by 30 a frame, so the sprite ends on its 67th frame after a little
// over one and a half turns.
void SpiralInSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SpiralSpecks);
        r->spawnParam2 = 2, r->spawnParam1 = 1;
        r->work20 = 2000;
        r->busy = (int16_t)(GameRandom() & 4095);
        SetScale(r, 4096);
        SaveCentre(r);
    }
    OrbitStep(r, r->work20, r->busy);
    r->busy += 100;
    r->work20 -= 30;
    if (r->work20 < 0) EndEffect(r);
}

void RisingShard(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, 0, 3, 1);
        r->y += 50 * U;
        r->scaleY = 0;
        r->scaleX = (int16_t)(GameRandom() % 500 + 512);
        r->scaleZ = (int16_t)(GameRandom() % 500 + 512);
        r->rotZ = (int16_t)(GameRandom() & 1023);
        r->rotY = (int16_t)(GameRandom() & 4095);
        r->savedHeading = 0;
        r->state = 1;
    }
    if (r->savedHeading == 0) StartSound(15, 1874, 4096, 4096);
    if (r->savedHeading == 1) StartSound(15, 2048, 4096, 4096);
    r->scaleY = (int16_t)(r->scaleY + 3000 > 25000 ? 25000 : r->scaleY + 3000);
    r->savedHeading++;
    // On the spawner's clock: every shard of one defeat fades together.
    if (r->work22++ >= 70) {
        // Tested before subtracting, so red is not taken below 0. From 128, eight steps leave 8
        // and the ninth call ends the shard.
        if (r->red <= 15) {
            SetColour(r, 0, 0, 0);
            EndEffect(r);
        } else {
            AddObjectColour(r, -15, -15, -15);
        }
    }
}

// Swells ever faster, holds for two frames and collapses faster still. busy is the change per
// frame: 10, 20, 30 and so on pass 25000 on the 71st frame, at 25560, and steps of 70, 110, 150
// and so on then bring it below 0 in 35.
void PulseDome(ObjectRecord *r)
{
    if (r->state == 0) {
        StartModelPiece(r, 1, 3, 1);
        r->y += 20 * U;
        SetScales(r, 0, 0, 0);
        r->busy = 0;
        r->state = 1;
    }
    r->rotY += 200;
    if (r->state == 1) {
        r->busy += 10;
        ShrinkScales(r, -r->busy);
        if (r->scaleX > 25000) r->state = 2, r->busy = 0;
    } else if (r->state == 2) {
        if (++r->busy > 1) r->state = 3, r->busy = 30;
    } else {
        r->busy += 40;
        ShrinkScales(r, r->busy);
        EndWhenGone(r);
    }
}
