// The door machine every door type shares: set-up, the squeeze rule, the
// wait counter, locked touches, open and close requests and the room exit
// (the door closes behind the party under a short scripted view while the
// world stands still).  The door types only add their movement; they run
// it when UpdateDoorCommon answers 0.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/door_record.h"
#include "field/camera.h"
#include "base/combat_record.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "base/pools.h"
#include "platform/sound.h"

uint8_t RoomExitFlag;
uint8_t SavedEnemyFreezes[4];
DoorView DoorViewRecords;

enum {
    LOCKED_SAMPLE = 29,
    LOCKED_TEXT = 290,
    TEXT_CALLS = 15,           // a door opened within its first 14 calls shows its opening text
    LOCK_AFTER = 10,           // calls a room-exit door waits for the party before it locks
    COUNTER_WRAP = 200,
    UNLOCK_ANIMATION = 6,
    ROGUE = 2,
    ARRIVAL_EFFECT = 157,
};
enum : uint32_t {
    SQUEEZED = 0x08000000u,    // a member's collision word: a blocking contact
    SQUEEZE_FALL = 0x8000u,
    NOT_THERE = OBJ_KNOCKED_OUT | OBJ_PINNED,
};

static ObjectRecord *Leader() { return &PartyRecords[ControlledMember & 3]; }

// The speaker FirstLivingPartyMember names; none when nobody lives.
static void StartClosingText(ObjectRecord *door)
{
    if (DoorClosingText(door)) {
        int n = FirstLivingPartyMember();
        StartMapText(DoorClosingText(door), n < PARTY_CAPACITY ? &PartyRecords[n] : nullptr);
    }
}

static void SetUpDoor(ObjectRecord *door)
{
    int16_t setUp = door->rotX;
    DoorClosingText(door) = setUp & 0xFF;
    DoorOpeningText(door) = (int8_t)(setUp >> 8);
    door->rotX = 0;
    DoorWait(door) = 0;
    DoorLocked(door) = DoorState(door) == 200;
    if (DoorPosition(door) == 1 || DoorPosition(door) == 2) {
        RoomExitMode(door) = DoorPosition(door);
        DoorPosition(door) = 0;
    } else {
        RoomExitMode(door) = 0;
    }
}

// A member the door has just closed upon falls through: the party update
// puts it back on the last safe floor.  The collision word's squeeze bit
// comes with every blocking contact, so a door at rest (closed, waiting for
// a touch, locked) that squeezed would throw back anyone pushing on it and
// never show its locked text or open on a touch: only a door that has
// finished closing and not yet come to rest (state 15) squeezes.
static bool Squeeze(ObjectRecord *door)
{
    if (DoorState(door) != 15) {
        return false;
    }
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        ObjectRecord *m = &PartyRecords[n];
        if ((door->contactBits & 1 << n) && (m->collision & SQUEEZED)) {
            m->flags |= OBJ_FALLEN;
            m->collision |= SQUEEZE_FALL;
            return true;
        }
    }
    return false;
}

static bool LockedTouch(ObjectRecord *door)
{
    if (DoorState(door) != 99 || DoorPosition(door) != 0 || !(door->flags & OBJ_HIT)) {
        return false;
    }
    ObjectRecord *toucher = LastToucher(door);
    bool steered = toucher->flags & OBJ_NOT_CONTROLLED;
    bool noScript = (door->kind >> 8 & 0xFF) == 0xFF;
    if (!((DoorLocked(door) == 1 && steered) || (noScript && !steered))) {
        return false;
    }
    TRACE_EVENT("sound effect %d pitch %d left %d right %d", LOCKED_SAMPLE, 768, 3072, 3072);
    PlaySoundEffect(LOCKED_SAMPLE, 768, 3072, 3072);
    StartStateText(LOCKED_TEXT, toucher);
    DoorWait(door) = 5;
    return true;
}

static void Rest(ObjectRecord *door, int position)
{
    door->flags |= DOOR_IDLE;
    DoorState(door) = 99;
    DoorPosition(door) = (int16_t)position;
}

void StartObjectView(const ObjectRecord *r, int16_t pitch, int16_t yaw, int16_t roll, int32_t distance)
{
    DoorView &v = DoorViewRecords;
    v.focus[0] = r->x;
    v.focus[1] = r->y;
    v.focus[2] = r->z;
    v.angles[0] = pitch;
    v.angles[1] = yaw;
    v.angles[2] = roll;
    v.eye[0] = EyePositionPointer[0];
    v.eye[1] = EyePositionPointer[1];
    v.eye[2] = distance;
    EyePositionPointer = v.eye;
    ViewAnglePointer = v.angles;
    ListenerPointer = v.focus;
    CameraScript.startMode = CameraMode;
    CameraMode = CAMERA_SCRIPT_ENDING;
}

