// Flashes and sparks: the pool-3 flash that follows a record or drifts in
// the world (type 190), the spark under gravity (191) and the impact puff
// (189); the parameters a spawner hands them; and the two pool-1
// controllers built from flashes, the critical-hit flash (190) and the
// status-hit flash (191).
#ifndef GAME_OBJECTS_FLASHES_H
#define GAME_OBJECTS_FLASHES_H

#include <stdint.h>
#include "base/object_record.h"

enum { POOL3_IMPACT_PUFF = 189, POOL3_FLASH = 190, POOL3_SPARK = 191 };

// What a flash or a spark reads from its spawner's record: the spawner
// writes them into its own fields for the copy (SpawnFlash).
struct FlashParameters {
    ObjectRecord *followed;   // +112 (flash); null: it moves in the world
    int32_t offset[3];        // +68, +72, +76 from the followed record (20.12)
    int32_t velocity[3];      // +80, +84, +88 (20.12 a call)
    int16_t decayShift;       // +18 (flash): velocity -= velocity >> it; 31 keeps it
    int16_t targetScale;      // +20 (flash)
    int16_t approachShift;    // +22 (flash): scale += (target - scale) >> it; 31 keeps it
    int16_t frames;           // +26 sprite frames cycled
    int16_t scale;            // +40 and +42
    int16_t scaleShift;       // +44 (spark): scale -= scale >> it; 31 keeps it
    int16_t gravity;          // +154 (spark)
    uint8_t colour;           // +56, +57, +58: fades by 16 a call to 0
    uint8_t drawMode;         // +59
};

// Spawns pool-3 `type` at `at` from the spawner with the parameters
// written into the spawner's record for the copy, then restores the
// spawner; the spawner's answer (0 when pool 3 is full).
int32_t SpawnFlash(ObjectRecord *spawner, const FlashParameters &p, const int32_t at[3], SpriteDescriptor *sprites,
                   int type, int row, int column);

void Flash(ObjectRecord *flash);
void Spark(ObjectRecord *spark);
void ImpactPuff(ObjectRecord *puff);
void CriticalHitFlash(ObjectRecord *controller);
void StatusHitFlash(ObjectRecord *controller);

// The next sprite frame, back to 0 at the count (0 and 1 keep frame 0).
void NextSpriteFrame(ObjectRecord *record, int count);

#endif
