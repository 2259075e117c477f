// Speed of field play: a frame's ground queries for 100 objects on a
// 2000-face collision mesh (two ResolveGroundCollision halves, a 3 x 3 grid
// search and the trigger zones), the world update's object passes over a
// full party with probing followers and full pools, and a whole field
// frame (4 members, 32 enemies, 64 map objects, 100 sprites) built and
// drawn into the recording device.
#include "bench_drawing.h"
#include "frame.h"
#include "render.h"
#include "fake_device.h"
#include "linked_runtime.h"
#include "collision_mesh.h"
#include "mesh_builder.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "field/field.h"
#include "field/grid_queries.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "base/random.h"
#include "base/rotation.h"
#include "tessel3d/setup.h"
#include "maps/map_load.h"
#include "scripts/trigger_zones.h"
#include "field/field_hud.h"
#include "loop/field_loop.h"
#include "field/encounters.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <vector>

// Times three loads in thread CPU seconds and prints the average per frame of each. Every load
// fills the game's global pools and tables by hand, runs its loop between two ThreadSeconds calls
// and leaves the setup outside the measured time. They share state: GroundQueries installs a map
// block in BlockChain, FramePasses takes it out for its own run and puts it back, and FieldFrame
// runs with it in place. DrawSync and ApplyMapReverb are defined here with no work in them, so
// neither adds to the times.
extern "C" int32_t TESSEL_API DrawSync(int32_t) { return 0; }
void ApplyMapReverb(const MapDescriptor *) {}

// GRID_X by GRID_Z quads make the 2000 faces; at CELL units a side the mesh spans 2000 by 2500
// units.
enum { OBJECTS = 100, GRID_X = 40, GRID_Z = 50, CELL = 50, FRAMES = 200 };

// Answering false keeps SearchGrid going to the end, so the count covers every record in the nine
// cells, the searching object included.
static bool CountVisit(ObjectRecord *, void *context)
{
    ++*(int *)context;
    return false;
}

// A map block of the bench's own holding one list of eight zones.
struct ZoneBlock {
    DataBlock block = {};
    // The first word points at the zones; the second stays 0 and serves as an empty list for the
    // other slots.
    uint32_t lists[2] = {};
    // Eight zones and the end mark.
    TriggerZone zones[9] = {};
};

// 40 x 50 quads of 50 units, gently rolling (within 10 units).
static void RollingMesh(CollisionMeshBuilder &mesh)
{
    for (int z = 0; z < GRID_Z; z++) {
        for (int x = 0; x < GRID_X; x++) {
            // Heights run from 0 to 10 and depend only on the corner, so neighbouring quads agree
            // on their shared corners and leave no gaps. Corner (1, 1) gives 10 and corner (2, 1)
            // gives 17 % 11 = 6.
            auto h = [](int cx, int cz) { return (cx * 7 + cz * 3) % 11; };
            mesh.Add({{x * CELL, h(x, z), z * CELL},
                      {(x + 1) * CELL, h(x + 1, z), z * CELL},
                      {(x + 1) * CELL, h(x + 1, z + 1), (z + 1) * CELL},
                      {x * CELL, h(x, z + 1), (z + 1) * CELL}});
        }
    }
}

