// The defeat sequences: for a few seconds after a boss dies one pool-1
// object takes its record over, plays its defeat animation, fades, moves,
// swells or shrinks it amid the map set's sparks and debris, and at its end
// marks the boss finished and runs a map script for a member.  Every
// routine is one defeat frame over a row of data and a step of its own;
// the debris pieces two of them throw are here too.
//
// Fields of the defeat object: busy, work20 work words, work22 the counter
// (the frame number unless a routine counts otherwise), savedHeading a
// sound counter, vx/vy/vz the saved ambient colour, the position kept on
// the boss so that children spawn there.
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/camera.h"
#include "field/field.h"
#include "console/geometry.h"
#include "maps/effects/effects.h"
#include "maps/effects/defeat_frame.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"
#include "party/party_update.h"
#include "scripts/event_scripts.h"

// Runs a boss's death as a per-frame routine on an effect object, driven by a table row. On each
// call DefeatFrame finds the boss again, sets both records up if the object's state is 0, runs the
// row's step, tests for the end and moves the counter. A step keeps its progress in the object's
// state, busy, work20, work22 and savedHeading, and changes the boss directly, so those words mean
// something different in each step. Children are spawned from the object and can be handed a value
// through its work words, which is how the columns and falling pieces at the bottom get theirs.
enum { U = 4096 };

namespace {

// Blanked again on each call that finds no boss, so a step can write to d.boss without a null
// test, but nothing it stores there lasts to the next frame. Steps that need a real motion length
// test d.found first.
ObjectRecord Scratch;   // the boss when none is found

void Sound(int sample, int pitch, int volume) { StartSound(sample, pitch, volume, volume); }

// The view shake: one step toward 0 with the sign changed, into the
// vertical shake word near the listener.
void ShakeStep(ObjectRecord *r, int16_t &v)
{
    // From 10 the values run -9, 8, -7 and so on down to -1 and 0, ten steps in all. A call with v
    // already 0 would give -1 and start again, so callers stop once the word reaches 0.
    v = (int16_t)(v > 0 ? -(v - 1) : -(v + 1));
    SetViewOffsetNearListener(r, 999, v, 999);
}

void Spawn3(ObjectRecord *r, int type, int n = 1)
{
    for (int i = 0; i < n; i++) SpawnPool3Object(r, &r->x, nullptr, type, 0, -1);
}
// Pool-3 or pool-2 children handed work20 = value (the own word restored).
void Spawn3With(ObjectRecord *r, int type, int16_t value, int n = 1)
{
    // The caller's work20 is often a live counter (the flicker steps count in it), so it is
    // borrowed for the spawn and put back. The value has to be in place before the spawn call,
    // because that call is handed the whole object and not the value.
    int16_t kept = r->work20;
    r->work20 = value;
    Spawn3(r, type, n);
    r->work20 = kept;
}
void Spawn2With(ObjectRecord *r, int type, int16_t value)
{
    int16_t kept = r->work20;
    r->work20 = value;
    SpawnPool2Object(r, type, 0, -1);
    r->work20 = kept;
}

}  // namespace

// --- The defeat frame --------------------------------------------------------------------------

static void TakeOver(const DefeatKind &k, DefeatCtx &d, ObjectRecord &e)
{
    // This runs on each call and not just at set-up: the animation number, the flags and the
    // object's position are written anew every frame. A step that moves the object of a
    // standsOnBoss row therefore keeps the move for the rest of that call only.
    d.boss = &e;
    e.animation = k.animationFromGravity ? d.r->gravity : k.animation;
    e.flags |= k.bossFlags;
    if (k.standsOnBoss) d.r->x = e.x, d.r->y = e.y, d.r->z = e.z;
    if (!k.keepsColourCode) e.colourFlags |= 2;
    // Comes after the line that sets bit 1, and touches bit 0 alone, so a row asking for both ends
    // with bit 1 set and bit 0 clear.
    if (k.clearsColourBit0) e.colourFlags &= ~1;
}

// Every active enemy of the boss kind is taken over, the last is the boss.
static void FindBoss(const DefeatKind &k, DefeatCtx &d)
{
    // The boss pointer is not kept between frames. If the enemy stops being active halfway
    // through, the remaining calls run on the scratch record, while the counter and the end go on
    // as before.
    d.boss = nullptr;
    if (k.bossKind == BY_PARENT) {
        // A parent is taken without the active and kind tests used in the search below; a null
        // parent and the shared null record both count as no boss.
        if (d.r->parent && d.r->parent != &NullObjectRecord) TakeOver(k, d, *d.r->parent);
    } else {
        for (ObjectRecord &e : EnemyRecords) {
            // With two enemies of the kind, both get the animation and flags, but d.boss and the
            // object's position end on the later record. Set-up, the step and the finished mark
            // then reach that one alone.
            if ((e.flags & OBJ_ACTIVE) && (int)(e.kind & 0xFF) == k.bossKind) TakeOver(k, d, e);
        }
    }
    d.found = d.boss != nullptr;
    if (!d.found) {
        Scratch = ObjectRecord{};
        d.boss = &Scratch;
    }
}

static ObjectRecord *MemberOf(const DefeatKind &k, const ObjectRecord *boss)
{
    // The mask keeps the index within the four records 0 to 3. A scratch boss has contactBits 0,
    // so CONTACT_MEMBER then gives the first party record.
    switch (k.member) {
    case CUTSCENE_MEMBER: return &PartyRecords[CutsceneMember[k.mapSet] & 3];
    case CONTACT_MEMBER: return &PartyRecords[boss->contactBits & 3];
    case CONTROLLED_MEMBER: return &PartyRecords[ControlledMember & 3];
    case NO_MEMBER: break;
    }
    return nullptr;
}

// Reads the words that set-up fills for rows with savesAmbient, so a step may call it only under
// such a row, and must leave vx, vy and vz alone until the end.
void RestoreAmbient(ObjectRecord *r) { RequestAmbientColour(r->vx, r->vy, r->vz, 2); }

