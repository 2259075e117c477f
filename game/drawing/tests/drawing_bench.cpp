// Speed of building a busy field frame with the game's renderers: a room's
// three layers, 100 six-part character models, 100 static models and 100
// world sprites, built with the frame's budget of 2500 primitives; then the
// same frame's DrawOTag into the recording device.
#include "bench_drawing.h"
#include "frame.h"
#include "render.h"
#include "fake_device.h"
#include "linked_runtime.h"
#include "bench_clock.h"
#include "mesh_builder.h"
#include "base/rotation.h"
#include "tessel3d/setup.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <vector>

// Lays out a scene in main memory by hand, then times two halves of a frame on it: building the
// packets, and walking the finished table into the recording device. The build lambda clears the
// table and refills the budget before it draws, so repeated runs do the same work, and it threads
// one packet pointer through the renderers. The second half draws the table the last build left
// behind, so it has to come after the first. The printed counts also describe that last build.
enum { OBJECTS = 100, PARTS = 6, ROOM_CELLS = 32 };

// A floor of two quads a cell over the 32 x 32 cells, on a shared grid of
// vertices, listed by cell.
static MeshBuilder Room()
{
    MeshBuilder room;
    room.recordSize = sizeof(RoomPolygon);
    room.Normal(0, -4096, 0);
    // Two quads a cell make 64 quads across, which need 65 vertex columns.
    const int columns = 2 * ROOM_CELLS + 1;
    for (int z = 0; z <= ROOM_CELLS; z++) {
        for (int x = 0; x < columns; x++) {
            // x and z both run from -1024 to 1024, so a cell is 64 units square and each of its
            // quads 32 wide.
            room.Vertex((x - ROOM_CELLS) * 32, 100, (z - ROOM_CELLS / 2) * 64);
        }
    }
    // Polygon numbers follow the order in which records are added, and the cell lists refer to
    // them, so the two must advance together.
    int number = 0;
    for (int z = 0; z < ROOM_CELLS; z++) {
        for (int x = 0; x < ROOM_CELLS; x++) {
            MeshBuilder::Cell cell;
            cell.index = z * ROOM_CELLS + x;
            for (int half = 0; half < 2; half++) {
                int column = 2 * x + half;
                RoomPolygon p = {};
                // Corners go near, far, near, far along z: in cell 0 the second quad has column 1
                // and uses vertices 66, 1, 67 and 2.
                p.vertex[0] = (uint16_t)((z + 1) * columns + column), p.vertex[1] = (uint16_t)(z * columns + column);
                p.vertex[2] = (uint16_t)((z + 1) * columns + column + 1), p.vertex[3] = (uint16_t)(z * columns + column + 1);
                p.clut = 0x7240, p.page = 8;
                // The top byte is the packet code, a flat textured quad; the clear low bits leave
                // the page as given and select the first colour.
                p.attribute = 0x2C000000u;
                room.RoomPolygonRecord(GROUP_FLAT_QUADS, p);
                // Index 1 is the flat quad group, matching the second of the four counts DrawCell
                // reads.
                cell.drawn[1].push_back((uint16_t)number++);
            }
            room.cells.push_back(cell);
        }
    }
    return room;
}

