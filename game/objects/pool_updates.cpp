// The per-frame pool updates: each active record's behaviour runs by its
// type, the slots of the records that ended go back to the free lists and
// pools 2 and 3 are linked into the object grid.
#include "objects/pool_types.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "field/field.h"
#include "base/random.h"

// The pool's routine for a type: its own global table below 192, the live
// map-set table above.
static inline ObjectRoutine RoutineOf(const ObjectRoutine *global, ObjectRoutine *live, uint8_t type)
{
    return type < GLOBAL_POOL_TYPES ? global[type] : live[type - GLOBAL_POOL_TYPES];
}

static void UpdatePool(int pool, ObjectRecord *records, int capacity, uint8_t *list, uint8_t *taken,
                       const ObjectRoutine *global, ObjectRoutine *live, bool linked)
{
    for (int i = 0; i < capacity; i++) {
        ObjectRecord *record = &records[i];
        if (record->flags & OBJ_ACTIVE) {
            if (!(record->flags & (OBJ_FROZEN | OBJ_SKIP))) {
                if (linked) {
                    record->renderBits &= (uint16_t)~RENDER_NEW;
                }
                DrawingRecord = record;
                RoutineOf(global, live, record->type)(record);
                DrawingRecord = nullptr;
            }
            if (record->flags & OBJ_ACTIVE) {
                if (linked) {
                    LinkIntoGrid(EnemyGrid(), record);
                }
                continue;
            }
        } else if (!taken[i]) {
            continue;
        }
        // Ended by its own routine this frame, or by another one earlier.
        taken[i] = 0;
        PushFreeSlot(list, record->slot);
        TRACE_EVENT("free p%d:%d", pool, record->slot);
    }
}

void UpdatePool1()
{
    UpdatePool(1, Pool1Records, POOL1_CAPACITY, Pool1FreeSlots, Pool1Taken, GlobalPoolTypeTable1,
               MapHandlerTables.pool1, false);
}

void UpdatePool2()
{
    UpdatePool(2, Pool2Records, POOL2_CAPACITY, Pool2FreeSlots, Pool2Taken, GlobalPoolTypeTable2,
               MapHandlerTables.pool2, true);
}

void UpdatePool3()
{
    UpdatePool(3, Pool3Records, POOL3_CAPACITY, Pool3FreeSlots, Pool3Taken, GlobalPoolTypeTable3,
               MapHandlerTables.pool3, true);
}