// The end count is tested for equality, and its meaning depends on the count mode. With
// COUNT_AFTER_END and 110, the step sees 0 to 110 and the sequence ends on call 111. With
// COUNT_BEFORE_END and 100, the step sees 0 to 99 and it ends on call 100. A step that moves
// work22 itself must land exactly on the end count.
void DefeatFrame(ObjectRecord *r, const DefeatKind &k)
{
    bool fades = k.fade == FADE_AND_RELEASE || (k.fade == FADE_WHILE_COUNTS_CLEAR && TempBlock[1] == 0) ||
                 (k.fade == BOTH_WHILE_FLAG_CLEAR && FlagBlock[2] == 0);
    if (fades) FadeCdVolumeStep();
    // The release is skipped in one case: BOTH_WHILE_FLAG_CLEAR with the flag set. The other three
    // modes release on every call, so a step that wants objects frozen has to freeze them again
    // each frame.
    if (k.fade != BOTH_WHILE_FLAG_CLEAR || fades) ReleaseObjectFreeze();
    // setUp is taken before the state changes below. The first step call therefore already sees
    // state 1, and d.setUp is what tells it that this is the first.
    DefeatCtx d = {r, nullptr, false, r->state == 0};
    FindBoss(k, d);
    ObjectRecord *boss = d.boss;
    if (r->state == 0) {
        r->state = 1;
        r->busy = r->work20 = r->work22 = r->savedHeading = 0;
        // Saved before the step runs, since several steps request a new ambient colour on their
        // very first call.
        if (k.savesAmbient) r->vx = AmbientSet.target[0], r->vy = AmbientSet.target[1], r->vz = AmbientSet.target[2];
        // Kept now for the end of the sequence, where CUTSCENE_MEMBER reads the same entry; the
        // cut-scene controllers take their member from this array too.
        if (k.writesMember) CutsceneMember[k.mapSet] = boss->contactBits;
        if (k.resetsFrame) boss->frame = 0;
        boss->spawnParam2 = 0;
        SetColour(boss, 255, 255, 255);
        // Wipes the bits TakeOver has just set. Bit 1 comes back on the next call, unless the row
        // keeps the colour code, in which case the flags stay 0 as far as the frame is concerned.
        boss->colourFlags = 0;
        boss->renderBits = RENDER_CULL;
    }
    bool ends = k.step(d);
    if (k.count == COUNT_BEFORE_END) r->work22++;
    if (k.endCount != OWN_END && r->work22 == k.endCount) ends = true;
    if (ends) {
        EndEffect(r);
        if (k.endCamera) EndCameraScript();
        // The script runs before the frame marks the boss finished, and before the saved ambient
        // colour is requested again. A false answer from scriptWhen drops the script alone; the
        // camera end, the unfreeze and the mark still follow.
        if (k.script != NO_SCRIPT_RUN && (!k.scriptWhen || k.scriptWhen())) RunMapScript(MemberOf(k, boss), k.script);
        if (k.unfreezeAll) UnfreezeAllObjects();
        boss->flags |= BOSS_DONE;
        if (k.savesAmbient) RestoreAmbient(r);
    }
    if (k.count == COUNT_AFTER_END) r->work22++;
}

// With a motion of 12 frames, 10 becomes 11, and 11 becomes 12 and is put back to 11, so it can be
// called for as long as the step likes.
void AdvanceAndHold(DefeatCtx &d)
{
    if (!d.found) return;
    int32_t count = MotionFrameCount(d.boss);
    if (++d.boss->frame >= count) d.boss->frame = (int16_t)(count - 1);
}
// Always false for the scratch record. A step that waits for this answer to change state stays
// where it is when there is no boss, and ends by its counter.
bool HeldOnLast(const DefeatCtx &d) { return d.found && d.boss->frame >= MotionFrameCount(d.boss) - 1; }

// --- The DefeatSequence family -------------------------------------------------------------------

namespace {

// step is the number of calls per boss frame and burstAt the counter value of the explosion.
// Variant1 moves the boss at counter 5, 11 and so on to 59, ten frames before its burst at 60;
// Variant2 moves it twenty frames before 80.
struct BurstSequence {
    int16_t sparkType, step, burstAt, pieceType, glowType;
    // Needs a row with savesAmbient, because the step restores the saved colour at counter 85.
    bool flashes;   // the ambient flash of FlashDefeatSequence
    bool hidesBoss = true;
};
const BurstSequence Variant1 = {246, 6, 60, 194, 247, false}, Variant2 = {244, 4, 80, 193, 245, false},
                    Flash = {246, 4, 50, 194, 247, true};

// Works in two parts: sparks, crackle and slow boss frames while the state is 1, then a burst
// timed by the counter alone. It never ends the sequence itself; the row's end count does.
bool BurstSequenceStep(DefeatCtx &d, const BurstSequence &s)
{
    ObjectRecord *r = d.r;
    int16_t n = r->work22;
    if (r->state == 1) {
        r->savedHeading++;
        // About one call in three sounds at random, and the count forces a sound after twenty
        // calls without one.
        if (GameRandom() % 3 == 1 || r->savedHeading >= 20) {
            Sound(11, 1000, 2048);
            r->savedHeading = 0;
        }
        Spawn3(r, s.sparkType);
        if (++r->work20 == s.step) {
            r->work20 = 0;
            AdvanceAndHold(d);
        }
    }
    if (n == s.burstAt) {
        r->state = 2;
        Spawn2With(r, s.pieceType, 7);
        Spawn2With(r, s.pieceType, 1);
        // Neither the flag nor the black colour is undone by the frame on later calls, so setting
        // them once is enough. Blackout leaves the boss drawn, but black.
        if (s.hidesBoss) d.boss->flags |= OBJ_HIDDEN;
        SetColour(d.boss, 0, 0, 0);
    }
    // Six calls with three glows each, 18 in all. A flashing row requests the bright ambient
    // colour on each of the six.
    if (n >= s.burstAt && n <= s.burstAt + 5) {
        Spawn3(r, s.glowType, 3);
        if (s.flashes) RequestAmbientColour(250, 250, 250, 2);
    }
    static const int16_t pitches[3] = {447, 489, 512};
    if (n >= s.burstAt && n <= s.burstAt + 2) Sound(46, pitches[n - s.burstAt], 4096);
    if (s.flashes && n == 85) RestoreAmbient(r);
    return false;
}

bool Variant1Step(DefeatCtx &d) { return BurstSequenceStep(d, Variant1); }
bool Variant2Step(DefeatCtx &d) { return BurstSequenceStep(d, Variant2); }
bool FlashStep(DefeatCtx &d) { return BurstSequenceStep(d, Flash); }
const BurstSequence Blackout = {246, 4, 50, 194, 247, true, false};
bool BlackoutStep(DefeatCtx &d) { return BurstSequenceStep(d, Blackout); }
// Answers for the Blackout row's scriptWhen: on other maps that defeat ends without its script.
bool OnMap16() { return CurrentMap == 16; }

// --- The fading defeats ----------------------------------------------------------------------------

const int16_t ChimePitches[15] = {937, 979, 1024, 1109, 1194, 1279, 1364, 1449, 1534, 1619, 1704, 1789, 1874, 1959, 2048};

// The state-1 sparks and boss frames both fading defeats share.
void FadingSparks(DefeatCtx &d, int glowType, int sparkType)
{
    ObjectRecord *r = d.r;
    if (r->state == 1) {
        r->busy++;
        // busy is one ahead of work22 here, so the odd test falls on even counter values: 0, 2 and
        // so on to 108, which makes 55 glows.
        if ((r->busy & 1) && r->work22 < 110) Spawn3(r, glowType);
        if (r->work22 < 100 && GameRandom() % 2 == 0) Spawn3(r, sparkType);
        if (!(r->work22 & 1)) AdvanceAndHold(d);
    }
}

bool FadingAStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r;
    if (d.setUp) {
        RequestAmbientColour(250, 230, 210, 2);
        Sound(16, 362, 4096), Sound(16, 404, 4096), Sound(16, 447, 4096);
    }
    if (++r->savedHeading == 10) {   // a rising chime
        r->savedHeading = 0;
        StartSound(47, ChimePitches[r->work20], 2304, 2304);
        StartSound(32, 512, 1280, 1280);
        // Holds the index on the table's last entry. With this row's end at 140 there are 141
        // calls and 14 chimes, so the index gets as far as 13 when a chime is played.
        if (r->work20 < 14) r->work20++;
    }
    FadingSparks(d, 249, 250);
    if (r->work22 > 20) AddObjectColour(d.boss, -2, -2, -2);
    return false;
}

