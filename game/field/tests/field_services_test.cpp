// The services the scripts and the camera read from the loaded data: the
// effect near the listener (distance), the item and spell table (rows of
// the state block), and the wall probe's faces (room models' cell lists).
#include "script_fixture.h"
#include "field/camera.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include "base/pools.h"
#include <string.h>

namespace {

class FieldServices : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        memcpy(savedChain, BlockChain, sizeof savedChain);
        memcpy(savedLists, MapModelLists, sizeof savedLists);
        savedTable = MapModelTable[0];
        savedDescriptor = CurrentDescriptor;
        savedListener = ListenerPointer;
    }
    void TearDown() override
    {
        memcpy(BlockChain, savedChain, sizeof savedChain);
        memcpy(MapModelLists, savedLists, sizeof savedLists);
        MapModelTable[0] = savedTable;
        CurrentDescriptor = savedDescriptor;
        ListenerPointer = savedListener;
        WithScripts::TearDown();
    }
    uint8_t *savedChain[BLOCK_LEVELS + 1];
    uint16_t savedLists[4];
    uint32_t savedTable;
    const MapDescriptor *savedDescriptor;
    int32_t *savedListener;
};

TEST_F(FieldServices, EffectsSpawnOnlyWithinReachOfTheListener)
{
    static int32_t listener[3] = {1000 << 12, -200 << 12, 0};
    ListenerPointer = listener;
    ResetPools();   // a spawn answers 1 only when the pool took a record
    const struct {
        int dx, dy, dz, spawned;
    } cases[] = {
        {0, 0, 0, 1},         {1799, 0, 0, 1},   {1800, 0, 0, 0},    {0, -1799, 0, 1},
        {0, 0, -1800, 0},     {1000, 1000, 1000, 1}, {1100, 1100, 1100, 0},
        {-9000, 0, 9000, 0},  // far across the field: the squares still fit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << "," << c.dz);
        ObjectRecord record = {};
        record.x = listener[0] + (c.dx << 12);
        record.y = listener[1] + (c.dy << 12);
        record.z = listener[2] + (c.dz << 12);
        EXPECT_EQ(SpawnEffectNearListener(&record, 44, 0, -1), c.spawned);
    }
}

TEST_F(FieldServices, ItemAndSpellRecordsComeFromTheStateBlocksRows)
{
    Bytes row0(3 * sizeof(ItemSpellRecord)), row1(sizeof(ItemSpellRecord));
    for (int e = 0; e < 3; e++) row0[e * sizeof(ItemSpellRecord) + 16] = (uint8_t)(10 + e);
    row1[16] = 20;
    Table(0x9C, {row0, row1});
    Close();
    BlockChain[LEVEL_STATE] = nullptr;
    EXPECT_EQ(ItemSpellRecordAt(0, 0), nullptr) << "no state block loaded";
    BlockChain[LEVEL_STATE] = base;
    BlockChain[LEVEL_STATE + 1] = base + used;
    const struct {
        int row, entry, poolType;   // -1: none
    } cases[] = {{0, 0, 10}, {0, 2, 12}, {1, 0, 20}, {2, 0, -1}, {-1, 0, -1}, {0, -1, -1}, {1, 1000, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.entry);
        ItemSpellRecord *r = ItemSpellRecordAt(c.row, c.entry);
        if (c.poolType < 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->poolType, c.poolType);
        }
    }
}

