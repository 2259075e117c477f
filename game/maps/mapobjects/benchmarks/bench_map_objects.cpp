// Speed of the map-object dispatch: 128 records a frame, first 64 rising
// doors opening and closing without pause and 64 pushables pushed across a
// 2000-face floor; then 128 of map set 1's table (emitters spraying six
// effects a call, which end in the pool update, pushed blocks, carriers
// and flickers).  Target: under 1 ms of CPU a frame for each.  Then one
// raft frame of map set 6 (paddled, its outline probed by six face
// trackings on the 2000-face floor): under 50 us.  Last, area 10's frame:
// 64 roaming hazards (map set 21's type 11) on the 2000-face floor and 64
// aiming traps tracking four members and firing: under 1 ms.  And map sets
// 22 and 24's: 64 drifting floats on a 2000-face channel floor and 64
// spray emitters over a full pool 3: under 1 ms.
#include "bench_clock.h"
#include "collision_mesh.h"
#include "field/field.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/mapobjects/map_objects.h"
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "field/camera.h"
#include "field/collision.h"
#include "maps/map_sets.h"
#include "base/pads.h"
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

static void Place(int i, int type)
{
    ObjectRecord &r = MapObjectRecords[i];
    memset(&r, 0, sizeof r);
    r.flags = 0xC0200000u;
    r.slot = (uint8_t)i;
    r.type = (uint8_t)type;
    r.x = ((i % 16) * 250 - 2000) << 12;
    r.z = ((i / 16) * 400 - 1800) << 12;
    r.scaleX = r.scaleY = r.scaleZ = 4096;
    for (uint32_t &slot : r.faceSlots) slot = FACE_SLOT_EMPTY;
}

static double FrameSeconds(void (*frame)(), int frames = Frames)
{
    return BestOfFive([&] {
        for (int i = 0; i < frames; i++) frame();
    }) / frames;
}

static void MapObjectsFrame()
{
    ClearObjectGrids();
    UpdateMapObjects();
}

// Map set 1's frame: the map objects, then pool 3, where the emitters'
// effects end at once.
static void SetOneFrame()
{
    ClearObjectGrids();
    UpdateMapObjects();
    UpdatePool3();
}

// A pushed block of map set 1, put back when it reaches the floor's end.
static void PushedBlock(ObjectRecord *r)
{
    r->vx += 8 << 12;
    r->contactBits = 1;
    PushBlockType41(r);
    if (r->x > (TILES_X * TILE - 2600) << 12) r->x = -2400 << 12;
}

enum { CARRIER = 44, PUSHED = 42, EMITTER = 50, FLICKER = 43 };
enum { HAZARD = 11, AIMING_TRAP = 31 };
enum { DRIFTING_FLOAT = 53, SPRAY_EMITTER = 52, CHANNEL_FLAG = 0x100 };

// A float of map set 24 that starts again at the floor's near end when it
// reaches the far one.
static void DriftingFloat(ObjectRecord *r)
{
    DriftingFloatType53(r);
    if (r->z > (TILES_Z * TILE - 2200) << 12) {
        r->z = -1800 << 12;
        FindModelFacesUnder(CollisionMesh, r, 0x8000);
    }
}

// The raft with member 0 aboard, a stroke every other frame, put back to
// the floor's middle when it strays.
static ObjectRecord *BenchRaft;
static int RaftFrames;

static void RaftFrame()
{
    ObjectRecord *raft = BenchRaft;
    PadEvents[0].pressed = (uint16_t)(RaftFrames++ % 2 ? 0 : 0x0400 << (RaftFrames / 64 % 2));
    SteerableRaftType20(raft);
    if (raft->x > (1500 << 12) || raft->x < (-1500 << 12) || raft->z > (1400 << 12) || raft->z < (-1400 << 12)) {
        raft->x = raft->z = 0;
    }
}

static ObjectRecord *PlaceRaft()
{
    Place(0, 20);
    ObjectRecord *raft = &MapObjectRecords[0];
    raft->x = raft->z = 0;
    raft->state = 1;   // set up: its entry (group 0, entry 1)
    FindModelFacesUnder(CollisionMesh, raft, 0x8000);
    ResolveGroundCollision(raft);
    ObjectRecord &m = PartyRecords[0];
    memset(&m, 0, sizeof m);
    m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    m.faceSlots[0] = 0x20000000u;
    m.stoodOn = raft;
    MemberControls[0].padNumber = 0;
    return raft;
}