bool FadingBStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (d.setUp) {
        RequestAmbientColour(250, 230, 210, 2);
        StartSound(22, 300, 4864, 4864);
    }
    if (r->work22 == 4) StartSound(45, 128, 4608, 4608);
    FadingSparks(d, 244, 245);
    if (r->work22 > 20) {
        // Keeps a step of 2 from taking the colour below zero. From 255, the 120 calls at counters
        // 21 to 140 take off 240 and leave 15, so the black branch matters to a boss made darker
        // elsewhere or to a longer end count.
        if (boss->red < 2) SetColour(boss, 0, 0, 0);
        else AddObjectColour(boss, -2, -2, -2);
    }
    // Flattens the boss: the height loses 20 a call and stops at 0 (30, 10, 0) while the width and
    // depth grow by 10. The frame does not reset the scale at set-up, so this starts from whatever
    // scale the boss had.
    boss->scaleY = (int16_t)(boss->scaleY > 20 ? boss->scaleY - 20 : 0);
    boss->scaleX += 10, boss->scaleZ += 10;
    if (++r->savedHeading == 19) Sound(35, 800, 4096);
    if (r->savedHeading == 20) {
        Sound(15, 400, 4096);
        r->savedHeading = 0;
    }
    return false;
}

// --- Shrinking, flying, sinking ----------------------------------------------------------------

void Crackle(ObjectRecord *r)
{
    // Keeps a beat of one sound every eight calls, and lets chance break it: a pick of 1 or 2, one
    // call in six, sounds at once and restarts the beat. On the beat itself any other pick still
    // sounds, choosing between the two samples at random. Otherwise pick becomes -1 and the call
    // is silent.
    int pick = GameRandom() % 12;
    bool a;
    if (pick == 1 || pick == 2) {
        r->savedHeading = 0;
        a = pick == 1;
    } else if (r->savedHeading == 0) {
        a = GameRandom() % 2 == 1;
    } else {
        pick = -1;
    }
    if (pick != -1) {
        if (a) Sound(3, 512, 2048);
        else Sound(34, 1619, 2048);
        StartSound(37, 1619, 1024, 1024);
    }
    if (++r->savedHeading == 8) r->savedHeading = 0;
}

// The sparks of the shrinking defeats: of one type, n a frame while the
// boss writhes, m a frame (carrying its height) while it shrinks.
struct ShrinkSparks {
    int16_t type, writhing, shrinking;
};
const ShrinkSparks Shrinking = {251, 1, 6}, Convulsing = {248, 2, 12};

// State 1 writhes, state 2 swells and then shrinks, state 3 waits for the row's end count. Without
// a boss it stays in state 1 until that count.
bool ShrinkSparksStep(DefeatCtx &d, const ShrinkSparks &sparks)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (r->state == 1) {
        Spawn3With(r, sparks.type, 0, sparks.writhing);
        Crackle(r);
        if (d.found) {
            int32_t count = MotionFrameCount(boss);
            if (r->busy <= 3) {
                // Four passes that each turn back ten frames before the motion's end, then a fifth
                // at half speed that goes on to four before the end. With 30 frames, that is 0 to
                // 19 four times, then up to 26, where state 2 begins.
                if (++boss->frame >= count - 10) boss->frame = 0, r->busy++;
            } else if (r->work22 & 1) {
                if (++boss->frame >= count - 4) {
                    boss->frame = (int16_t)(count - 4);
                    r->state = 2, r->savedHeading = 0, r->busy = 0;
                }
            }
        }
        return false;
    }
    if (r->state != 2) return false;
    r->busy++;
    // Three calls add 900, the next eight hold, and from the twelfth 200 comes off per call. A
    // scale of 4096 grows to 4996 and falls below zero on the 25th shrinking call.
    if (r->busy <= 3) boss->scaleX += 300, boss->scaleY += 300, boss->scaleZ += 300;
    if (r->busy < 12) return false;
    // The rows using this step set no flags on the boss, so it keeps its shadow up to this point.
    boss->flags |= OBJ_NO_SHADOW;
    Spawn3With(r, sparks.type, boss->scaleY, sparks.shrinking);
    static const int16_t pitches[4] = {1619, 1024, 809, 512};
    if (r->savedHeading % 5 == 0 && r->savedHeading < 20) {
        Sound(31, pitches[r->savedHeading / 5], 2048);
        Sound(3, 490, 2048), Sound(3, 512, 2048);
        StartSound(37, 512, 1024, 1024);
    }
    if (++r->savedHeading == 20) r->savedHeading = 0;
    boss->scaleX -= 200, boss->scaleY -= 200, boss->scaleZ -= 200;
    // One axis decides for all three, which fits a boss whose axes started equal. All are set to 0
    // so that none stays negative.
    if (boss->scaleX < 0) {
        boss->scaleX = boss->scaleY = boss->scaleZ = 0;
        r->state = 3;
    }
    return false;
}

bool ShrinkingStep(DefeatCtx &d) { return ShrinkSparksStep(d, Shrinking); }
bool ConvulseStep(DefeatCtx &d) { return ShrinkSparksStep(d, Convulsing); }

// rsin and rcos give 4096 for one, the same scale as U, so forward and up are in the same whole
// units per call. A negative forward moves the boss backward without turning it.
void MoveAlong(ObjectRecord *boss, int32_t forward, int32_t up)
{
    boss->x += rsin(boss->rotY) * forward;
    boss->z += rcos(boss->rotY) * forward;
    boss->y += up * U;
}

