// Map set 17's periodic sound and map set 18's own objects besides its
// course ride (course_ride.cpp): the rocking object, the plate that waits
// for the whole party, the raft that sails off and sinks and its pieces,
// and the sound, effect and spark sources.  Neither set has a module reset.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

enum { SAILING = 1, SINKING = 2, CAPSIZING = 3, SUNK = 99 };
enum { RAFT_SPLASH = 49, RAFT_SINK_SOUND = 20, SHORE_X = 2600, FALLEN_IN_Y = -200, DROWNED_Y = -500 };
enum { RAFT_SPIN = 600, RAFT_DRIFT = 30, PIECE_END = 10 };

// A living member below the height (20.12).
bool AnyQualifyingMemberBelow(int32_t y)
{
    for (const ObjectRecord &m : PartyRecords) {
        if (IsLivingMember(&m) && m.y < y) return true;
    }
    return false;
}

// Event script 0 for every active party record below the height (units).
void ScriptForPartyBelow(int units)
{
    for (ObjectRecord &m : PartyRecords) {
        if ((m.flags & OBJ_ACTIVE) && m.y < Units(units)) RunMapScript(&m, 0);
    }
}

void ShrinkBy(ObjectRecord *r, int step)
{
    r->scaleX = (int16_t)(r->scaleX - step), r->scaleY = (int16_t)(r->scaleY - step), r->scaleZ = (int16_t)(r->scaleZ - step);
}
void SetScales(ObjectRecord *r, int v) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)v; }

// The raft's turn into the sea, its tipping and its sinking.  Words: speed
// ramp +92, frame count +18, tipping speed +20, sinking speed +22, shake
// +154.
void Sail(ObjectRecord *r)
{
    int16_t &frames = r->busy, &tipping = r->work20, &shake = r->gravity;
    frames++;
    if (++r->work92 > 150) r->work92 = 150;
    int32_t step = r->work92 >> 2;
    r->z += step * rsin(r->rotY);
    r->x -= step * rcos(r->rotY);
    if (frames > 10 && frames < 30) r->rotY = (int16_t)(r->rotY - 30);
    if (frames > 30 && frames < 50) r->rotY = (int16_t)(r->rotY + 30);
    if (frames > 75) {
        tipping = (int16_t)(tipping + 2);
        r->rotZ = (int16_t)(r->rotZ - tipping);
        r->y -= tipping * 3072;
    }
    if (frames > 97) {
        r->state = SINKING;
        shake = 15;
        if (frames == 98) PlayMapSound(r, RAFT_SINK_SOUND, 1024, 8192);
    }
    EffectsWithTimer(r, RAFT_SPLASH, 4, 0);
}

// Rolled over by the scales running out: state 99, frame count 0.
bool Vanished(ObjectRecord *r)
{
    if (r->scaleX >= 0) return false;
    SetScales(r, 0);
    r->state = SUNK;
    r->busy = 0;
    return true;
}

void Turn(ObjectRecord *r, int x, int heading, int z)
{
    r->rotX = (int16_t)(r->rotX + x), r->rotY = (int16_t)(r->rotY + heading), r->rotZ = (int16_t)(r->rotZ + z);
}

void Sink(ObjectRecord *r)
{
    int16_t &shake = r->gravity, &sinking = r->work22;
    shake = (int16_t)(shake >= 0 ? 1 - shake : -shake - 1);
    CameraShakeBy(r, shake);
    ShrinkBy(r, 200);
    Turn(r, 20, 120, -100);
    r->y -= Units(sinking);
    sinking = (int16_t)(sinking + 2);
    Vanished(r);
}

void Capsize(ObjectRecord *r)
{
    Turn(r, 20, 120, -100);
    ShrinkBy(r, 200);
    r->flags |= OBJ_PROTECTED;
    if (Vanished(r)) r->flags |= OBJ_PROTECTED | OBJ_HIDDEN;
    ScriptForPartyBelow(FALLEN_IN_Y);
}

void AtTheBottom(ObjectRecord *r)
{
    for (const ObjectRecord &m : PartyRecords) {
        if ((m.flags & OBJ_ACTIVE) && m.x < Units(SHORE_X)) {
            EndRecord(r);
            break;
        }
    }
    ScriptForPartyBelow(DROWNED_Y);
}

// Sound n every ten calls, the source hidden; near the listener or plain.
void HiddenSound(ObjectRecord *r, bool plain)
{
    if (r->state == 0) {
        r->state = 1;
        r->flags |= OBJ_HIDDEN;
        r->busy = 0;
    }
    if (++r->busy == 10) {
        if (plain) PlayMapSoundPlain(19, 1024, 2048);
        else PlayMapSound(r, 19, 1024, 4096);
        r->state = 0;
    }
}

}  // namespace

