// The words of a door's ObjectRecord, by name.
#ifndef GAME_MAPS_MAPOBJECTS_DOOR_RECORD_H
#define GAME_MAPS_MAPOBJECTS_DOOR_RECORD_H

#include <string.h>
#include "base/object_record.h"
#include "base/object_trace.h"

// On a map object the knocked-out bit is the idle marker: set while the
// door rests, cleared by a member's touch.
enum : uint32_t { DOOR_IDLE = OBJ_KNOCKED_OUT };

// +16 counts calls; +18 the movement's speed or step counter; +92 the
// distance or angle moved.
inline int16_t &DoorState(ObjectRecord *r) { return r->work20; }        // placement word A
inline int16_t &DoorPosition(ObjectRecord *r) { return r->work22; }     // 0 closed, 1 open, 2 open by a room exit, -1, -2 moving
inline int32_t &DoorClosingText(ObjectRecord *r) { return r->work68; }
inline int32_t &DoorLocked(ObjectRecord *r) { return r->work72; }
inline int32_t &DoorOpeningText(ObjectRecord *r) { return r->work76; }
inline int16_t &RoomExitMode(ObjectRecord *r) { return r->savedHeading; }   // high byte counts the view's calls
inline int16_t &DoorWait(ObjectRecord *r) { return r->gravity; }

#endif
