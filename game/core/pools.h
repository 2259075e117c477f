// The three object pools: spawners and per-frame updates.
#ifndef GAME_CORE_POOLS_H
#define GAME_CORE_POOLS_H

#include <stdint.h>
#include "core/object_record.h"

// 1 when a record was taken, 0 when the pool is full.
int32_t SpawnPool1Object(ObjectRecord *parent, int32_t type, int32_t first, int32_t second);
int32_t SpawnPool2Object(ObjectRecord *parent, int32_t type, int32_t first, int32_t second);
int32_t SpawnPool3Object(ObjectRecord *parent, const int32_t position[3], SpriteDescriptor *sprites, int32_t type,
                         int32_t first, int32_t second);
void UpdatePool1();
void UpdatePool2();
void UpdatePool3();
// The party AI (followers' opponents), once per world update.
void UpdatePartyAi();
ObjectRecord *NearestOpponent(ObjectRecord *record, uint32_t mask, int32_t invert);

#endif