static void GroundQueries()
{
    CollisionMeshBuilder mesh;
    RollingMesh(mesh);
    CollisionMesh = mesh.Build();
    // Static because BlockChain still points here after the function returns, and FieldFrame runs
    // with it.
    static ZoneBlock map;
    for (int i = 0; i < 8; i++) {
        // The zones stand in a row at z 1000, with x from 200 to 1600 in steps of 200, in the path
        // of the moving objects.
        map.zones[i] = {0, (uint8_t)(i % 2 ? 1 : 3), 0, {(int16_t)(200 + 200 * i), 0, 1000}, {60, 100, 60}};
    }
    memset(&map.zones[8], 0xFF, 4);
    map.lists[0] = (uint32_t)(uintptr_t)map.zones;
    // Every slot gets the empty list first, then the trigger zones' slot is overwritten with the
    // real one; the other order would wipe it out.
    for (uint32_t &slot : map.block.slots) slot = (uint32_t)(uintptr_t)&map.lists[1];
    // The slot constant is a byte offset into the block: the slots begin at 0x10 and take 4 bytes
    // each, so an offset of 0x18 would be index 2.
    map.block.slots[(SLOT_TRIGGER_ZONES - 0x10) / 4] = (uint32_t)(uintptr_t)map.lists;
    BlockChain[LEVEL_MAP] = (uint8_t *)&map.block;
    ActiveZoneLists[0] = 0;
    AddZoneList(0);

    static ObjectRecord objects[OBJECTS];
    for (int i = 0; i < OBJECTS; i++) {
        ObjectRecord &o = objects[i];
        o = {};
        o.flags = OBJ_ACTIVE;
        o.type = i < 4 ? 32 : 0;
        // Ten rows of ten, x from 100 to 1720 and z from 100 to 2170, all starting on the mesh.
        // Positions carry 12 fraction bits.
        o.x = (100 + (i % 10) * 180) << 12, o.y = 20 << 12, o.z = (100 + (i / 10) * 230) << 12;
        for (uint32_t &s : o.faceSlots) s = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &o, 0xA800);
        ResolveGroundCollision(&o);
    }
    int visited = 0;
    double start = ThreadSeconds();
    for (int f = 0; f < FRAMES; f++) {
        ClearObjectGrids();
        // All objects are linked before the first search, so an early object can also find the
        // later ones.
        for (ObjectRecord &o : objects) LinkIntoGrid(EnemyGrid(), &o);
        for (int i = 0; i < OBJECTS; i++) {
            ObjectRecord &o = objects[i];
            // Nine units a frame for 50 frames asks for 450 units one way, then the same back.
            int32_t step = (f / 50) % 2 ? -(9 << 12) : 9 << 12;  // back and forth over the faces
            o.x += step / 2;
            ResolveGroundCollision(&o);
            // The rest of the step, not a second half, so the two moves add up exactly even if
            // step is odd.
            o.x += step - step / 2;
            ResolveGroundCollision(&o);
            SearchGrid(EnemyGrid(), &o, CountVisit, &visited);
            CheckTriggerZones(&o);
        }
        ResetTriggerZoneCounts();
    }
    double cpu = (ThreadSeconds() - start) / FRAMES;
    // visited sums all frames, so dividing by FRAMES gives the records met by one frame's 100
    // searches.
    printf("ground queries for %d objects on %d faces: %.3f ms of thread CPU a frame (target 1 ms); "
           "%d records visited by the grid searches\n",
           OBJECTS, (int)mesh.faces.size(), 1000 * cpu, visited / FRAMES);
}

static void PlaceOnMesh(ObjectRecord &r, int x, int z)
{
    r.x = x << 12, r.y = 20 << 12, r.z = z << 12;
    r.scaleX = r.scaleY = r.scaleZ = 4096;
    for (uint32_t &s : r.faceSlots) s = FACE_SLOT_EMPTY;
    FindModelFacesUnder(CollisionMesh, &r, 0xA800);
    ResolveGroundCollision(&r);
    // Needs the ground collision above, which supplies floorHeight; the height of 20 was only a
    // starting point for the search.
    r.y = r.floorHeight;
}

// Distance over the ground, ignoring height. The shift to whole units comes before squaring: 2000
// units squared is 4,000,000, while the same distance with its fraction bits would overflow 32
// bits.
static int Apart(const ObjectRecord &a, const ObjectRecord &b)
{
    int32_t dx = (a.x - b.x) >> 12, dz = (a.z - b.z) >> 12;
    return (int)SquareRoot0((uint32_t)(dx * dx + dz * dz));
}

