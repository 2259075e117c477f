// The behaviour kit on a generated map: the first map of a map set loaded
// as the field state loads it, and frames that run the real field loop,
// drawing into whatever device the test program links (the recording one).
#include "behaviour_kit.h"
#include "kit_frame.h"
#include "generated_field.h"
#include "tessel3d/system.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include "base/behaviour_tables.h"
#include "loop/field_loop.h"
#include "base/globals.h"
#include "console/graphics.h"

namespace {

// One frame of the field loop into the game's first ordering table and
// packet area, then the table drawn.
void FieldFrame()
{
    uint32_t *table = (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A);
    ClearOTagR(table, ORDERING_ENTRIES);
    uint8_t *packet = GameMemory(MEM_PACKETS_A);
    PacketAreaEnd = GameMemory(MEM_PACKETS_A + PACKET_AREA_SIZE);
    PacketBudget = FRAME_PACKET_BUDGET;
    RunFieldFrame(table, &packet);
    DrawOTag(table + ORDERING_ENTRIES - 1);
}

}  // namespace

bool KitMapOf(int mapSet, int *area, int *map)
{
    for (int i = 0; i < AREA_COUNT * 16; i++) {
        if (MapSetOf(i / 16, i % 16) == mapSet) {
            *area = i / 16, *map = i % 16;
            return true;
        }
    }
    return false;
}

bool KitLoadMap(int mapSet, int entryPoint)
{
    int area, map;
    if (!KitMapOf(mapSet, &area, &map)) {
        return false;
    }
    LoadGeneratedMap(area, map, 1, entryPoint);   // direct movement
    StartFieldRun();
    for (int member = 1; member < PARTY_CAPACITY; member++) {
        MemberControls[member].padNumber = PAD_NONE;
    }
    PadEvents[0].flags = PAD_PRESENT;
    KitWorldUpdate = FieldFrame;
    return true;
}
