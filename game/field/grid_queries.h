// Questions about the objects around a point, asked of the object grids:
// what a member touches, whether an attack's shape reaches a target and
// whether the target guards; the per-member field logic the party update
// calls; the enemy group and drop spawners; item names.
#ifndef GAME_FIELD_GRID_QUERIES_H
#define GAME_FIELD_GRID_QUERIES_H

#include <stdint.h>
#include "field/collision.h"
#include "base/data_block.h"
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

// 1 when the last search returned a record as a hit, else 0.
extern int32_t FoundFlag;

// What a hit test stands on: the attacker's position and heading.
struct PositionRecord {
    int32_t x, y, z;
    int16_t heading;
    int16_t unused;
};

// The first record with OBJ_STATIC_MODEL the member touches and did not
// touch before, or null.
ObjectRecord *FindTouchedObject(ObjectRecord *member);
// 1 when the shape reaches the target.
int32_t AttackHits(const PositionRecord *position, const ObjectRecord *target, const AttackShape *shape,
                   const ObjectRecord *attacker);
// The separation test of two quadrilaterals (x low, z high 16 bits a corner).
uint32_t EdgeSideMask(const uint32_t p[4], const uint32_t q[4]);
int32_t ClassifyOverlap(uint32_t mask);
// True when the target guards against the attacker's blow.
bool Guards(const ObjectRecord *target, const ObjectRecord *attacker, const AttackShape *shape);

void UpdateHitFlash(ObjectRecord *object);
void PullTowardCameraTarget(ObjectRecord *member, int16_t *outDistance);

int32_t SpawnEnemyDrops(ObjectRecord *enemy);
// The number of enemies spawned.
int32_t SpawnEnemyGroup(DataBlock *map, int32_t group, int32_t savedHeading, int32_t appearMode);
void KillAllEnemies();
void PinAllEnemies();

char *FormatItemName(char *buffer, const uint8_t *record);
char *GetItemName(const uint8_t *record);
char *GetNameInitialForm(const uint8_t *record);

// The 3 x 3 cells around the record's cell (rows outer, columns inner),
// each chain in order; stops when visit answers true and returns that
// record.
typedef bool (*GridVisitor)(ObjectRecord *record, void *context);
ObjectRecord *SearchGrid(ObjectRecord **grid, const ObjectRecord *centre, GridVisitor visit, void *context);
// The same with the columns outer and the rows inner when asked.
ObjectRecord *SearchCells(ObjectRecord **grid, const ObjectRecord *centre, GridVisitor visit, void *context,
                          bool columnsOuter);

#endif