// The passes of one world update: the party status, 128 map objects, 32
// enemies, 64 drops, four members (the leader walking back and forth, three
// followers probing the way behind it), the encounter test and 64 floating
// numbers kept alive.
static void FramePasses()
{
    CollisionMeshBuilder mesh;
    RollingMesh(mesh);
    CollisionMesh = mesh.Build();
    ActiveZoneLists[0] = 0;
    AnimationSetTable = nullptr;
    CurrentDescriptor = nullptr;
    // A fixed seed gives each run the same random sequence.
    SeedGameRandom(1);
    PartySize = 4;
    ControlledMember = 0;
    memset(MemberControls, 0, sizeof MemberControls);
    memset(PadEvents, 0, sizeof PadEvents);
    for (int m = 0; m < 4; m++) {
        ObjectRecord &r = PartyRecords[m];
        r = {};
        r.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        r.type = 32, r.slot = (uint8_t)m;
        r.gravity = 0x6000;
        PlaceOnMesh(r, 1000 - 40 * m, 1200);
        PartyMemberBlock *b = MemberBlockRecord(m);
        b->combat.classByte = (uint8_t)(m * 2 + 1);
        b->combat.maxHp = b->combat.hp = 100;
        b->combat.maxMp = b->combat.mp = 10;
        b->combat.status = 0;
        ((uint8_t *)b)[0x2B7] = 1;   // direct movement
        // Only member 0 has a pad; the other three are left to follow.
        MemberControls[m].padNumber = m ? PAD_NONE : 0;
    }
    PadEvents[0].flags = PAD_PRESENT;
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        ObjectRecord &e = EnemyRecords[i];
        e = {};
        e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        e.slot = (uint8_t)i;
        PlaceOnMesh(e, 200 + (i % 8) * 200, 200 + (i / 8) * 500);
    }
    InitFreeSlots(DropFreeSlots, DROP_CAPACITY);
    for (int i = 0; i < DROP_CAPACITY; i++) {
        ObjectRecord &d = DropRecords[i];
        d = {};
        d.flags = OBJ_ACTIVE;
        d.slot = (uint8_t)i;
        d.state = 30000;
        d.gravity = 0x3000;
        d.vx = (i % 7 - 3) << 12;
        PlaceOnMesh(d, 300 + (i % 8) * 180, 300 + (i / 8) * 230);
    }
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        ObjectRecord &o = MapObjectRecords[i];
        o = {};
        o.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
        PlaceOnMesh(o, 100 + (i % 16) * 120, 100 + (i / 16) * 280);
    }
    InitFreeSlots(EnemyFreeSlots, ENEMY_CAPACITY);
    EnemyFreeSlots[0] = ENEMY_CAPACITY;   // all in use: no encounter
    // The drop records were filled by hand, so the pool's count is set to match: none free.
    DropFreeSlots[0] = DROP_CAPACITY;
    InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
    uint8_t *map = BlockChain[LEVEL_MAP];
    BlockChain[LEVEL_MAP] = nullptr;   // no map data: the passes' own work only
    const int frames = 400;
    double start = ThreadSeconds();
    for (int f = 0; f < frames; f++) {
        PadEvents[0].held = (f / 25) % 2 ? 0x40 : 0x10;   // up, then down
        ClearObjectGrids();
        UpdatePartyStatus();
        UpdateMapObjects();
        UpdateEnemies();
        UpdateDebrisList();
        for (int m = 0; m < PartySize; m++) UpdatePartyMember(m);
        TryRandomEncounter();
        // Tops the pool up again after numbers expire, keeping the load constant. The bound on n
        // ends the loop even if an add takes no slot.
        for (int n = 0; n < FLOATING_NUMBER_CAPACITY && NumberFreeSlots[0] < FLOATING_NUMBER_CAPACITY; n++) {
            AddFloatingNumber(&PartyRecords[0].x, f, 0);
        }
        UpdateFloatingNumbers();
        FieldFrameCounter++;
    }
    double cpu = (ThreadSeconds() - start) / frames;
    printf("world update passes (4 members, 3 probing followers, 128 map objects, 32 enemies, 64 drops, "
           "64 floating numbers): %.3f ms of thread CPU a frame (target 2 ms); the followers %d, %d and %d "
           "units from their leaders\n",
           1000 * cpu, Apart(PartyRecords[0], PartyRecords[1]), Apart(PartyRecords[1], PartyRecords[2]),
           Apart(PartyRecords[2], PartyRecords[3]));
    // FieldFrame runs next and expects the map block back.
    BlockChain[LEVEL_MAP] = map;
}