// Climbs for counters 0 to 41, hovers for 21 calls, then flies off for 101 and ends at counter
// 161. savedHeading is a countdown to an echo of the wing sound and work20 is its volume.
bool FlyAwayStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (d.setUp) {
        r->savedHeading = -1;
        r->work20 = 3584;
    }
    if (d.found && ++boss->frame >= MotionFrameCount(boss)) boss->frame = 0;
    int v = r->work20;
    if (boss->frame == 15 || boss->frame == 34) {
        StartSound(31, 1024, v, v), StartSound(33, 362, v, v);
        // The echo plays two calls later: 2 falls to 1 and 0, and the test below fires when it
        // finds 0. Each echo also lowers the volume of the next beat by 256.
        r->savedHeading = 2;
    }
    if (r->savedHeading == 0) {
        StartSound(31, 979, v - 512, v - 512);
        r->savedHeading = -1;
        r->work20 -= 256;
    }
    // The floor stops the countdown from running on downward while no beat comes.
    if (--r->savedHeading < -30) r->savedHeading = -30;
    // Each state falls through to the next on the frame it switches.
    if (r->state == 1) {
        MoveAlong(boss, 2, 5);
        if (r->work22 > 40) {
            r->state = 2;
            // This row does not stand on the boss, so the position is copied by hand once, where
            // the climb ends; the object spawned at the end starts from this record.
            r->x = boss->x, r->y = boss->y, r->z = boss->z;
            r->busy = 0;
        }
    }
    if (r->state == 2) {
        if (++r->busy > 20) r->state = 3, r->busy = 0;
    }
    if (r->state == 3) {
        MoveAlong(boss, 10, 3);
        if (++r->busy > 100) {
            SpawnPool1Object(r, 255, 0, -1);
            boss->x = boss->z = 20000 * U;
            return true;
        }
    }
    return false;
}

bool SinkingStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (r->state == 1) {
        boss->y -= 4 * U;
        AddObjectColour(boss, -2, -2, -2);
        if (d.found && ++boss->frame >= MotionFrameCount(boss)) boss->frame = 0;
    }
    Spawn3(r, 243, 3);
    static const int16_t pitches[7] = {1364, 1279, 1194, 1024, 894, 724, 512};
    // Seven falling notes, one every seven calls. The wrap at 49 keeps the index between 0 and 6.
    if (r->savedHeading % 7 == 0) Sound(24, pitches[r->savedHeading / 7], 2048);
    if (++r->savedHeading == 49) r->savedHeading = 0;
    // The row's end test sees this increment but not yet the frame's, so it meets 1, 3, 5 and so
    // on. An even end count would be stepped over.
    r->work22++;   // two a frame with the frame's own
    return false;
}

// --- Map set 10: the column, the red flicker, the falling debris --------------------------------

bool ColumnStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r;
    // Gives the boss 50 calls of animation before the first column: the counter is -49 after the
    // first increment and 0 on the fiftieth call. The end at 140 thus comes on call 190.
    if (d.setUp) r->work22 = -50;
    RequestAmbientColour(230, 230, 230, 2);
    r->busy++;
    int16_t n = ++r->work22;
    if (n > 0 && n < 40) {
        // busy has run up during the wait, so a column appears at once at counter 1 and then on
        // every second call up to 39, twenty in all.
        if (r->busy >= 2) {
            r->work20++;
            r->busy = 0;
            SpawnPool2Object(r, 193, 0, -1);
        }
        if (r->savedHeading == 0) Sound(32, 7156, 2048);
        if (++r->savedHeading == 3) r->savedHeading = 0;
    }
    // The child inherits the counter, and DefeatColumn takes the value 40 as the sign to make the
    // one wide column in the centre. The spawns above stop at 39, so they cannot be mistaken for
    // it.
    if (n == 40) SpawnPool2Object(r, 193, 0, -1);
    if (n == 20) {
        StartSound(48, 256, 1536, 1536), StartSound(45, 256, 1536, 1536), StartSound(16, 512, 1536, 1536);
    }
    // Has to follow the bright request at the top of the step, so that the restore is the later of
    // the two in each call.
    if (n > 100) RestoreAmbient(r);
    if (!(n & 1)) AdvanceAndHold(d);
    if (HeldOnLast(d)) d.boss->colourFlags |= 2;
    if (n > 0) AddObjectColour(d.boss, -4, -4, -4);
    return false;
}

// The flickering defeats: a red flicker with a five-note ladder, or a
// blue one whose sound chatters at random; their two kinds of sparks.
struct Flicker {
    bool blue;
    int16_t sparkType, countedType;
};
const Flicker RedFlicker = {false, 250, 194}, BlueFlicker = {true, 252, 253};

bool FlickerStep(DefeatCtx &d, const Flicker &f)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    if (f.blue) {
        // At least six calls pass between two sounds and at most 21; in between, chance decides at
        // one in ten.
        if (++r->savedHeading > 5 && (GameRandom() % 10 == 1 || r->savedHeading > 20)) {
            Sound(32, 512 + GameRandom() % 300, 4096);
            r->savedHeading = 0;
        }
        RequestAmbientColour(150, 150, 180 + GameRandom() % 60, 1);
    } else {
        static const int16_t pitches[5] = {597, 682, 724, 809, 894};
        if (r->savedHeading % 10 == 0) StartSound(32, pitches[r->savedHeading / 10], 2560, 2560);
        if (++r->savedHeading == 50) r->savedHeading = 0;
        RequestAmbientColour(180 + GameRandom() % 60, 150, 150, 1);
    }
    r->busy++;
    int16_t n = ++r->work22;
    if (n < 80) {
        r->work20++;
        r->busy = 0;
        Spawn3With(r, f.sparkType, 0);
        // work20 equals n here, so the 34 pieces are handed 2, 4 and so on to 68. The spawn before
        // this one borrows work20 for a 0, and the count survives because it is put back.
        if (!(n & 1) && n < 70) Spawn3With(r, f.countedType, r->work20);
    }
    if (n > 100) RestoreAmbient(r);
    if (!(n & 1)) AdvanceAndHold(d);
    AddObjectColour(boss, -2, -4, -4);
    return false;
}
bool RedFlickerStep(DefeatCtx &d) { return FlickerStep(d, RedFlicker); }
bool BlueFlickerStep(DefeatCtx &d) { return FlickerStep(d, BlueFlicker); }