void EndObjectView()
{
    ResetViewPointers();
    EndCameraScript();
}

// Back to the player's view, the world running again, the enemies that
// were frozen before the room exit frozen still.
static void EndRoomExitView()
{
    EndObjectView();
    UnfreezeAllObjects();
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        if (SavedEnemyFreezes[i >> 3] & 1 << (i & 7)) {
            EnemyRecords[i].flags |= OBJ_FROZEN;
        }
    }
}

int UpdateDoorCommon(ObjectRecord *door, int openSound, int closeSound)
{
    if (door->state == 0) {
        SetUpDoor(door);
    }
    if (DoorPosition(door) == 0 && door->state > 10 && Squeeze(door)) {
        return 0;
    }
    if (--DoorWait(door) < 0) {
        DoorWait(door) = 0;
    }
    if (DoorWait(door) > 0) {
        return 1;
    }
    door->state++;
    if (door->state > LOCK_AFTER && DoorState(door) == 200) {
        DoorState(door) = 99;
    }
    if (door->state > COUNTER_WRAP) {
        door->state = 16;
    }
    if (LockedTouch(door)) {
        return 1;
    }
    if (door->contactBits & 15) {
        door->flags &= ~DOOR_IDLE;
    }
    if (door->flags & OBJ_PROTECTED) {
        door->contactBits &= ~15;
    }
    int16_t &state = DoorState(door);
    int16_t &position = DoorPosition(door);
    if (state == 99 || ((door->flags & DOOR_IDLE) && (state == 0 || state == 200))) {
        return 1;
    }
    switch (state) {
    case 0:
        if (door->state < TEXT_CALLS && DoorOpeningText(door)) {
            StartMapText(DoorOpeningText(door), Leader());
        }
        door->flags |= OBJ_PROTECTED;
        position = -1;
        state = 1;
        return 1;
    case 1:
        if (position == -1) {
            position = -2;
            PlayMapSound(door, openSound);
        }
        return 0;
    case 5:
        Rest(door, 1);
        return 1;
    case 10:
        if (position == 0) {
            state = 99;   // a closed door ignores a close request
        } else if (position == 1 || position == 2) {
            PlayMapSound(door, closeSound);
            door->flags &= ~OBJ_PROTECTED;
            state = 11;
            position = -1;
        }
        break;
    }
    if (state == 11) {
        // Entering 11 just above starts the close sound a second time.
        if (position == -1) {
            position = -2;
            PlayMapSound(door, closeSound);
        }
        return 0;
    }
    if (state == 15) {
        Rest(door, 0);
        if (RoomExitMode(door) == 1 || RoomExitMode(door) == 2) {
            RoomExitMode(door) = (int16_t)((RoomExitMode(door) & 0xFF) | 15 << 8);
            door->flags &= ~DOOR_IDLE;
            state = 16;
            position = -1;
            return 1;
        }
        StartClosingText(door);
        return 1;
    }
    if (state == 16) {
        RoomExitMode(door) -= 256;
        if (RoomExitMode(door) == 1 || RoomExitMode(door) == 2) {
            if (RoomExitFlag == 1) {
                EndRoomExitView();
            }
            Rest(door, 0);
            StartClosingText(door);
        }
    }
    if (state == 20) {
        if (position == 1 || position == 2) {
            state = 99;   // an open door ignores an open request
        } else {
            if (position == -2) {
                position = 0;
            }
            if (position == 0) {
                PlayMapSound(door, openSound);
                door->flags |= OBJ_PROTECTED;
                state = 21;
                position = -1;
            }
        }
    }
    if (state == 21) {
        if (position == -1) {
            position = -2;
            PlayMapSound(door, openSound);
        }
        return 0;
    }
    if (state == 25) {
        Rest(door, 1);
        return 1;
    }
    return UpdateRoomExit(door, openSound, closeSound);
}

// --- The room exit ---------------------------------------------------------------------------

static bool Frozen(const ObjectRecord *r) { return r->flags & OBJ_FROZEN; }

// 206: the door closes; a room exit (mode 1 or 2) also turns the view on
// the door and stops the world but the doors.
static int CloseBehindParty(ObjectRecord *door)
{
    RoomExitFlag = 1;
    DoorState(door) = 10;
    DoorPosition(door) = 1;
    if (RoomExitMode(door) != 1 && RoomExitMode(door) != 2) {
        return 1;
    }
    // The three numbers are drawn in this order.
    int16_t pitch = (int16_t)(door->rotX + 400 + GameRandom() % 200);
    int16_t yaw = (int16_t)(door->rotY + 300 + GameRandom() % 200);
    int32_t distance = 1000 + GameRandom() % 200;
    StartObjectView(door, pitch, yaw, door->rotZ, distance);
    memset(SavedEnemyFreezes, 0, sizeof SavedEnemyFreezes);
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        if (Frozen(&EnemyRecords[i])) {
            SavedEnemyFreezes[i >> 3] |= (uint8_t)(1 << (i & 7));
        }
    }
    FreezeAllObjects();
    for (ObjectRecord &r : MapObjectRecords) {
        if (DoorType(&r) >= 1 && DoorType(&r) <= 7) {   // also the repeats at 34-39
            r.flags &= ~OBJ_FROZEN;
        }
    }
    return 1;
}