int main()
{
    InitGeom();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    for (ObjectRoutine &r : MapHandlerTables.mapObjects) r = BusyDoor;
    MapHandlerTables.mapObjects[PUSHABLE] = Pushable;
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        Place(i, i < 64 ? 1 : PUSHABLE);
        MapObjectRecords[i].work20 = 20;
    }
    double doors = FrameSeconds(MapObjectsFrame);
    printf("map objects: %.4f ms of CPU a frame (target 1 ms)\n", doors * 1000.0);

    PlaceMapObjectRoutines();
    memcpy(MapHandlerTables.mapObjects, MapSets[1].mapObjects, sizeof MapHandlerTables.mapObjects);
    MapHandlerTables.mapObjects[CARRIER] = PartyCarrierA;
    MapHandlerTables.mapObjects[PUSHED] = PushedBlock;
    for (ObjectRoutine &r : MapHandlerTables.pool3) r = EndPoolObject;
    ResetPools();
    ResetViewPointers();
    ViewCentre[1] = -830 << 12;   // near the emitters' points: their effects spawn
    ViewCentre[2] = -3500 << 12;
    const int types[4] = {EMITTER, PUSHED, CARRIER, FLICKER};
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        Place(i, types[i % 4]);
        MapObjectRecords[i].work20 = 100;   // a carrier's course and top speed
        MapObjectRecords[i].work22 = 10;
    }
    double setOne = FrameSeconds(SetOneFrame);
    printf("map set 1's objects: %.4f ms of CPU a frame (target 1 ms)\n", setOne * 1000.0);

    PlaceMapSetRoutines();
    MapHandlerTables.hooks[HOOK_GROUND] = MapSets[6].hooks[HOOK_GROUND];
    BenchRaft = PlaceRaft();
    double raft = FrameSeconds(RaftFrame, 50 * Frames);
    printf("the raft: %.2f us of CPU a frame (target 50 us), heading %d after %d frames\n", raft * 1e6,
           BenchRaft->rotY, RaftFrames);

    // Area 10: hazards roaming the floor, traps aiming at the party.
    memcpy(MapHandlerTables.mapObjects, MapSets[21].mapObjects, sizeof MapHandlerTables.mapObjects);
    for (ObjectRoutine &r : MapHandlerTables.pool3) r = EndPoolObject;
    ResetPools();
    ResetViewPointers();
    ViewCentre[0] = ViewCentre[1] = ViewCentre[2] = 0;
    for (int m = 0; m < 4; m++) {
        ObjectRecord &member = PartyRecords[m];
        memset(&member, 0, sizeof member);
        member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        member.x = (m * 300 - 450) << 12;
        member.z = -600 << 12;
    }
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        Place(i, i < 64 ? HAZARD : AIMING_TRAP);
        ObjectRecord &r = MapObjectRecords[i];
        if (i < 64) {
            FindModelFacesUnder(CollisionMesh, &r, 0x8000);
        } else {
            r.x = ((i % 8) * 100 - 400) << 12;
            r.z = ((i / 8 % 8) * 100) << 12;
            r.work20 = 3000;    // range
            r.work22 = 2047;    // the whole half turn in front
            r.rotX = 2;
        }
    }
    double area10 = FrameSeconds(SetOneFrame);
    int aiming = 0;
    for (int i = 64; i < MAP_OBJECT_CAPACITY; i++) aiming += MapObjectRecords[i].state == 2;
    printf("area 10's hazards and traps: %.4f ms of CPU a frame (target 1 ms), %d traps aiming\n", area10 * 1000.0,
           aiming);

    // Map sets 22 and 24: floats drifting down a channel floor, spray
    // emitters counting a full pool 3.
    CollisionMeshBuilder channel;
    channel.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0, CHANNEL_FLAG);
    CollisionMesh = channel.Build();
    memcpy(MapHandlerTables.mapObjects, MapSets[24].mapObjects, sizeof MapHandlerTables.mapObjects);
    MapHandlerTables.mapObjects[DRIFTING_FLOAT] = DriftingFloat;
    MapHandlerTables.mapObjects[SPRAY_EMITTER] = SprayEmitterType52;
    ResetPools();
    for (ObjectRecord &p : Pool3Records) p.flags = OBJ_ACTIVE;
    for (int i = 0; i < MAP_OBJECT_CAPACITY; i++) {
        Place(i, i < 64 ? DRIFTING_FLOAT : SPRAY_EMITTER);
        ObjectRecord &r = MapObjectRecords[i];
        if (i < 64) {
            r.state = 1;   // a run started
            FindModelFacesUnder(CollisionMesh, &r, 0x8000);
        } else {
            r.x = ((i % 8) * 100 - 400) << 12;
            r.z = ((i / 8 % 8) * 100 - 500) << 12;
        }
    }
    double floats = FrameSeconds(MapObjectsFrame);
    int drifting = 0;
    for (int i = 0; i < 64; i++) drifting += MapObjectRecords[i].work20 > 5;
    printf("map sets 22 and 24's floats and sprays: %.4f ms of CPU a frame (target 1 ms), %d floats sped up\n",
           floats * 1000.0, drifting);
    return doors < 0.001 && setOne < 0.001 && raft < 50e-6 && area10 < 0.001 && floats < 0.001 ? 0 : 1;
}
