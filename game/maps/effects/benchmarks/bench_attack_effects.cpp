// Speed of one field frame of enemy attacks: 8 breath emitters keeping 120
// puffs alive in pool 3, and 32 volley shots, 32 homing shots and 64 spray
// shots in pool 2, around four party members on a 2000-face floor; shots
// are restarted before they end.  Target: under 0.3 ms of CPU a frame.
#include "bench_effect_world.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "maps/effects/effects.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include <stdio.h>
#include <string.h>

enum { BREATHS = 8, EMITTER = 223, PUFF = 223 };
enum { VOLLEY = 220, HOMING = 218, SPRAY = 221, EACH_SHOT = 32, SPRAYS = 64 };

static void Settle(ObjectRecord *r)
{
    for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
    r->floorHeight = r->floor2Height = r->y;
    FindModelFacesUnder(CollisionMesh, r, 0xA800);
    ResolveGroundCollision(r);
}

static void Emitter(ObjectRecord *r) { BreathEmitter(r, 2); }
static void Puff(ObjectRecord *r) { BreathPuffAttack(r, 2); }

// Shots restart where they began (by slot), at full colour.
static int32_t Starts[POOL2_CAPACITY][3];
static void Restart(ObjectRecord *r)
{
    r->flags = (r->flags | OBJ_ACTIVE) & ~OBJ_KNOCKED_OUT;
    r->x = Starts[r->slot][0], r->y = Starts[r->slot][1], r->z = Starts[r->slot][2];
    r->red = r->green = r->blue = 240;
    r->state = 1;
}
static void Volley(ObjectRecord *r)
{
    Pool2Type223AttackB(r);
    if (!(r->flags & OBJ_ACTIVE)) Restart(r), r->vx = 40 << 12;
}
static void Homing(ObjectRecord *r)
{
    HomingShot(r, 27);
    if (!(r->flags & OBJ_ACTIVE) || r->state > 15) Restart(r), r->stoodOn = &PartyRecords[r->slot & 3];
}
static void Spray(ObjectRecord *r)
{
    MapSetSpellProjectile(r);
    if (!(r->flags & OBJ_ACTIVE)) Restart(r), r->state = 0;
}

static const int Frames = 500;

int main()
{
    StartEffectWorld();
    MapHandlerTables.pool1[EMITTER - 192] = Emitter;
    MapHandlerTables.pool3[PUFF - 192] = Puff;
    MapHandlerTables.pool2[VOLLEY - 192] = Volley;
    MapHandlerTables.pool2[HOMING - 192] = Homing;
    MapHandlerTables.pool2[SPRAY - 192] = Spray;
    // Four members in the shots' way, never hurt: out of the searches and
    // under a hit timer that never runs out.
    PartySize = 4;
    for (int n = 0; n < 4; n++) {
        ObjectRecord &m = PartyRecords[n];
        memset(&m, 0, sizeof m);
        m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_PROTECTED;
        m.slot = (uint8_t)n;
        m.x = (n * 400 - 600) << 12, m.z = 600 << 12;
        m.hitTimer = 30000;
        MemberCombatRecord(n)->maxHp = MemberCombatRecord(n)->hp = 100;
    }
    // Eight enemies 115 units over the floor: their puffs start 185 up and
    // sink to it in 16 frames, so 120 stay alive.
    for (int i = 0; i < BREATHS; i++) {
        ObjectRecord &e = EnemyRecords[i];
        memset(&e, 0, sizeof e);
        e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        e.slot = (uint8_t)i;
        e.x = (i * 500 - 2000) << 12, e.y = 115 << 12, e.z = -500 << 12;
        e.aiTimer = 5;
        e.parent = &PartyRecords[i & 3];
        Settle(&e);
        e.y = 115 << 12;
        SpawnPool1Object(&e, EMITTER, 0, -1);
    }
    ObjectRecord &host = EnemyRecords[BREATHS];
    host.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    host.slot = BREATHS;
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        int type = i < EACH_SHOT ? VOLLEY : i < 2 * EACH_SHOT ? HOMING : SPRAY;
        host.x = ((i % 16) * 250 - 2000) << 12, host.y = 200 << 12, host.z = ((i / 16) * 250 - 1000) << 12;
        Settle(&host);
        host.y = 200 << 12;
        host.vx = 0, host.vy = 0, host.vz = 20 << 12;
        host.red = host.green = host.blue = 240;
        host.owner = &host;
        host.stoodOn = &PartyRecords[i & 3];
        Starts[i][0] = host.x, Starts[i][1] = host.y, Starts[i][2] = host.z;
        SpawnPool2Object(&host, type, 0, -1);
    }

    double best = PoolFrameTime(Frames);
    int puffs = 0;
    for (const ObjectRecord &r : Pool3Records) puffs += (r.flags & OBJ_ACTIVE) != 0;
    printf("attack effects: %.4f ms of CPU a frame with %d puffs (target 0.3 ms)\n", best * 1000.0, puffs);
    return best < 0.0003 ? 0 : 1;
}