// 205: waits until the party has gone through.
static void WatchPartyLeave(ObjectRecord *door)
{
    int mode = RoomExitMode(door);
    int gone = 0, living = 0, waiting = 0;
    for (ObjectRecord &m : PartyRecords) {
        if ((m.flags & OBJ_ACTIVE) && !(m.flags & (NOT_THERE | OBJ_AIRBORNE))) {
            int32_t d = RecordDistance(door, &m);
            if (d > 500 || (d > 300 && mode == 1)) {
                gone++;
                if (mode == 2 && !Frozen(&m)) {
                    m.flags |= OBJ_FROZEN;
                    SpawnPool3Object(&m, &m.x, nullptr, ARRIVAL_EFFECT, 0, -1);
                }
            }
        }
        if ((m.flags & OBJ_ACTIVE) && !(m.flags & (NOT_THERE | OBJ_NOT_CONTROLLED))) {
            living++;
            waiting += Frozen(&m);
        }
    }
    ObjectRecord safe = {};
    safe.x = LastSafePosition.x, safe.y = LastSafePosition.y, safe.z = LastSafePosition.z;
    bool awayFromSafety = RecordDistance(door, &safe) > 300;
    if (waiting && living && waiting == living && mode == 2) {
        RoomExitFlag = 1;
        DoorState(door) = 206;
    }
    if (gone == CountLivingPartyMembers() && awayFromSafety && mode != 2) {
        RoomExitFlag = 1;
        DoorState(door) = 206;
    }
    if (RoomExitFlag == 1) {
        DoorState(door) = 206;
    }
}

static void UnlockSound(int classByte)
{
    bool rogue = (classByte & 7) == ROGUE;
    int sample = rogue ? 6 : 7, pitch = rogue ? 2048 : 1024;
    TRACE_EVENT("sound effect %d pitch %d left %d right %d", sample, pitch, 2560, 2560);
    PlaySoundEffect(sample, pitch, 2560, 2560);
}

static void EndUnlock(ObjectRecord *door, ObjectRecord *actor)
{
    actor->flags |= OBJ_ANIMATION_DONE;
    UnfreezeAllObjects();
    DoorState(door) = 20;
}

static int Unlock(ObjectRecord *door)
{
    ObjectRecord *actor = LastToucher(door);
    int classByte = MemberClassByte(actor);
    actor->animation = UNLOCK_ANIMATION;
    if ((classByte & 7) == ROGUE) {
        int passEnd = classByte & 8 ? 10 : 4;
        if (actor->frame + 1 < passEnd + 1) {
            actor->frame++;
            return 0;
        }
        if (DoorPosition(door) == 0) {
            DoorPosition(door) = 1;
            actor->frame = (int16_t)(classByte & 8 ? 3 : 2);
            UnlockSound(classByte);
            return 0;
        }
        EndUnlock(door, actor);
        DoorPosition(door) = 0;
        return 0;
    }
    if (actor->frame + 1 < MotionFrameCount(actor)) {
        actor->frame++;
        return 0;
    }
    EndUnlock(door, actor);
    return 0;
}

int UpdateRoomExit(ObjectRecord *door, int openSound, int closeSound)
{
    (void)closeSound;
    int16_t &state = DoorState(door);
    switch (state) {
    case 200:
        RoomExitFlag = 0;
        if (door->state < TEXT_CALLS && DoorOpeningText(door)) {
            StartMapText(DoorOpeningText(door), Leader());
        }
        DoorPosition(door) = -1;
        door->flags |= OBJ_PROTECTED;
        state = 201;
        door->work92 = 0;
        return 1;
    case 201:
        if (DoorPosition(door) == -1) {
            DoorPosition(door) = -2;
            PlayMapSound(door, openSound);
        }
        return 0;
    case 205:
        WatchPartyLeave(door);
        if (state != 206) {
            return 0;
        }
        return CloseBehindParty(door);
    case 206:
        return CloseBehindParty(door);
    case 210: {
        door->flags |= OBJ_PROTECTED;
        ObjectRecord *actor = LastToucher(door);
        actor->animation = UNLOCK_ANIMATION;
        actor->frame = 0;
        state = 211;
        DoorPosition(door) = 0;
        FreezeAllObjects();
        door->flags &= ~OBJ_FROZEN;
        UnlockSound(MemberClassByte(actor));
        return 0;
    }
    case 211:
        return Unlock(door);
    }
    return 0;
}