static void FieldFrame(FakeDevice &device)
{
    CollisionMeshBuilder mesh;
    mesh.Floor(-2000, -2000, 2000, 2000, 0);
    CollisionMesh = mesh.Build();
    ActiveZoneLists[0] = 0;
    uint8_t *p = MainMem + 0x20000;
    // PartyMeshes points at this local array, so the party can be drawn only until this function
    // returns.
    uint32_t parts[2];
    MotionBuilder motion;
    motion.joints = 2;
    for (int j = 0; j < 2; j++) {
        MeshBuilder part;
        // The bits of i choose the corner: bit 0 the x side, bit 1 the y, bit 2 the z. Corner 5 is
        // (10, -30, 10).
        for (int i = 0; i < 8; i++) part.Vertex(i & 1 ? 10 : -10, i & 2 ? 0 : -30, i & 4 ? 10 : -10);
        part.Normal(0, -4096, 0);
        // Only two sides of the box are drawn: corners 0 to 3 at z -10 here, corners 4 to 7 at z
        // 10 next.
        part.Polygon(GROUP_FLAT_QUADS, {0, 2, 1, 3}, {0}, {0, 0, 0, 31, 31, 0, 31, 31});
        part.Polygon(GROUP_FLAT_QUADS, {5, 7, 4, 6}, {0}, {0, 0, 0, 31, 31, 0, 31, 31});
        part.renderWord = 8u << MESH_PAGE_SHIFT;
        parts[j] = MeshBuilder::Address(part.Build(p, &p));
        motion.records.push_back({{0, (int16_t)(j * 300), 0}, 0, {0, (int16_t)(-30 * j), 0}, 4096});
        motion.partJoints.push_back((uint16_t)j);
    }
    motion.frames = {{0, 1}};
    uint32_t *motionTable = (uint32_t *)p;
    // Room for the table is set aside before the motion is built, or the motion would be written
    // over it.
    p += 8;
    motionTable[0] = MeshBuilder::Address(motion.Build(p, &p));
    static SpriteDescriptor sprite = {0, 0, 32, 32, 0, 0, 65, 0};

    PartySize = 4;
    for (int m = 0; m < 4; m++) {
        ObjectRecord &r = PartyRecords[m];
        r = {};
        r.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | (m ? OBJ_NOT_CONTROLLED : 0);
        r.type = 32, r.slot = (uint8_t)m, r.animationSet = 0;
        r.x = (m * 40) << 12, r.z = 0;
        r.scaleX = r.scaleY = r.scaleZ = 4096;
        for (uint32_t &s : r.faceSlots) s = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &r, 0xA800);
        MemberBlockRecord(m)->combat.classByte = 1;
    }
    PartyMotions[0] = motionTable;
    PartyMeshes[0] = parts;
    // Sets position, look and face slots but neither clears the record nor sets flags, so callers
    // zero it first and add the flags afterwards. Eight to a row: a spread of 60 gives x from -240
    // to 180.
    auto place = [](ObjectRecord &r, int i, int spread) {
        r.x = ((i % 8) * spread - 4 * spread) << 12;
        r.z = ((i / 8) * spread + 100) << 12;
        r.scaleX = r.scaleY = r.scaleZ = 4096;
        r.red = r.green = r.blue = 128;
        r.sprite = &sprite;
        r.renderBits = RENDER_CULL;
        for (uint32_t &s : r.faceSlots) s = FACE_SLOT_EMPTY;
    };
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        EnemyRecords[i] = {};
        place(EnemyRecords[i], i, 60);
        EnemyRecords[i].flags = OBJ_ACTIVE | OBJ_HITTABLE;
    }
    for (int i = 0; i < DROP_CAPACITY; i++) {
        DropRecords[i] = {};
        place(DropRecords[i], i, 45);
        DropRecords[i].flags = OBJ_ACTIVE;
        DropRecords[i].state = 30000;
    }
    for (int i = 0; i < 64; i++) {
        MapObjectRecords[i] = {};
        place(MapObjectRecords[i], i, 70);
        MapObjectRecords[i].flags = OBJ_ACTIVE | OBJ_MAP_OBJECT | OBJ_PROTECTED;
        MapObjectRecords[i].itemTable = 0;  // sprites: 32 + 64 + 4 of them
        // The other 60 are hidden, so they load the update but add no sprites.
        if (i >= 4) MapObjectRecords[i].flags |= OBJ_HIDDEN;
    }
    SetGeomScreen(400);
    uint32_t *table = (uint32_t *)(MainMem + 0x1C7000);
    uint8_t *packets = MainMem + 0x1E4000;
    const int frames = 200;
    double start = ThreadSeconds();
    for (int f = 0; f < frames; f++) {
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        // Each frame rewinds to the same packet buffer, which is free again because the previous
        // frame was drawn before the loop came round.
        uint8_t *packet = packets;
        UpdateWorld();
        RenderField(table, &packet);
        // Cleared every frame, so the draw calls printed are those of the last frame alone.
        device.ClearCalls();
        // ClearOTagR links the table from its last entry down to its first, so drawing starts at
        // the last.
        DrawOTag(table + ORDERING_ENTRIES - 1);
    }
    double cpu = (ThreadSeconds() - start) / frames;
    printf("field frame (4 members, 32 enemies, 64 map objects, 100 sprites) into the recording device: "
           "%.3f ms of thread CPU a frame (target 5 ms), %u draw calls\n",
           1000 * cpu, (unsigned)device.Count("DrawPrimitive"));
}

int main()
{
    BenchDrawing scene;
    GroundQueries();
    FramePasses();
    FieldFrame(scene.device);
    return 0;
}
