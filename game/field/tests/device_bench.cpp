// Speed of drawing on the real device: the models scene (200 TMD models of
// 500 polygons) and a busy field frame (a room, four members and 32
// enemies as character models, 128 map objects and 64 drops as sprites:
// every object list full) drawn through the runtime's objects into Wine's
// Direct3D, with runs of one state joined and one call a primitive, beside
// the quiet device's CPU time for the same frames, and what an empty frame
// costs the device.  Target: the field frame at five times the frames a
// second when joined.
#include "bench_runtime.h"
#include "device_bench.h"
#include "model_scene.h"
#include "linked_runtime.h"
#include "collision_mesh.h"
#include "mesh_builder.h"
#include "tessel_test.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/frame.h"
#include "drawing/renderers.h"
#include "field/collision.h"
#include "loop/field_loop.h"
#include "scripts/trigger_zones.h"
#include "base/rotation.h"
#include "tessel3d/setup.h"
#include <stdio.h>

enum { PARTS = 6, ROOM_FIRST_CELL = 12, ROOM_CELLS = 9, CELL = 512, TILES = 4 };

// Cells 12 to 20 each way of the grid (around the party at the world's
// middle), each of 4 x 4 textured quads, the cells in two colour tables by
// turns; listed by cell as the room layer walks them.
static ModelHeader *BuildRoom(uint8_t *at, uint8_t **end)
{
    MeshBuilder room;
    room.recordSize = sizeof(RoomPolygon);
    room.Normal(0, -4096, 0);
    const int side = ROOM_CELLS * TILES + 1, tile = CELL / TILES;
    const int origin = ROOM_FIRST_CELL * CELL - 8192;  // world x (and z) of the first cell
    for (int z = 0; z < side; z++) {
        for (int x = 0; x < side; x++) {
            room.Vertex(origin + x * tile, 0, origin + z * tile);
        }
    }
    int number = 0;
    for (int cz = 0; cz < ROOM_CELLS; cz++) {
        for (int cx = 0; cx < ROOM_CELLS; cx++) {
            MeshBuilder::Cell cell;
            cell.index = (ROOM_FIRST_CELL + cz) * GRID_CELLS + ROOM_FIRST_CELL + cx;
            for (int t = 0; t < TILES * TILES; t++) {
                int x = cx * TILES + t % TILES, z = cz * TILES + t / TILES;
                RoomPolygon p = {};
                p.vertex[0] = (uint16_t)((z + 1) * side + x), p.vertex[1] = (uint16_t)(z * side + x);
                p.vertex[2] = (uint16_t)((z + 1) * side + x + 1), p.vertex[3] = (uint16_t)(z * side + x + 1);
                p.uv[1][0] = p.uv[3][0] = 31, p.uv[2][1] = p.uv[3][1] = 31;
                p.clut = (cx + cz) % 2 ? 0x7240 : 0x7280, p.page = 8;
                p.attribute = 0x2C000000u;
                room.RoomPolygonRecord(GROUP_FLAT_QUADS, p);
                cell.drawn[1].push_back((uint16_t)number++);
            }
            room.cells.push_back(cell);
        }
    }
    return room.Build(at, end);
}

