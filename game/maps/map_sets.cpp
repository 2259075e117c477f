// The map sets: placing every behaviour family's routines in the tables of
// the sets that use them, the hooks of single map sets, and the town's
// area-entry hook.
#include "maps/map_sets.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/object_trace.h"
#include "base/party_records.h"
#include "field/collision.h"
#include "field/field.h"
#include "maps/call_outs.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/map_objects.h"
#include "party/party_mirror.h"

static bool RoutinesPlaced;

enum { RAFT_MAP_SET = 6, MIRROR_MAP_SET = 17 };

// Map set 6's hook 63: the raft's face tracking (RunGroundHook's form),
// traced with the faces it keeps.
static uint8_t *TrackGroundFacesHook(uint32_t *start, uint8_t *mask, ObjectRecord *record, PadEventRecord *)
{
    if (!record) {
        return nullptr;
    }
    TrackGroundFaces(record, (const int32_t *)start, (uint32_t)(uintptr_t)mask);
    const uint32_t *f = record->faceSlots;
    TRACE_EVENT("ground %s faces %x %x %x %x floor %d collision %x", NameOf(record).text, f[0], f[1], f[2], f[3],
                (int)(record->floorHeight >> 12), record->collision);
    return nullptr;
}

// Map set 17's map-load hook: the party becomes map 2's enemy kinds.
static uint8_t *CopyPartyHook(uint32_t *, uint8_t *packet, ObjectRecord *, PadEventRecord *)
{
    CopyPartyToEnemyKinds();
    return packet;
}

void PlaceMapSetRoutines()
{
    if (RoutinesPlaced) {
        return;
    }
    PlaceCallOuts();
    PlaceMapObjectRoutines();
    PlaceEnemyRoutines();
    PlaceEffectRoutines();
    MapSets[RAFT_MAP_SET].hooks[HOOK_GROUND] = TrackGroundFacesHook;
    MapSets[MIRROR_MAP_SET].hooks[HOOK_MAP_LOADED] = CopyPartyHook;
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
