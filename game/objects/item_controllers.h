// Pool-1 controllers that item and spell data start: the view shake (type
// 187) and the two relays that start a pool-2 (98) or pool-3 (99) type.
#ifndef GAME_OBJECTS_ITEM_CONTROLLERS_H
#define GAME_OBJECTS_ITEM_CONTROLLERS_H

#include "base/object_record.h"

void ViewShake(ObjectRecord *shake);
void SpawnRelay2(ObjectRecord *relay);
void SpawnRelay3(ObjectRecord *relay);

#endif