bool FallingDebrisStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r;
    if (r->work22 == 0) {
        Sound(32, 1500, 2048);
        if (r->state == 1) {
            // FallingDebris reads this value as its model and also tests it for 57, so the first
            // piece is the one with the landing sounds and the extra pieces.
            Spawn2With(r, 194, 57);
            Spawn2With(r, 194, 28);
            r->state = 2;
            r->busy = 0;
        }
    }
    if (r->state != 2) return false;
    r->busy++;
    // A falling piece reaches the floor on its 15th call, so the boss disappears just after the
    // landing.
    if (r->busy >= 18) d.boss->flags |= OBJ_HIDDEN;
    return r->busy == 50;
}

// --- Map set 13 ----------------------------------------------------------------------------------

bool RisingStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) {
        // Lasts for this call only, since the next one copies the boss's position again. It lifts
        // the two pieces spawned below in the same call, and none of the later sparks.
        r->y += 20 * U;
        r->work68 = boss->x, r->work72 = boss->y, r->work76 = boss->z;
        RequestAmbientColour(250, 170, 170, 2);
    }
    if (r->state == 1) {
        // The two pieces get their settings through gravity, work92 and savedHeading. The second
        // set must be written after the first spawn, and the object's own words go back once both
        // are made.
        int16_t keptGravity = r->gravity, keptC = r->savedHeading;
        int32_t keptD = r->work92;
        r->gravity = 3500, r->work92 = 7500, r->savedHeading = -100;
        SpawnPool2Object(r, 197, 0, -1);
        r->gravity = 3000, r->work92 = 8000, r->savedHeading = 80;
        SpawnPool2Object(r, 197, 0, -1);
        r->gravity = keptGravity, r->work92 = keptD, r->savedHeading = keptC;
        r->state = 2;
    } else if (r->state == 2) {
        Spawn3(r, 198, 2);
        boss->y += U;
        AddObjectColour(boss, -10, -10, -10);
        if (!(n & 1)) {
            AdvanceAndHold(d);
            if (HeldOnLast(d)) r->state = 3, r->busy = 0;
        }
    } else if (r->state == 3) {
        boss->y += U;
        if (++r->busy == 30) r->state = 4;
    }
    // From here on the counter decides and not the state, so the restore, the sparks and the burst
    // come on time even if the boss's motion has not finished or there is no boss.
    if (n == 100) RestoreAmbient(r);
    if (n >= 110 && n <= 170) Spawn3(r, 249);
    if (n >= 170 && n <= 180) {
        Spawn3(r, 197, 2);
        boss->flags |= OBJ_HIDDEN;
    }
    return false;
}

bool BurstStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (r->state == 1) {
        Spawn3(r, 250);
        // Tests bit 1, so the boss moves on two calls and rests on two: counters 0, 1, 4, 5, 8, 9.
        if (!(n & 2)) AdvanceAndHold(d);
        AddObjectColour(boss, -1, -1, -1);
    }
    // Drawn on every call, although just four calls use it. Moving it inside the test would change
    // the sequence of random numbers for everything that draws after it.
    int pitch = 512 + GameRandom() % 512;
    if (n == 0 || n == 15 || n == 30 || n == 45) {
        int32_t sample = MapSoundSample(45);
        // A negative answer means there is no sample to play, and the sound is left out.
        if (sample >= 0) StartSound(sample, pitch, 5376, 5376);
    }
    if (n == 60) {
        StartSound(5, 230, 4608, 4608);
        SpawnPool2Object(r, 199, 0, -1);
        r->state = 2;
        boss->flags |= OBJ_HIDDEN;
    }
    if (n == 61) StartSound(5, 512, 4608, 4608);
    return false;
}

// --- Map set 16 ----------------------------------------------------------------------------------

bool SparkBurstStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r;
    if (r->state == 1 && (r->work22 & 1)) {
        AdvanceAndHold(d);
        // The last frame of a motion of c frames comes at counter 2c - 3 and the burst 20 calls
        // later. With the row's end at 130, a motion of up to 56 frames still gets its burst.
        if (HeldOnLast(d)) r->state = 2, r->busy = 0;
    } else if (r->state == 2) {
        r->busy++;
        if (r->busy == 19) StartSound(20, 230, 8192, 8192);
        if (r->busy == 20) {
            StartSound(20, 512, 8192, 8192);
            r->state = 3;
            Spawn3(r, 197, 51);
            d.boss->flags |= OBJ_HIDDEN;
        }
    }
    return false;
}

// gravity counts the wait and work92 is the phase: 2 before the burst, 3 after it. The burst comes
// at a random moment from the 35th call of the wait, and at the latest on the 45th.
bool ParentBurstStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r;
    if (d.setUp) {
        r->gravity = 0;
        r->work92 = 2;
    }
    if (r->state == 1) {
        int pick = GameRandom() % 10;
        r->gravity++;
        if (r->gravity >= 45 || (r->gravity >= 35 && pick == 1)) {
            Sound(37, 512, 4096);
            r->gravity = 0;
            r->work20 = 4;
            int n = r->work92 == 2 ? 6 : 3;
            for (int i = 0; i < n; i++) SpawnPool2Object(r, 193, 0, -1);
            if (r->work92 == 2) d.boss->flags |= OBJ_HIDDEN;
            // Restarts the counter so that the crackle and the end are timed from the burst,
            // whenever it came. The row has no end count of its own that this could upset.
            r->work22 = 0;
            r->work92++;
        }
    }
    if (!(r->work22 & 1)) AdvanceAndHold(d);
    if (r->work22 < 30 && r->work92 == 3 && ++r->savedHeading == 3) {
        StartSound(38, 2048, 1536, 1536);
        r->savedHeading = 0;
    }
    return r->work22 > 30 && r->work92 >= 3;
}

