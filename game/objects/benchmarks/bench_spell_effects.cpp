// Speed of the spell effects: one frame of 32 bolts (pool 2: a move, a
// spark each, a collision step on a 2000-face floor and a hit search) and
// 96 sparkles (pool 3: their set-up and first step), the bolts' 32 sparks
// filling pool 3; each frame puts the snapshot taken at the spawns back
// and runs the three pool updates.  Later spell effects add their cases.
// Target: under 0.5 ms of CPU a frame.
#include "collision_mesh.h"
#include "pool_snapshot.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "field/collision.h"
#include <stdio.h>
#include <string.h>

namespace {

enum { TILES_X = 50, TILES_Z = 40, TILE = 100, BOLTS = 32, SPARKLES = 96, MODEL_BOLT = 100, SPARKLE = 169 };

// Enough frames for the thread clock, which counts in 15.6 ms steps.
const int Frames = 1000;

}  // namespace

int main()
{
    InitGeom();
    FillSinCosTable();
    CollisionMeshBuilder builder;
    builder.TiledFloor(-2500, -2000, TILES_X, TILES_Z, TILE, 0);
    CollisionMesh = builder.Build();
    ResetNullObjectRecord();
    ResetPools();

    ObjectRecord &member = PartyRecords[0];
    member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    member.parent = member.link = member.owner = member.stoodOn = &NullObjectRecord;
    ObjectRecord host = member;
    host.owner = &member;
    bool settled = true;
    for (int i = 0; i < BOLTS; i++) {
        // Spread over the floor, flying along +z (the model turned a quarter).
        host.x = ((i % 8) * 500 - 1800) << 12;
        host.z = ((i / 8) * 700 - 1600) << 12;
        host.y = 65 << 12;
        host.rotY = 1024;
        // On the floor's faces under it, as the map load puts a record.
        for (uint32_t &slot : host.faceSlots) slot = FACE_SLOT_EMPTY;
        host.floorHeight = host.floor2Height = host.y;
        FindModelFacesUnder(CollisionMesh, &host, 0xA800);
        ResolveGroundCollision(&host);
        settled = settled && !(host.collision & 0x8802);
        SpawnPool2Object(&host, MODEL_BOLT, 0, -1);
    }
    host.work20 = 80;   // the sparkles' spread
    for (int i = 0; i < SPARKLES; i++) {
        const int32_t at[3] = {(i * 97 - 4000) << 12, 0, (i * 61 - 3000) << 12};
        SpawnPool3Object(&host, at, nullptr, SPARKLE, 0, -1);
    }
    double best = BestPoolFrameSeconds(Frames);
    bool full = Pool2FreeSlots[0] == BOLTS && Pool3FreeSlots[0] == POOL3_CAPACITY;
    printf("spell effects: a frame of 32 bolts on a 2000-face floor and 96 sparkles in %.4f ms of CPU "
           "(target under 0.5 ms)%s%s\n",
           best * 1000, full ? "" : "; the pools were not as set up", settled ? "" : "; a bolt stood off the floor");
    return full && settled && best < 0.0005 ? 0 : 1;
}
