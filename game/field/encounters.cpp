// Random encounters: when the shared countdown has run out and no enemy is
// about, a group from the map's encounter row is placed around a random
// member and spawned.
#include <string.h>
#include "console/geometry.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/encounters.h"
#include "field/field.h"
#include "field/grid_queries.h"
#include "base/objects.h"
#include "base/object_trace.h"
#include "base/party_records.h"
#include "base/random.h"
#include "base/rotation.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"

enum { ENCOUNTER_RADIUS = 400, PROBE_COUNT = 3, ENCOUNTER_APPEAR = 200 };
enum : uint32_t { PROBE_ACCEPTED = 0x201, PROBE_SEARCH = 0xA800 };
// Heights above the member the probes start from, in units.
static const int32_t ProbeHeights[PROBE_COUNT] = {300, 150, 0};

// A point on the floor ENCOUNTER_RADIUS units from the member: true when
// every probe, dropped from above onto the faces under the point, reports
// nothing but a plain floor (0x201, and the bits that only say no second
// floor lies below); the floor height comes back in *floor.
static bool ProbeSpawnPoint(const ObjectRecord *member, int32_t angle, int32_t *x, int32_t *z, int32_t *floor)
{
    *x = member->x + ENCOUNTER_RADIUS * TableSin(angle);
    *z = member->z + ENCOUNTER_RADIUS * TableCos(angle);
    if (!CollisionMesh) {
        return false;
    }
    for (int32_t height : ProbeHeights) {
        ObjectRecord probe = *member;
        probe.x = *x;
        probe.z = *z;
        probe.y = probe.floorHeight = probe.floor2Height = member->y + (height << 12);
        for (uint32_t &slot : probe.faceSlots) {
            slot = FACE_SLOT_EMPTY;
        }
        probe.collision = 0;
        FindModelFacesUnder(CollisionMesh, &probe, PROBE_SEARCH);
        ResolveGroundCollision(&probe);
        if (probe.collision & ~(PROBE_ACCEPTED | COLLISION_NO_SECOND_FLOOR | FACE_NO_SECOND_FLOOR)) {
            return false;
        }
        *floor = probe.floorHeight;
    }
    return true;
}

static const uint8_t *EncounterRow(int row)
{
    DataBlock *map = MapBlock();
    const uint8_t *table = map ? BlockSlot(map, SLOT_ENCOUNTERS) : nullptr;
    return table ? table + ENCOUNTER_ROW_BYTES * row : nullptr;
}

void TryRandomEncounter()
{
    if (EncounterCountdown) {
        EncounterCountdown--;
        return;
    }
    int32_t size = PartySize < PARTY_CAPACITY ? PartySize : PARTY_CAPACITY;
    if (size <= 0 || PartyDown >= size || !CurrentDescriptor || CurrentDescriptor->encounterRow == 255 ||
        EnemyFreeSlots[0] != 0) {
        return;
    }
    ObjectRecord *member = &PartyRecords[GameRandom() % size];
    if (!(member->flags & OBJ_ACTIVE) || (member->flags & 0x50000000u) || (member->collision & 0x2)) {
        return;
    }
    const uint8_t *row = EncounterRow(CurrentDescriptor->encounterRow);
    DataBlock *map = MapBlock();
    if (!row || !BlockSlot(map, MAP_BLOCK_ENEMY_GROUPS)) {
        return;
    }
    int group = row[GameRandom() & 7];
    EnemyGroupEntry *entry = (EnemyGroupEntry *)ListAddress(map, MAP_BLOCK_ENEMY_GROUPS, group, 4);
    if (!entry) {
        return;
    }
    for (EnemyGroupEntry *e = entry; e->kind != 0xFFFFFFFFu; e++) {
        int32_t x, z, floor;
        if (!ProbeSpawnPoint(member, GameRandom() % 4096, &x, &z, &floor)) {
            return;   // a blocked point: no encounter this time
        }
        e->x = (int16_t)(x >> 12);
        e->y = (int16_t)(floor >> 12);
        e->z = (int16_t)(z >> 12);
        e->rotation[1] = (int16_t)(ratan2((member->x - x) >> 12, (member->z - z) >> 12) & 4095);
        e->faceSeeds[0] = e->faceSeeds[1] = -1;   // the spawn finds the faces under it
    }
    int32_t spawned = SpawnEnemyGroup(map, group, ENCOUNTER_APPEAR, 0);
    TRACE_EVENT("encounter group %d around %s spawned %d", group, NameOf(member).text, (int)spawned);
    int32_t centre[3] = {ViewCentre[0], ViewCentre[1], ViewCentre[2]};
    PlaySoundAtPosition(27, 2048, 8192, centre);
}