// The script runs on each call, not once. The boss turns toward the view centre while it glides to
// one point, then to a second as it shrinks. The row asks for no camera end or unfreeze, so the
// last call does both here.
bool EscapeStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    RunMapScript(&PartyRecords[ControlledMember & 3], 1);
    int16_t n = r->work22;
    if (d.setUp) {
        r->busy = (int16_t)(GameRandom() % 10);
        r->rotX = boss->rotX, r->rotZ = boss->rotZ;
        // A half turn from the boss: 4096 is a full one. busy holds a random 0 to 9 that is then
        // added to this angle on each call up to counter 70.
        r->rotY = (int16_t)(boss->rotY + 2048);
        Sound(39, 512, 2048), Sound(39, 554, 2048), Sound(39, 597, 2048);
    }
    boss->rotY = (int16_t)ratan2(ViewCentre[0] - boss->x, ViewCentre[2] - boss->z);
    if (r->state == 1) {
        // Covers a thirty-second of the remaining distance per call, fast at first and slower near
        // the target. With 3200 units to go the first step is 100 and the second about 97.
        boss->x += ((3624 * U) - boss->x) / 32;
        boss->y += ((1300 * U) - boss->y) / 32;
        boss->z += (0 - boss->z) / 32;
        if (n <= 70) {
            r->rotX = 400;
            r->rotY = (int16_t)(r->rotY + r->busy);
        }
        if (n == 70) {
            for (int i = 0; i < 2; i++) {
                MapObjectRecords[i].flags &= ~OBJ_FROZEN;
                MapObjectRecords[i].work20 = 20;
            }
        }
        // Plays frames 3 to 9 in a loop on odd counters, rather than the whole motion.
        if (n > 70 && n < 90 && (n & 1) && d.found && ++boss->frame > 9) boss->frame = 3;
        if (n == 90) {
            r->state = 2;
            r->x = boss->x, r->y = boss->y, r->z = boss->z;
        }
    } else if (r->state == 2) {
        boss->x += ((4200 * U) - boss->x) / 16;
        boss->y += ((800 * U) - boss->y) / 16;
        boss->z += (0 - boss->z) / 16;
        boss->scaleX -= 30, boss->scaleY -= 30, boss->scaleZ -= 30;
        if (boss->scaleX < 0) boss->scaleX = boss->scaleY = boss->scaleZ = 0;
        // Repeated on each call because the frame's freeze release runs before the step. The boss
        // is one of these enemies, but this step still moves and scales it.
        for (ObjectRecord &m : PartyRecords) m.flags |= OBJ_FROZEN;
        for (ObjectRecord &e : EnemyRecords) e.flags |= OBJ_FROZEN;
    }
    if (n == 140) {
        UnfreezeAllObjects();
        EndCameraScript();
        return true;
    }
    return false;
}

// --- Map sets 17 to 19 ---------------------------------------------------------------------------

// The flash-and-shake defeats: their particles and the end (map set 17's
// own at counter 75 with its restore; the quake's at 105, scripts 0 and
// then 1 or 0 again by the map's work flag, the boss marked after each).
struct FlashShake {
    int16_t burst, flashes, glow, pieceType;
    bool quake;
};
const FlashShake Shake17 = {253, 252, 251, 255, false}, Quake27 = {200, 201, 202, 202, true};

bool FlashShakeSteps(DefeatCtx &d, const FlashShake &f)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    static const int16_t pitches[5] = {512, 512, 809, 1024, 1619};
    // Five notes on five successive calls, then silence until the count wraps at 19.
    if (r->savedHeading >= 0 && r->savedHeading <= 4) StartSound(32, pitches[r->savedHeading], 4608, 4608);
    if (++r->savedHeading == 19) r->savedHeading = 0;
    if (n & 1) AdvanceAndHold(d);
    if (n < 5) Spawn3(r, f.burst, 8);
    if (n == 4 || n == 5) Spawn3(r, f.flashes, 3);
    // A pointer, not a copy: each request below is worked out from what the saved colour holds at
    // that moment, so the darkening and the flash are relative steps.
    int16_t *c = AmbientSet.saved;
    if (n < 57) RequestAmbientColour(c[0] - 2, c[1] - 2, c[2] - 2, 2);
    if (n >= 58 && n <= 60) {
        RequestAmbientColour(c[0] + 30, c[1] + 30, c[2] + 60, 1);
        Spawn3(r, f.glow, 2);
    }
    if (n > 65) RequestAmbientColour(c[0] - 4, c[1] - 4, c[2] - 7, 2);
    if (n == 61) {
        r->busy = 10;
        StartSound(11, 809, 5632, 5632);
        SpawnPool2Object(r, f.pieceType, 0, -1);
    }
    if (n == 62) StartSound(11, 256, 5632, 5632);
    // busy is 0 from set-up until counter 61 sets it to 10. The shake then runs for ten calls, 61
    // to 70, and this test ends it before ShakeStep could start again from 0.
    if (r->busy != 0) {
        ShakeStep(r, r->busy);
        boss->flags |= OBJ_HIDDEN;
    }
    ObjectRecord *member = &PartyRecords[boss->contactBits & 3];
    if (f.quake) {
        // The frame adds to the counter after the step, so n + 1 is the value this call will
        // leave: the quake ends on its 105th call, the other defeat on its 75th.
        if (n + 1 != 105) return false;
        EndCameraScript();
        RunMapScript(member, 0);
        boss->flags |= BOSS_DONE;
        // The flag is read after the first script has run, so a change that script makes to it
        // counts. The boss is already marked by then as well.
        RunMapScript(member, FlagBlock[2] == 0 ? 1 : 0);
        return true;   // the frame marks the boss again and restores the ambient
    }
    if (n + 1 != 75) return false;
    EndCameraScript();
    if (FlagBlock[2] != 0) {
        RunMapScript(member, 0);
    } else {
        RunMapScript(member, 1);
        RestoreStandingParty();
    }
    return true;
}

bool FlashShakeStep(DefeatCtx &d) { return FlashShakeSteps(d, Shake17); }
bool QuakeStep(DefeatCtx &d) { return FlashShakeSteps(d, Quake27); }

bool RecoilStep(DefeatCtx &d)
{
    ObjectRecord *r = d.r, *boss = d.boss;
    int16_t n = r->work22;
    if (d.setUp) r->busy = 2;
    // Backward by 4 a call with a climb that starts at 2 and drops by one at counters 15, 25, 35
    // and 45. The boss rises 32 units, then 10, stays level, and sinks by 1 and then 2 a call.
    MoveAlong(boss, -4, r->busy);
    AddObjectColour(boss, -1, -8, -8);
    if (n == 15 || n == 25 || n == 35 || n == 45) r->busy--;
    // Stops at frame 11 whatever the motion's length. The row does not reset the frame, so the
    // boss goes on from the frame it died in.
    if (!(n & 2) && d.found && boss->frame < 11) boss->frame++;
    if (n < 60) {
        Spawn3(r, 194, 2);
        if (++r->savedHeading == 5 || GameRandom() % 6 == 1) {
            Sound(11, 500, 2048);
            r->savedHeading = 0;
        }
    }
    if (n == 60) {
        SpawnPool2Object(r, 193, 0, -1);
        boss->flags |= OBJ_HIDDEN;
        Sound(46, 512, 4096), Sound(46, 554, 4096);
    }
    return false;
}

// --- The rows ------------------------------------------------------------------------------------

const bool Y = true, N = false;
// set, boss, animation, flags, stands, clears bit 0, saves ambient, writes member, resets frame, fade, count,
// end, camera, script, member, unfreeze, step
const DefeatKind Sequence1[2] = {
    {6, 0, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 110, Y, 0, CUTSCENE_MEMBER, N, Variant1Step},
    {7, 0, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 110, Y, 0, CUTSCENE_MEMBER, N, Variant1Step},
};
// The two entries differ in the map set alone, which chooses the CutsceneMember entry written and
// read.
const DefeatKind Sequence2[2] = {
    {6, 0, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 130, Y, 0, CUTSCENE_MEMBER, N, Variant2Step},
    {7, 0, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 130, Y, 0, CUTSCENE_MEMBER, N, Variant2Step},
};
const DefeatKind FlashRow = {23, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 110,
                             N, 0, CONTACT_MEMBER, Y, FlashStep};