// Map sound 16 plain in the first frame and every 20 after, at volume A x
// 256; the state word counts the frames.
void PeriodicSoundType9(ObjectRecord *r)
{
    if (r->state == 0) PlayMapSoundPlain(16, 1024, r->work20 * 256);
    if (++r->state >= 20) r->state = 0;
}

// Rotation z swings +-64 with the phase in A; each turn of it sounds when
// B is 1.
void RockingObjectType8(ObjectRecord *r)
{
    if (r->state == 0) r->state = 1;
    r->rotZ = (int16_t)(rsin(r->work20) >> 6);
    r->work20 = (int16_t)(r->work20 + 80);
    if (r->work20 >= 4096) {
        r->work20 = (int16_t)(r->work20 - 4096);
        if (r->work22 == 1) PlayMapSound(r, 18, 512, 4096);
    }
}

// Waits for every living member to stand on it for 600 frames, then shows
// map text 1; a frame off starts the count again.
void GatheringPlateType10(ObjectRecord *r)
{
    Effect(r, 48, 6);
    int s = StandingCount(r);
    bool everyone = s == CountLivingPartyMembers() && s != 0;
    if (r->state == 0) {
        if (everyone) {
            r->state = 1;
            r->busy = 0;
        }
    } else if (r->state == 1) {
        if (!everyone) {
            r->state = 0;
        } else if (++r->busy == 600) {
            r->state = 2;
            StartMapText(1, nullptr);
        }
    }
}

void SinkingRaftType11(ObjectRecord *r)
{
    if (r->state == 0) {
        r->work92 = 30;
        r->busy = 0;
        r->work20 = 0;
        r->work22 = 20;
        if (StandingCount(r) == CountLivingPartyMembers()) r->state = SAILING;
    }
    if (AnyQualifyingMemberBelow(r->y)) r->state = CAPSIZING;
    switch (r->state) {
    case SAILING: Sail(r); break;
    case SINKING: Sink(r); break;
    case CAPSIZING:
        Sail(r);
        Capsize(r);
        break;
    case SUNK: AtTheBottom(r); break;
    }
}

void EffectSourceType12(ObjectRecord *r) { Effect(r, 50, 3); }

// A piece of the raft A records further on: it follows the raft's state
// and height, takes its place and draws new spins and drifts while the
// raft sails, spins and drifts while it goes down, and ends 10 frames
// after the raft's state 99, counted from its last rotation-x spin.
// Words: spins +18 (x), +154 (heading), +22 (z); drift in the velocity.
void RaftPieceType13(ObjectRecord *r)
{
    ObjectRecord *raft = RecordAhead(r, r->work20);
    if (raft == &NullObjectRecord) return;
    int16_t &spinX = r->busy, &spinHeading = r->gravity, &spinZ = r->work22;
    r->state = raft->state;
    r->y = raft->y;
    if (r->state == SAILING || r->state == CAPSIZING) {
        r->x = raft->x, r->z = raft->z;
        r->rotX = raft->rotX, r->rotY = raft->rotY, r->rotZ = raft->rotZ;
        spinX = (int16_t)(GameRandom() % RAFT_SPIN - RAFT_SPIN / 2);
        spinHeading = (int16_t)(GameRandom() % RAFT_SPIN - RAFT_SPIN / 2);
        spinZ = (int16_t)(GameRandom() % RAFT_SPIN - RAFT_SPIN / 2);
        r->vx = Units(GameRandom() % RAFT_DRIFT - RAFT_DRIFT / 2);
        r->vy = Units(GameRandom() % RAFT_DRIFT - RAFT_DRIFT / 2);
        r->vz = Units(GameRandom() % RAFT_DRIFT - RAFT_DRIFT / 2);
    }
    if (r->state == SINKING || r->state == CAPSIZING) {
        Turn(r, spinX, spinHeading, spinZ);
        ShrinkBy(r, 200);
        if (r->scaleX < 0) SetScales(r, 0);
        r->x += r->vx;
        r->z += r->vz;
    }
    if (r->state == SUNK && ++spinX > PIECE_END) EndRecord(r);
}

void HiddenSoundSourceType14(ObjectRecord *r) { HiddenSound(r, false); }
void HiddenPlainSoundType15(ObjectRecord *r) { HiddenSound(r, true); }

// One frame in six a pool-3 spark (type 243 sets its own sprite).
void SparkSourceType16(ObjectRecord *r)
{
    if (GameRandom() % 6 == 0) SpawnPool3Object(r, &r->x, nullptr, 243, 0, -1);
}
