// The lock-on arrows: a caster (pool-1 type 24) raises twelve arrows
// (pool-2 type 135) in a ring around its owner, locks on to the nearest
// free opponent of certain kinds once one has faded in, and the arrows fly
// one after another into it and stick; when all twelve stick a finishing
// arrow (pool-2 type 136) aims for 60 frames and flies in with the
// instant kill.  An enemy's arrows stuck in a party member can be shaken
// off by tapping the direction buttons.
#ifndef GAME_OBJECTS_LOCK_ON_ARROWS_H
#define GAME_OBJECTS_LOCK_ON_ARROWS_H

#include <stdint.h>
#include "base/object_record.h"

// The kinds an opponent may carry to be locked on to.
enum : uint32_t { LOCK_ON_KINDS = 0x0CF66A00u };

void LockOnArrowCaster(ObjectRecord *record);
void LockOnArrow(ObjectRecord *record);
void FinisherArrow(ObjectRecord *record);

#endif