const DefeatKind FadingARow = {3, 2, 2, OBJ_NO_SHADOW, Y, Y, Y, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 140,
                               Y, 6, CUTSCENE_MEMBER, N, FadingAStep};
const DefeatKind FadingBRow = {23, 0, 2, OBJ_NO_SHADOW, Y, Y, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 140,
                               N, 0, CONTACT_MEMBER, Y, FadingBStep};
const DefeatKind ShrinkingRow = {3, 3, 2, 0, Y, N, Y, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 140,
                                 Y, 0, CUTSCENE_MEMBER, N, ShrinkingStep};
const DefeatKind FlyAwayRow = {4, 0, 1, OBJ_NO_SHADOW, N, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, OWN_END,
                               N, NO_SCRIPT_RUN, NO_MEMBER, N, FlyAwayStep};
const DefeatKind ColumnRow = {10, 1, 9, OBJ_NO_SHADOW, Y, N, Y, Y, Y, FADE_AND_RELEASE, COUNTS_ITSELF, 140,
                              Y, 0, CUTSCENE_MEMBER, N, ColumnStep};
const DefeatKind RedFlickerRow = {10, 1, 2, OBJ_NO_SHADOW, Y, Y, Y, Y, Y, FADE_AND_RELEASE, COUNTS_ITSELF, 140,
                                  Y, 0, CUTSCENE_MEMBER, N, RedFlickerStep};
const DefeatKind FallingDebrisRow = {10, 1, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END,
                                     OWN_END, Y, 2, CONTROLLED_MEMBER, N, FallingDebrisStep};
const DefeatKind RisingRow = {13, 2, 2, OBJ_NO_SHADOW, Y, N, Y, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 200,
                              Y, 0, CUTSCENE_MEMBER, N, RisingStep};
const DefeatKind BurstRow = {13, 1, 2, OBJ_NO_SHADOW, Y, Y, Y, Y, Y, FADE_AND_RELEASE, COUNT_BEFORE_END, 100,
                             Y, 0, CUTSCENE_MEMBER, N, BurstStep};
const DefeatKind SparkBurstRow = {16, 1, 2, OBJ_NO_SHADOW, Y, N, N, Y, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 130,
                                  Y, 0, CUTSCENE_MEMBER, N, SparkBurstStep};
const DefeatKind ParentBurstRow = {16, BY_PARENT, 2, OBJ_NO_SHADOW, Y, N, Y, Y, Y, FADE_WHILE_COUNTS_CLEAR,
                                   COUNT_AFTER_END, OWN_END, Y, 0, CUTSCENE_MEMBER, N, ParentBurstStep};
const DefeatKind EscapeRow = {16, 0, 7, 0x201000, N, N, N, N, Y, RELEASE_ONLY, COUNT_AFTER_END, OWN_END,
                              N, NO_SCRIPT_RUN, NO_MEMBER, N, EscapeStep};
// The step ends this one itself: the script depends on a flag, which the row cannot express, so
// camera and script are left out here to keep them from running twice.
const DefeatKind FlashShakeRow = {17, BY_PARENT, 7, OBJ_NO_SHADOW, N, N, Y, N, Y, BOTH_WHILE_FLAG_CLEAR,
                                  COUNT_BEFORE_END, OWN_END, N, NO_SCRIPT_RUN, NO_MEMBER, N, FlashShakeStep};
const DefeatKind RecoilRow = {18, 1, 3, OBJ_NO_SHADOW, Y, Y, N, N, N, FADE_AND_RELEASE, COUNT_AFTER_END, 120,
                              Y, 1, CONTROLLED_MEMBER, N, RecoilStep};
// The end count must be odd, because the step adds to the counter too; 231 is met on call 116.
const DefeatKind SinkingRow = {19, 4, 0, OBJ_NO_SHADOW, Y, Y, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 231,
                               Y, 0, CONTROLLED_MEMBER, N, SinkingStep};

// Map sets 26 and 27: the four that repeat a routine above with their own
// constants.
const DefeatKind BlueFlickerRow = {26, 0, 2, OBJ_NO_SHADOW, Y, Y, Y, N, Y, FADE_AND_RELEASE, COUNTS_ITSELF, 140,
                                   Y, 0, CONTACT_MEMBER, N, BlueFlickerStep};
const DefeatKind BlackoutRow = {26, 0, 2, OBJ_NO_SHADOW, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 110,
                                Y, 0, CONTACT_MEMBER, Y, BlackoutStep, false, false, OnMap16};
const DefeatKind ConvulseRow = {26, 0, 2, 0, Y, N, Y, N, Y, FADE_AND_RELEASE, COUNT_AFTER_END, 140,
                                Y, 0, CONTACT_MEMBER, N, ConvulseStep, true};
const DefeatKind QuakeRow = {27, 0, 2, OBJ_NO_SHADOW, N, N, Y, N, Y, FADE_AND_RELEASE, COUNT_BEFORE_END, OWN_END,
                             N, NO_SCRIPT_RUN, NO_MEMBER, N, QuakeStep};

}  // namespace

void DefeatFlicker(ObjectRecord *r) { DefeatFrame(r, BlueFlickerRow); }
void DefeatBlackout(ObjectRecord *r) { DefeatFrame(r, BlackoutRow); }
void DefeatConvulse(ObjectRecord *r) { DefeatFrame(r, ConvulseRow); }
void DefeatQuake(ObjectRecord *r) { DefeatFrame(r, QuakeRow); }