// A room model of its own: five corners, four polygons, a cell table with
// two cells filled.
class WallProbe : public FieldServices {
protected:
    enum { CELL = 16 };   // the eye's cell at world (100, _, 100)
    void SetUp() override
    {
        FieldServices::SetUp();
        // Corners: a wall across x = 0..200 at z = 300, and one more.
        const int16_t corners[5][3] = {{0, 0, 300}, {200, 0, 300}, {200, -150, 300}, {0, -150, 300}, {50, -50, 50}};
        Bytes model(0x40 + 5 * 8 + 4 * sizeof(RoomPolygon));
        ModelHeader *h = (ModelHeader *)model.data();
        h->count08 = 2;   // five corners, kept as thirds rounded up
        h->faceKinds[4] = 4;
        for (int v = 0; v < 5; v++) memcpy(model.data() + 0x40 + 8 * v, corners[v], 6);
        RoomPolygon *p = (RoomPolygon *)(model.data() + 0x40 + 5 * 8);
        const uint16_t vertices[4][4] = {{0, 1, 2, 3}, {4, 0, 1, 3}, {0, 1, 2, 3}, {0, 1, 2, 7}};
        const uint32_t attributes[4] = {0x2C000000, 0x24000000, 0x2C000000 | 0x2000000, 0x2C000000};
        for (int i = 0; i < 4; i++) {
            memcpy(p[i].vertex, vertices[i], sizeof p[i].vertex);
            p[i].attribute = attributes[i];
        }
        room = (ModelHeader *)Put(model);
        room->faces = (uint32_t)(uintptr_t)((uint8_t *)room + 0x40 + 5 * 8);
        // The eye's cell: a triangle of the other layer, a quad, the see-through
        // quad, a quad with a corner past the model, a number past the polygons.
        uint8_t *eyeCell = Put({1, 0, 0, 0, 0, 1, 0, 3, 1, 0, 0, 0, 2, 0, 3, 0, 9, 0});
        uint8_t *farCell = Put({0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        Bytes crowded(8 + 2 * 120, 0);
        crowded[5] = 120;
        uint8_t *crowdedCell = Put(crowded);
        Bytes cells(4 * 1024, 0);
        uint32_t *c = (uint32_t *)cells.data();
        c[CELL * 32 + CELL] = (uint32_t)(uintptr_t)eyeCell;
        c[(CELL + 1) * 32 + CELL + 1] = (uint32_t)(uintptr_t)farCell;
        c[(CELL - 1) * 32 + CELL] = (uint32_t)(uintptr_t)crowdedCell;
        room->cells = (uint32_t)(uintptr_t)Put(cells);
        // Draw list: no sorted rooms, room 0 of the third model list, no models.
        uint8_t *list = Put({0xFF, 0, 0xFF, 0xFF});
        uint32_t entry[2] = {(uint32_t)(uintptr_t)list, 0};
        Slot(SLOT_STATIC_MODEL_LISTS, Bytes((uint8_t *)entry, (uint8_t *)(entry + 2)));
        Close();
        MapModelLists[2] = 1 << 8;
        MapModelTable[0] = (uint32_t)(uintptr_t)room;
        memset(&descriptor, 0, sizeof descriptor);
        CurrentDescriptor = &descriptor;
    }
    int Collect(int half, int max = CAMERA_PROBE_FACES * CAMERA_PROBE_HALF, int x = 100, int z = 100)
    {
        int32_t eye[3] = {x << 12, 300 << 12, z << 12};
        return CollectCameraFaces(eye, half, quads, max);
    }
    ModelHeader *room;
    MapDescriptor descriptor;
    int32_t quads[CAMERA_PROBE_FACES * CAMERA_PROBE_HALF][4][3];
};

TEST_F(WallProbe, EachHalfTakesTheFacesOfItsCells)
{
    MapModelTable[0] = 0;
    EXPECT_EQ(Collect(0), 0) << "no room model";
    MapModelTable[0] = (uint32_t)(uintptr_t)room;
    uint32_t cells = room->cells;
    room->cells = 0;
    EXPECT_EQ(Collect(0), 0) << "a model without cells";
    room->cells = cells;

    // Half 0: the crowded cell (z - 1) first, up to 99 faces, then the eye's cell.
    ASSERT_EQ(Collect(0), 99 + 2);
    const int32_t wall[4][3] = {{0, 0, 300}, {200, 0, 300}, {200, -150, 300}, {0, -150, 300}};
    const int32_t triangle[4][3] = {{50, -50, 50}, {0, 0, 300}, {200, 0, 300}, {200, 0, 300}};
    EXPECT_EQ(memcmp(quads[0], wall, sizeof wall), 0);
    EXPECT_EQ(memcmp(quads[99], triangle, sizeof triangle), 0) << "a triangle repeats its third corner";
    EXPECT_EQ(memcmp(quads[100], wall, sizeof wall), 0);
    // Half 1: the far corner cell only.
    EXPECT_EQ(Collect(1), 1);
    EXPECT_EQ(Collect(0, 10), 10) << "no more than asked";
    EXPECT_EQ(Collect(0, CAMERA_PROBE_FACES * CAMERA_PROBE_HALF, 100 + 512, 100 + 512), 3)
        << "a cell further on: the old eye cell comes first, the far cell last";
    EXPECT_EQ(Collect(0, CAMERA_PROBE_FACES * CAMERA_PROBE_HALF, -9000, 100), 0) << "off the grid";
    CurrentDescriptor = nullptr;
    EXPECT_EQ(Collect(0), 0);
}

TEST_F(WallProbe, AWallBetweenEyeAndHeadIsCrossedInTheModelsUnits)
{
    ASSERT_GE(Collect(0), 100);
    int32_t eye[3] = {100, -100, 500}, head[3] = {100, -100, 100}, aside[3] = {500, -100, 100};
    EXPECT_EQ(SegmentCrossesQuad(quads[100], eye, head), 1u);
    EXPECT_EQ(SegmentCrossesQuad(quads[100], eye, aside), 0u);
}

}  // namespace
