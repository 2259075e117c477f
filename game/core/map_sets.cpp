// The map sets: the behaviour tables each set of maps switches in, the
// default block, the live tables and the per-area hooks.
#include <string.h>
#include "core/call_outs.h"
#include "core/collision.h"
#include "core/console_main.h"
#include "core/field.h"
#include "core/game_states.h"
#include "core/module_switch.h"
#include "core/object_helpers.h"
#include "core/party_records.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/map_objects.h"

// --- Map sets ------------------------------------------------------------------------------------

MapSetTables MapSets[MAP_SETS];
MapSetTables DefaultMapSet;
// The live tables are a copy, replaced whole by SwitchMapSetTables, so an entry changed here lasts
// until the next switch.
MapSetTables MapHandlerTables;
// Indexed by area, then by hook. SwitchAreaHooks copies one row into LiveAreaHooks.
AreaHook AreaHookTables[AREA_COUNT][AREA_HOOKS];
AreaHook LiveAreaHooks[AREA_HOOKS];
int32_t MapErrorStatus = -1;

// Records the error and returns to the caller, so play carries on. The default block's entries all
// end here.
int32_t MapError()
{
    MapErrorStatus = 2;
    return 6;
}

int32_t EmptyCallOut(ObjectRecord *, int32_t) { return 0; }
uint8_t *EmptyHook(uint32_t *, uint8_t *packet, ObjectRecord *, PadEventRecord *) { return packet; }
static void EmptyAreaHook() {}

// The default block's entries: MapError for every kind of table.
static void MapErrorRoutine(ObjectRecord *) { MapError(); }
static int32_t MapErrorCallOut(ObjectRecord *, int32_t) { return MapError(); }
static uint8_t *MapErrorHook(uint32_t *, uint8_t *packet, ObjectRecord *, PadEventRecord *)
{
    MapError();
    return packet;
}

// Area x 16 + map: the map set, DEFAULT_MAP_SET where no set names the pair.
static const struct {
    // Both map bounds are inclusive, and a set may have several rows: {3, 1, 3, 4} and {3, 1, 9,
    // 9} give maps 3, 4 and 9 of area 1 to set 3.
    uint8_t set, area, firstMap, lastMap;
} MapSetRanges[] = {
    {1, 1, 0, 2},   {2, 1, 5, 8},   {3, 1, 3, 4},   {3, 1, 9, 9},   {4, 2, 0, 0},   {5, 3, 0, 4},
    {6, 3, 6, 8},   {7, 3, 5, 5},   {7, 3, 9, 9},   {8, 4, 0, 2},   {8, 4, 4, 4},   {9, 4, 5, 6},
    {9, 4, 8, 8},   {9, 4, 10, 10}, {10, 4, 3, 3},  {10, 4, 7, 7},  {10, 4, 9, 9},  {11, 5, 0, 3},
    {12, 5, 5, 8},  {13, 5, 4, 4},  {13, 5, 9, 9},  {14, 6, 0, 4},  {15, 6, 6, 10}, {16, 6, 5, 5},
    {16, 6, 11, 11}, {17, 7, 0, 2}, {18, 8, 0, 1},  {19, 9, 0, 1},  {20, 10, 0, 0}, {21, 10, 2, 3},
    {22, 10, 5, 5}, {22, 10, 8, 8}, {22, 10, 10, 10}, {23, 10, 4, 4}, {23, 10, 9, 9}, {24, 10, 6, 7},
    {25, 10, 1, 1}, {26, 10, 11, 12}, {27, 10, 13, 15},
};

// Built by its constructor before main. The highest index written is 10 * 16 + 15 = 175, so
// MAP_INDEXES must be at least 176, and a map number above 15 would run into the next area's
// entries.
static struct MapSetIndexTable {
    uint8_t index[MAP_INDEXES];
    MapSetIndexTable()
    {
        memset(index, DEFAULT_MAP_SET, sizeof index);
        index[0] = 0;  // area 0 always uses index 0
        for (const auto &range : MapSetRanges) {
            for (int map = range.firstMap; map <= range.lastMap; map++) {
                index[range.area * 16 + map] = range.set;
            }
        }
    }
} IndexTable;
const uint8_t *const MapSetIndexBytes = IndexTable.index;

// Area 0 is answered before the range check because its map numbers go beyond 15: SelectTownStage
// sets values up to 80. Elsewhere a pair out of range gets the default set.
int MapSetOf(int area, int map)
{
    if (area == 0) {
        return 0;
    }
    if (area < 0 || area >= AREA_COUNT || map < 0 || map > 15) {
        return DEFAULT_MAP_SET;
    }
    return IndexTable.index[area * 16 + map];
}