void DefeatSequence(ObjectRecord *r, int mapSet, int type)
{
    // A type other than 198 gets the second family, and a map set other than 7 gets the entry for
    // 6.
    DefeatFrame(r, (type == 198 ? Sequence1 : Sequence2)[mapSet == 7]);
}
void FlashDefeatSequence(ObjectRecord *r) { DefeatFrame(r, FlashRow); }
void FadingDefeatA(ObjectRecord *r) { DefeatFrame(r, FadingARow); }
void FadingDefeatB(ObjectRecord *r) { DefeatFrame(r, FadingBRow); }
void ShrinkingDefeat(ObjectRecord *r) { DefeatFrame(r, ShrinkingRow); }
void FlyAwayDefeat(ObjectRecord *r) { DefeatFrame(r, FlyAwayRow); }
void ColumnDefeat(ObjectRecord *r) { DefeatFrame(r, ColumnRow); }
void RedFlickerDefeat(ObjectRecord *r) { DefeatFrame(r, RedFlickerRow); }
void FallingDebrisDefeat(ObjectRecord *r) { DefeatFrame(r, FallingDebrisRow); }
void RisingDefeat(ObjectRecord *r) { DefeatFrame(r, RisingRow); }
void BurstDefeat(ObjectRecord *r) { DefeatFrame(r, BurstRow); }
void SparkBurstDefeat(ObjectRecord *r) { DefeatFrame(r, SparkBurstRow); }
void ParentBurstDefeat(ObjectRecord *r) { DefeatFrame(r, ParentBurstRow); }
void EscapeDefeat(ObjectRecord *r) { DefeatFrame(r, EscapeRow); }
void FlashShakeDefeat(ObjectRecord *r) { DefeatFrame(r, FlashShakeRow); }
void RecoilDefeat(ObjectRecord *r) { DefeatFrame(r, RecoilRow); }
void SinkingDefeat(ObjectRecord *r) { DefeatFrame(r, SinkingRow); }

// --- The pieces of the defeats of map sets 3 and 10 --------------------------------------------

static SpriteDescriptor RisingSparks[1] = {{0, 0, 8, 8, 1, 3, 16, 0}};

// Fields: busy the rise, gravity the life, work20 the age.
void DefeatRisingSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, RisingSparks);
        SetScale(r, 4096);
        r->busy = (int16_t)(GameRandom() % 10 + 8);
        r->x += (GameRandom() % 260 - 130) * U;
        r->z += (GameRandom() % 260 - 130) * U;
        SetPalette(r, 9, 0);
        r->work20 = 0;
        r->gravity = (int16_t)(GameRandom() % 10 + 15);
    }
    r->y += r->busy * U;
    // Starts to shrink after 15 to 24 calls. From 4096 it takes 41 steps of 100 to pass zero, so a
    // spark lives 56 to 65 calls.
    if (++r->work20 > r->gravity) r->scaleX -= 100, r->scaleY -= 100;
    if (r->scaleX < 0) EndEffect(r);
}

// Fields: work22 the counter (ColumnDefeat's at the spawn), work20 the
// angle, gravity the radius, vx/vy/vz the centre.
void DefeatColumn(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 0;
        SetPalette(r, 9, 0);
        r->scaleY = 0;
        // Must be read before the increment below. The wide column has radius 0 and stands on the
        // centre; the others circle it at 40 to 139 units.
        if (r->work22 == 40) {
            r->scaleX = r->scaleZ = 6000;
            r->work20 = 0, r->gravity = 0;
        } else {
            r->scaleX = r->scaleZ = (int16_t)((GameRandom() & 0x3FF) + 1024);
            r->work20 = (int16_t)(GameRandom() & 0xFFF);
            r->gravity = (int16_t)(GameRandom() % 100 + 40);
        }
        r->rotY = (int16_t)(GameRandom() & 0xFFF);
        SaveCentre(r);
    }
    r->work22++;
    if (r->state == 1) {
        if (GameRandom() % 20 == 1) Spawn3(r, 252);
        // The counter continues the parent's, so columns spawned at different times reach 60 and
        // turn inward together.
        if (r->work22 == 60) r->state = 2, r->work22 = 0;
        // The sum is compared as an int before the cast, so it cannot overflow the 16-bit scale.
        // An early column reaches the cap in 30 calls; the wide one has just 20 and gets to 20480.
        r->scaleY = (int16_t)(r->scaleY + 1024 > 30000 ? 30000 : r->scaleY + 1024);
        OrbitStep(r, r->gravity, r->work20);
    } else if (r->state == 2) {
        r->rotY = (int16_t)(r->rotY + 128);
        OrbitStep(r, r->gravity, r->work20);
        r->gravity -= 5;
        // The orbit is set before the radius shrinks, so a negative radius is never used. The
        // widest circle, 139, takes 28 calls to close, well before the sound at 70.
        if (r->gravity < 0) r->state = 3;
    } else if (r->state == 3) {
        r->scaleX = (int16_t)(r->scaleX - 100 < 90 ? 90 : r->scaleX - 100);
        r->scaleZ = (int16_t)(r->scaleZ - 100 < 90 ? 90 : r->scaleZ - 100);
        if (r->work22 == 70) Sound(15, 489, 2048);
        if (r->work22 > 70) {
            r->y += 150 * U;
            if (GameRandom() % 3 == 0 && Pool3FreeSlots[0] < 100) Spawn3(r, 251);
        }
        if (r->work22 > 90) EndEffect(r);
    }
}

// Fields: work20 the model at the spawn, then the shake; work92 the fall
// speed; busy the sway phase.
void FallingDebris(ObjectRecord *r)
{
    if (r->state == 0) {
        // Has to come first: work20 is reused for the shake after the landing, and animationSet is
        // what remembers the model from then on.
        r->animationSet = (uint8_t)r->work20;
        r->state = 1;
        SetPalette(r, 2, 0);
        r->scaleX = 6000, r->scaleY = r->scaleZ = 7000;
        r->y = r->floorHeight + 1000 * U;
        r->work92 = 0;
        r->rotY = 0, r->rotZ = 3072;
    }
    if (r->state == 1) {
        r->rotY = (int16_t)(r->rotY + 250);
        r->y -= r->work92 * U;
        r->work92 += 10;
        // The fall after k calls is 5k(k - 1) units: 910 after 14 calls, 1050 after 15. The last
        // step would pass through the floor, so the height is put back to 20 above it.
        if (r->y < r->floorHeight + 20 * U) {
            r->y = r->floorHeight + 20 * U;
            r->state = 2, r->busy = 0, r->work20 = 20;
            if (r->animationSet == 57) {
                Sound(46, 512, 4096), Sound(46, 810, 4096);
                Spawn2With(r, 195, 7);
                Spawn2With(r, 195, 1);
            }
            // Hidden but not ended, because the record still has to run the shake.
            r->flags |= OBJ_HIDDEN;
            Spawn3(r, 249, 3);
        }
    } else if (r->state == 2) {
        ShakeStep(r, r->work20);
        // Twenty calls bring the shake from 20 to 0. Leaving the state at once matters, since
        // another step from 0 would set it going again.
        if (r->work20 == 0) r->state = 3;
    } else if (r->state == 3) {
        r->rotY = (int16_t)(rsin(r->busy) >> 4);
        r->busy = (int16_t)(r->busy + 256);
        // Steps of 256 pass 12000 on the 47th call, at 12032, which still fits the 16-bit word.
        if (r->busy >= 12000) EndEffect(r);
    }
}