// Four members and 32 enemies: one six-part character of boxes; 128 map
// objects and 64 drops: sprites; all placed around the world's middle.
static void PlaceObjects(uint8_t **p)
{
    static uint32_t parts[PARTS];
    MotionBuilder motion;
    motion.joints = PARTS;
    for (int j = 0; j < PARTS; j++) {
        MeshBuilder part = Box(8, j % 2 ? GROUP_SMOOTH_QUADS : GROUP_FLAT_QUADS, 8u << MESH_PAGE_SHIFT);
        parts[j] = MeshBuilder::Address(part.Build(*p, p));
        motion.records.push_back({{(int16_t)(j * 100), (int16_t)(j * 300), 0}, 0, {(int16_t)(j * 6 - 15), (int16_t)(-10 * j), 0}, 4096});
        motion.partJoints.push_back((uint16_t)j);
    }
    motion.frames = {{0, 1, 2, 3, 4, 5}};
    uint32_t *motions = (uint32_t *)*p;
    *p += 8;
    motions[0] = MeshBuilder::Address(motion.Build(*p, p));
    AnimationSetTable = motions;
    MapCharacterMeshes = parts;
    MapMotionCount = 1;
    PartyMotions[0] = motions;
    PartyMeshes[0] = parts;
    static SpriteDescriptor sprite = {0, 0, 32, 32, 0, 0, 65, 0};

    auto place = [](ObjectRecord &r, int i, int spread, uint32_t flags) {
        r = {};
        r.flags = flags;
        r.slot = (uint8_t)i;
        r.x = ((i % 8) * spread - 4 * spread) << 12;
        r.z = ((i / 8) * spread / 2 + 100) << 12;
        r.scaleX = r.scaleY = r.scaleZ = 4096;
        r.red = r.green = r.blue = 128;
        r.sprite = &sprite;
        r.renderBits = RENDER_CULL;
        for (uint32_t &s : r.faceSlots) s = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &r, 0xA800);
    };
    PartySize = 4;
    for (int m = 0; m < 4; m++) {
        place(PartyRecords[m], m, 40, OBJ_ACTIVE | OBJ_PARTY_SIDE | (m ? OBJ_NOT_CONTROLLED : 0));
        PartyRecords[m].type = 32;
        PartyRecords[m].z = 0;
        MemberBlockRecord(m)->combat.classByte = 1;
    }
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        place(EnemyRecords[i], i, 90, OBJ_ACTIVE | OBJ_HITTABLE | OBJ_MODEL);
        EnemyRecords[i].rotY = (int16_t)(i * 300);
    }
    for (int i = 0; i < DROP_CAPACITY; i++) {
        place(DropRecords[i], i, 50, OBJ_ACTIVE);
        DropRecords[i].state = 30000;
    }
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        place(MapObjectRecords[i], i, 70, OBJ_ACTIVE | OBJ_MAP_OBJECT | OBJ_PROTECTED);
    }
}

int main()
{
    RequestOwnDesktop("DeviceBench");
    int own = RunOnOwnDesktop();
    if (own != -1) {
        return own;
    }
    InitializeCriticalSection(&RuntimeLock);
    LoadLinkedRuntime();
    FillSinCosTable();
    MainMem = BenchMainMemory;
    InitGraphDevice(0, 2);  // 640 x 480, devpick.dll beside the program
    SetShift(0, 0, 11, 0);
    printf("On %s; 640 x 480.\n", GraphicsDevice->IsHardware() ? "the hardware device" : "a software device");

    ReportEmptyFrames((uint32_t *)(MainMem + 0x1C7000), 5, 5);
    SetGeomOffset(160, 120);
    SetGeomScreen(1000);
    ModelScene *models = new ModelScene;
    CompareDevices("200 models of 500 polygons", [&]() { return models->Sort(); }, 0, 2, 1);
    delete models;

    CollisionMeshBuilder floor;
    floor.Floor(-2000, -2000, 2000, 2000, 0);
    CollisionMesh = floor.Build();
    ActiveZoneLists[0] = 0;
    uint8_t *p = MainMem + 0x20000;
    ModelHeader *room = BuildRoom(p, &p);
    PlaceObjects(&p);
    SetGeomScreen(400);
    Placement roomView = {};
    roomView.scaleX = roomView.scaleY = roomView.scaleZ = 4096;
    roomView.red = roomView.green = roomView.blue = 255;
    uint32_t *table = (uint32_t *)(MainMem + 0x1C7000);
    uint8_t *packets = MainMem + 0x1E4000;
    int primitives = 0;
    auto field = [&]() {
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        uint8_t *packet = packets;
        UpdateWorld();
        RenderField(table, &packet);
        packet = DrawRoomLayerSorted(table, packet, room, &roomView);
        primitives = FRAME_PACKET_BUDGET - PacketBudget;
        return table + ORDERING_ENTRIES - 1;
    };
    CompareDevices("field frame (room, 4 members, 32 enemies, 128 map objects, 64 drops)", field, 30, 2, 3);
    printf("  %d primitives a field frame\n", primitives);

    ResetGraph(-2);
    fflush(stdout);
    return 0;
}
