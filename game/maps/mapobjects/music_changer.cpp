// The music changer: hidden until a script starts it, then once per map
// visit a show under a scripted view (it grows out of a thin column,
// settles, the screen flashes), after which the map's music becomes its
// track; a new track also heals the living party.
#include "maps/mapobjects/map_objects.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/object_trace.h"
#include "base/random.h"
#include "drawing/drawing.h"
#include "objects/shared_helpers.h"
#include "platform/music.h"

namespace {

enum : int16_t { WAITING, STARTED, WIDENING, SETTLING, FLASHING, DONE = 99 };
enum {
    START_SAMPLE = 13, WIDE_SAMPLE = 10, WIDE_PITCH = 700, SETTLED_SAMPLE = 15,
    FULL_SCALE = 4096, COLUMN_HEIGHT = 32000, WIDEN_STEP = 120, SETTLE_FIRST_STEP = 120, SETTLE_STEP_GROWTH = 15,
    BRIGHTER_CALLS = 8, FLASH_CALLS = 20, BRIGHTER = 10, DARKER = -5,
    HEAL_TYPE = 89,
};

// Two maps show the changer without changing their music.
bool KeepsItsMusic() { return (CurrentArea == 3 && CurrentMap == 8) || (CurrentArea == 4 && CurrentMap == 6); }

void Start(ObjectRecord *r)
{
    // The three numbers are drawn in this order.
    int16_t pitch = (int16_t)(r->rotX + 200 + GameRandom() % 400);
    int16_t yaw = (int16_t)(r->rotY + 512 + GameRandom() % 200);
    int32_t distance = 600 + GameRandom() % 200;
    StartObjectView(r, pitch, yaw, r->rotZ, distance);
    r->flags &= ~OBJ_HIDDEN;
    r->scaleX = 0;
    r->scaleY = COLUMN_HEIGHT;
    r->scaleZ = 0;
    r->state = WIDENING;
    PlaySoundNearListener(r, START_SAMPLE, 1024, 4096);
}

}  // namespace

static void SetMusicByte(int track)
{
    if (CurrentDescriptor) {
        ((MapDescriptor *)CurrentDescriptor)->music = (uint8_t)track;   // it lies in the loaded map block
    }
}

void PlayMapMusic(int track)
{
    SetMusicByte(track);
    TRACE_EVENT("music %d", track);
    CurrentMusic = track;
    PlayMusicTrack(track);
}

void ChangeMapMusic(int track)
{
    if (track == CurrentMusic) {
        SetMusicByte(track);
        return;
    }
    PlayMapMusic(track);
    RestoreStandingParty();
}

void RestoreStandingParty()
{
    for (ObjectRecord &member : PartyRecords) {
        if ((member.flags & OBJ_ACTIVE) && !(member.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED))) {
            SpawnPool1Object(&member, HEAL_TYPE, 0, -1);
        }
    }
}

namespace {

void Flash(ObjectRecord *r)
{
    StepScreenTint(r->busy < BRIGHTER_CALLS ? BRIGHTER : DARKER);
    if (++r->busy <= FLASH_CALLS) {
        return;
    }
    ScreenTintA = {0, 0, 0, 1};
    TRACE_EVENT("tint 0 0 0 on");
    r->state = DONE;
    EndObjectView();
    UnfreezeAllObjects();
    if (!KeepsItsMusic()) {
        ChangeMapMusic(r->work20 & 0xFF);
    }
}

}  // namespace

void MusicChangeObject(ObjectRecord *r)
{
    switch (r->state) {
    case WAITING:
        if (r->busy == 0) {
            r->busy = 1;
            r->flags |= OBJ_HIDDEN;
        }
        break;
    case STARTED:
        Start(r);
        break;
    case WIDENING:
        r->scaleX = r->scaleZ = (int16_t)(r->scaleX + WIDEN_STEP);
        if (r->scaleX >= FULL_SCALE) {
            r->scaleX = r->scaleZ = FULL_SCALE;
            r->state = SETTLING;
            r->busy = SETTLE_FIRST_STEP;
            PlaySoundNearListener(r, WIDE_SAMPLE, WIDE_PITCH, 4096);
        }
        break;
    case SETTLING:
        r->scaleY = (int16_t)(r->scaleY - r->busy);
        r->busy = (int16_t)(r->busy + SETTLE_STEP_GROWTH);
        if (r->scaleY <= FULL_SCALE) {
            r->scaleY = FULL_SCALE;
            r->state = FLASHING;
            r->busy = 0;
            PlaySoundNearListener(r, SETTLED_SAMPLE, 1024, 4096);
        }
        break;
    case FLASHING:
        Flash(r);
        break;
    case DONE:
        r->scaleX = r->scaleY = r->scaleZ = FULL_SCALE;
        break;
    }
}
