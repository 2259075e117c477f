// The map sets: placing every behaviour family's routines in the tables of
// the sets that use them, and the town's area-entry hook.
#include "maps/map_sets.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include "field/field.h"
#include "maps/call_outs.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/map_objects.h"

static bool RoutinesPlaced;

void PlaceMapSetRoutines()
{
    if (RoutinesPlaced) {
        return;
    }
    PlaceCallOuts();
    PlaceMapObjectRoutines();
    PlaceEnemyRoutines();
    PlaceEffectRoutines();
    AreaHookTables[0][HOOK_AREA_ENTRY] = SelectTownStage;
    RoutinesPlaced = true;
}

void SelectTownStage()
{
    uint8_t *f = SystemFlagBlock;
    FlagBlock[1] &= ~0x08;
    if (!(f[1] & 0x02)) {
        for (int member = 0; member < PARTY_CAPACITY; member++) {
            MemberBlockRecord(member)->flags[1] &= 0xEF;
        }
        MergePartyFlags();
    }
    if (!(f[6] & 0x08)) {
        FlagBlock[0] &= ~0x01;
    }
    if (NewStartFlag == 1) {
        CurrentMap = CurrentEntryPoint = 0;
    }
    if (CurrentMap != 0 || CurrentEntryPoint != 0) {
        return;
    }
    int e = __builtin_popcount(f[0]) + (f[1] & 1);
    if (!(f[1] & 0x08)) {
        CurrentMap = 0;
    } else if (!(f[1] & 0x02) || !(f[1] & 0x80)) {
        CurrentMap = 8;
    } else if (!(f[1] & 0x10)) {
        CurrentMap = 16;
    } else if (!(f[1] & 0x20)) {
        CurrentMap = 24;
    } else if (e <= 1) {
        CurrentMap = 32;
    } else if (e <= 3) {
        CurrentMap = 40;
    } else if (e <= 5) {
        CurrentMap = 48;
    } else if (e <= 7) {
        CurrentMap = 56;
    } else if (e == 8) {
        CurrentMap = 64;
    } else {
        CurrentMap = f[6] & 0x80 ? 80 : 72;
    }
}