int main()
{
    BenchDrawing scene;
    FakeDevice &device = scene.device;

    // The scene's data in main memory.
    uint8_t *p = MainMem + 0x20000;
    ModelHeader *box = Box(24, GROUP_FLAT_QUADS, 8u << MESH_PAGE_SHIFT).Build(p, &p);
    uint32_t parts[PARTS];
    MotionBuilder motion;
    motion.joints = PARTS;
    for (int j = 0; j < PARTS; j++) {
        MeshBuilder part = Box(8, j % 2 ? GROUP_SMOOTH_QUADS : GROUP_FLAT_QUADS, 8u << MESH_PAGE_SHIFT);
        parts[j] = MeshBuilder::Address(part.Build(p, &p));
        motion.records.push_back({{(int16_t)(j * 100), (int16_t)(j * 300), 0}, 0, {(int16_t)(j * 6 - 15), (int16_t)(-10 * j), 0}, 4096});
        motion.partJoints.push_back((uint16_t)j);
    }
    motion.frames = {{0, 1, 2, 3, 4, 5}};
    uint8_t *motionRecord = motion.Build(p, &p);
    ModelHeader *room = Room().Build(p, &p);
    SpriteDescriptor sprite = {0, 0, 32, 32, 0, 0, 65, 0};

    Placement characters[OBJECTS], statics[OBJECTS], sprites[OBJECTS], view = {};
    view.scaleX = view.scaleY = view.scaleZ = 4096;
    view.renderBits = RENDER_FLAT;
    for (int i = 0; i < OBJECTS; i++) {
        Placement base = view;
        // Objects stand on a 10 by 10 grid 60 units apart, with positions in 4096ths: number 37 is
        // in column 7, row 3, at x 150 and z -20.
        base.x = ((i % 10) * 60 - 270) << 12;
        base.z = ((i / 10) * 60 - 200) << 12;
        base.rotY = (int16_t)(i * 97);
        base.red = base.green = base.blue = 0x80;
        characters[i] = statics[i] = sprites[i] = base;
        // Static models are shifted in x and sprites in z, so the three kinds do not share one
        // spot.
        statics[i].x += 20 << 12;
        statics[i].renderBits = RENDER_FLAT | RENDER_CULL;
        sprites[i].z += 20 << 12;
        sprites[i].sprite = &sprite;
    }
    SetGeomScreen(300);
    SetGeomOffset(160, 120);
    for (int i = 0; i < 3; i++) {
        // 4096 is 1.0, so this is the identity rotation; the translation then sets the scene 800
        // units in front of the camera.
        ViewMatrix.m[i][i] = 4096;
    }
    ViewMatrix.t[2] = 800;
    ViewAngles[0] = 200;

    uint32_t *table = (uint32_t *)(MainMem + 0x1C7000);
    uint8_t *packets = MainMem + 0x1E4000;
    // Primitives that went out: room layers, characters, static models, sprites.
    int emitted[4];
    auto build = [&]() {
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        memset(emitted, 0, sizeof emitted);
        uint8_t *packet = packets;
        int left = PacketBudget;
        auto count = [&](int kind) {
            // What a kind used is the drop in the budget since the last count; left must then be
            // moved on, or the next kind would be charged for it too.
            emitted[kind] += left - PacketBudget;
            left = PacketBudget;
        };
        packet = DrawRoomLayerSorted(table, packet, room, &view);
        packet = DrawRoomLayerFlat(&table[1000], packet, room, &view);
        // Goes through the whole mesh rather than the cells near the camera, so all 32 * 32 * 2 =
        // 2048 floor quads are tried.
        packet = DrawModelLayerFlat(&table[1001], packet, room, &view);
        count(0);
        // The kinds take turns, so a budget that runs short falls on the later objects of all
        // three and not on one kind alone.
        for (int i = 0; i < OBJECTS; i++) {
            packet = DrawCharacterModel(table, packet, motionRecord, parts, &characters[i], 0, 0);
            count(1);
            packet = DrawModel(table, packet, box, &statics[i], -10);
            count(2);
            packet = DrawWorldSprite(table, packet, &sprites[i], 0, 0);
            count(3);
        }
        // The end pointer gives the packet bytes printed below.
        return packet;
    };

    const int frames = 50;
    FrameTimes t = TimeFrames(frames, build);
    printf("field frame: %d primitives went out of the budget of %d (room layers %d, character models %d, "
           "static models %d, sprites %d; %u bytes of packets); built in %.3f ms (median of %d, best %.3f ms), "
           "%.3f ms of thread CPU a frame\n",
           FRAME_PACKET_BUDGET - PacketBudget, FRAME_PACKET_BUDGET, emitted[0], emitted[1], emitted[2], emitted[3],
           (unsigned)(t.end - packets), t.median, frames, t.best, t.cpu);

    unsigned calls = 0;
    // ClearOTagR links the table backwards, so drawing starts at the last entry.
    double draw = TimeDrawOTag(device, table + ORDERING_ENTRIES - 1, &calls);
    printf("its DrawOTag into the recording device: %.3f ms (median of 20), %u draw calls\n", draw, calls);
    return 0;
}
