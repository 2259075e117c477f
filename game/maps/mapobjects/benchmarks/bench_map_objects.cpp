// Speed of the map-object dispatch: 128 records a frame, 64 rising doors
// opening and closing without pause and 64 pushables pushed across a
// 2000-face floor.  Target: under 1 ms of CPU a frame.
#include "bench_clock.h"
#include "collision_mesh.h"
#include "field/field.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/mapobjects/map_objects.h"
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include <stdio.h>

enum { PUSHABLE = 40, TILES_X = 50, TILES_Z = 40, TILE = 100 };

// A pushable pushed along x each frame, stopped by walls.
static void Pushable(ObjectRecord *r)
{
    r->vx += 8 << 12;
    r->contactBits = 1;
    UpdatePushableObject(r, 0x800);
    if (r->x > (TILES_X * TILE - 2600) << 12) r->x = -2400 << 12;
}

// A rising door asked to open again as soon as it has closed, and back.
static void BusyDoor(ObjectRecord *r)
{
    RisingDoor(r);
    if (r->work20 == 99) r->work20 = r->work22 ? 10 : 20;
}

static const int Frames = 2000;

int main()
{
    InitGeom();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    for (ObjectRoutine &r : MapHandlerTables.mapObjects) r = BusyDoor;
    MapHandlerTables.mapObjects[PUSHABLE] = Pushable;
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        ObjectRecord &r = MapObjectRecords[i];
        memset(&r, 0, sizeof r);
        r.flags = 0xC0200000u;
        r.slot = (uint8_t)i;
        r.type = i < 64 ? 1 : PUSHABLE;
        r.x = ((i % 16) * 250 - 2000) << 12;
        r.z = ((i / 16) * 400 - 1800) << 12;
        r.work20 = 20;
        for (uint32_t &slot : r.faceSlots) slot = FACE_SLOT_EMPTY;
    }
    double best = BestOfFive([&] {
        for (int i = 0; i < Frames; i++) {
            ClearObjectGrids();
            UpdateMapObjects();
        }
    }) / Frames;
    printf("map objects: %.4f ms of CPU a frame (target 1 ms)\n", best * 1000.0);
    return best < 0.001 ? 0 : 1;
}