static void FillTables(MapSetTables *tables, ObjectRoutine routine, CallOut callOut, MapHook hook)
{
    for (auto &entry : tables->enemies) entry = routine;
    for (auto &entry : tables->mapObjects) entry = routine;
    for (auto &entry : tables->callOuts) entry = callOut;
    for (auto &entry : tables->hooks) entry = hook;
    for (auto &entry : tables->pool1) entry = routine;
    for (auto &entry : tables->pool2) entry = routine;
    for (auto &entry : tables->pool3) entry = routine;
}

// The behaviour modules are not in the program yet: every map set's slots
// hold the empty routines; the call-outs are placed by their module.
static struct MapSetSetUp {
    // Runs before main, so the tables hold callable entries before any module has placed its own.
    // Ordinary sets get routines that do nothing; the default set gets ones that record an error.
    MapSetSetUp()
    {
        for (auto &set : MapSets) {
            FillTables(&set, NullObjectHandler, EmptyCallOut, EmptyHook);
        }
        FillTables(&DefaultMapSet, MapErrorRoutine, MapErrorCallOut, MapErrorHook);
        FillTables(&MapHandlerTables, NullObjectHandler, EmptyCallOut, EmptyHook);
        for (auto &area : AreaHookTables) {
            for (auto &hook : area) hook = EmptyAreaHook;
        }
        AreaHookTables[0][HOOK_AREA_ENTRY] = SelectTownStage;
        for (auto &hook : LiveAreaHooks) hook = EmptyAreaHook;
    }
} MapSetsReady;

static bool CallOutsPlaced;

// An area outside the table falls back to area 0's row, which includes SelectTownStage as its
// entry hook.
void SwitchAreaHooks()
{
    int area = CurrentArea >= 0 && CurrentArea < AREA_COUNT ? CurrentArea : 0;
    memcpy(LiveAreaHooks, AreaHookTables[area], sizeof LiveAreaHooks);
}

void SwitchMapSetTables()
{
    // Placement happens once, on the first switch, and has to come before the copy below: routines
    // placed in MapSets later would not reach the live tables until another switch.
    if (!CallOutsPlaced) {
        PlaceCallOuts();
        PlaceMapObjectRoutines();
        PlaceEnemyRoutines();
        PlaceEffectRoutines();
        CallOutsPlaced = true;
    }
    int set = MapSetOf(CurrentArea, CurrentMap);
    // The error is recorded but the switch goes on. MapSetOf has already answered DEFAULT_MAP_SET
    // for such a map, so the error routines become the live ones.
    if (CurrentArea != 0 && (CurrentMap < 0 || CurrentMap > 15)) {
        MapError();
    }
    const MapSetTables *tables = set == DEFAULT_MAP_SET ? &DefaultMapSet : &MapSets[set];
    MapHandlerTables = *tables;
    // The default set is left out so that its upper call-outs keep reporting errors instead of
    // turning silent.
    if (set != 0 && set != DEFAULT_MAP_SET) {
        // Sets other than 0 have 64 call-outs; the rest are empty.
        for (int i = MAP_TABLE_ENTRIES; i < SET0_CALL_OUTS; i++) {
            MapHandlerTables.callOuts[i] = EmptyCallOut;
        }
    }
    // The resets run on every switch, after the live tables are complete, even when the set stays
    // the same.
    for (ModuleReset reset : MapObjectModuleResets) {
        reset();
    }
}

// Chooses area 0's map, a multiple of 8 from 0 to 80, from the bits in SystemFlagBlock. The flag
// clearing at the top happens on every call, but the choice is made only when map and entry point
// are both 0, so a caller that has named a destination keeps it.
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
    // A new start drops any destination already set, which lets the choice below run.
    if (NewStartFlag == 1) {
        CurrentMap = CurrentEntryPoint = 0;
    }
    if (CurrentMap != 0 || CurrentEntryPoint != 0) {
        return;
    }
    // Counts the set bits of f[0] plus the lowest bit of f[1], giving 0 to 9. With f[0] = 0x07 and
    // that bit set, e is 4.
    int e = __builtin_popcount(f[0]) + (f[1] & 1);
    // The order of the tests matters: the first missing bit of f[1] decides, and the count is
    // looked at only once all of them are set. An e of 4 then gives map 48. The last branch needs
    // all nine bits, and f[6] picks between 72 and 80.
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

void SetEntryFaces(ObjectRecord *record, const int16_t faces[4])
{
    for (int i = 0; i < 4; i++) {
        // The cast to 16 bits stops a negative face from filling the upper half with its sign: -1
        // leaves 0xFFFF in the lower half and FACE_EMPTY_FLAGS in the upper. A face of 0 or more
        // leaves the upper half zero.
        record->faceSlots[i] = (uint16_t)faces[i] | (faces[i] < 0 ? FACE_EMPTY_FLAGS << 16 : 0);
    }
}
