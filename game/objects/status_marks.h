// The lasting marks of two statuses, shown exactly while the status bit is
// set: the ring of four sprites of status 0x80 (pool-1 type 70, sprites
// pool-3 46) and the bubbles of status 0x40 (pool-1 type 71, bubbles
// pool-3 47).
#ifndef GAME_OBJECTS_STATUS_MARKS_H
#define GAME_OBJECTS_STATUS_MARKS_H

#include "base/object_record.h"

void StatusRingMark(ObjectRecord *mark);
void StatusRingSprite(ObjectRecord *sprite);
void StatusBubbleMark(ObjectRecord *mark);
void StatusBubble(ObjectRecord *bubble);

#endif
