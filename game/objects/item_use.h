// The item use effect: the pool-1 ItemUseEffect (type 79) applies the item
// entry's effect to an ally (or the user), raises the item's icon over the
// user, throws a fountain of sparks and winds a fan of sparkles round the
// user; FanEffect (type 78) plays the fan alone.  Their pool-3 pieces:
// FanSprite (43), ItemUseIcon (44) and FountainSpark (45, also thrown by
// LevelUpRing).
#ifndef GAME_OBJECTS_ITEM_USE_H
#define GAME_OBJECTS_ITEM_USE_H

#include "base/object_record.h"

void ItemUseEffect(ObjectRecord *effect);
void FanEffect(ObjectRecord *effect);
void FanSprite(ObjectRecord *sprite);
void ItemUseIcon(ObjectRecord *icon);
void FountainSpark(ObjectRecord *spark);

// Six FountainSparks from the record's position, a sixth of a turn apart
// from its heading on, each 16 units out and 16 up (gravity word 0x4000);
// the heading ends 6 x 682 further on.
void SpawnFountainSparks(ObjectRecord *record);

#endif
