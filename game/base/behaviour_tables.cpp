// The behaviour tables: every map set's tables of routines, the default
// block, the live copies all dispatch uses, the per-area hooks, and the
// switches that copy a set's tables into the live ones.
#include "base/behaviour_tables.h"
#include <string.h>
#include "base/globals.h"
#include "base/module_switch.h"
#include "base/objects.h"

MapSetTables MapSets[MAP_SETS];
MapSetTables DefaultMapSet;
MapSetTables MapHandlerTables;
AreaHook AreaHookTables[AREA_COUNT][AREA_HOOKS];
AreaHook LiveAreaHooks[AREA_HOOKS];
int32_t MapErrorStatus = -1;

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

// Every map set's slots hold the empty routines until the map sets place
// the behaviours in them (PlaceMapSetRoutines, maps/map_sets.h).
static struct MapSetSetUp {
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
        for (auto &hook : LiveAreaHooks) hook = EmptyAreaHook;
    }
} MapSetsReady;

void SwitchAreaHooks()
{
    int area = CurrentArea >= 0 && CurrentArea < AREA_COUNT ? CurrentArea : 0;
    memcpy(LiveAreaHooks, AreaHookTables[area], sizeof LiveAreaHooks);
}

void SwitchMapSetTables()
{
    int set = MapSetOf(CurrentArea, CurrentMap);
    if (CurrentArea != 0 && (CurrentMap < 0 || CurrentMap > 15)) {
        MapError();
    }
    const MapSetTables *tables = set == DEFAULT_MAP_SET ? &DefaultMapSet : &MapSets[set];
    MapHandlerTables = *tables;
    if (set != 0 && set != DEFAULT_MAP_SET) {
        // Sets other than 0 have 64 call-outs; the rest are empty.
        for (int i = MAP_TABLE_ENTRIES; i < SET0_CALL_OUTS; i++) {
            MapHandlerTables.callOuts[i] = EmptyCallOut;
        }
    }
    for (ModuleReset reset : MapObjectModuleResets) {
        reset();
    }
}
