// The behaviour test kit over the real game core and pools.
#include "behaviour_kit.h"
#include "kit_frame.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/pads.h"
#include "base/combat_record.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "field/sound_cues.h"
#include "party/party_update.h"
#include "base/frame.h"
#include "base/random.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "console/geometry.h"
#include "field/map_placement.h"
#include "base/behaviour_tables.h"
#include "base/rotation.h"
#include "field/sound_cues.h"
#include "party/party_update.h"
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The kit's own clock. KitRunFrames raises it as the last step of a frame, so every line kept
// during a frame, its watch lines and frame end included, carries the same number.
int Frame;
std::vector<std::string> Lines;

// The record holds only the field's address, so the field must outlive the watch, which ends at
// the next KitReset.
struct Watch {
    std::string name;
    const void *field;
    int bytes;
    int32_t last;
};
std::vector<Watch> Watches;

int32_t ValueOf(const Watch &w)
{
    // Fields are read as signed, so a byte of 0xFF is reported as -1; a width other than 1 or 2
    // reads four bytes.
    return w.bytes == 1 ? *(const int8_t *)w.field : w.bytes == 2 ? *(const int16_t *)w.field
                                                                    : *(const int32_t *)w.field;
}

void KeepLine(const char *line) { Lines.push_back(std::to_string(Frame) + " " + line); }

// Positions have 12 fraction bits: 3 world units become 12288.
int32_t Units(int v) { return v * 4096; }

// A frame of the world without a map, in the field loop's order: the
// sound-cue ring, the grids cleared, the map objects, the enemies, the
// three pools; then FieldFrameCounter raised.
void WorldWithoutMap()
{
    UpdateSoundCueRing();
    ClearObjectGrids();
    UpdateMapObjects();
    UpdateEnemies();
    UpdatePool1();
    UpdatePool2();
    UpdatePool3();
    FieldFrameCounter++;
}

uint16_t (*PadScript)(int frame);

// Any world function other than the kit's own counts as a map, so records placed before
// KitWorldUpdate is changed are not settled.
bool OnMap() { return KitWorldUpdate != WorldWithoutMap; }

// A record put down on the loaded map stands on the floor under it.
void Settle(ObjectRecord *r)
{
    if (OnMap() && CollisionMesh) {
        // Faces found at an earlier position must not carry over into the search, and both floor
        // heights start again from the record's new height.
        for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
        r->floorHeight = r->floor2Height = r->y;
        FindModelFacesUnder(CollisionMesh, r, 0xA800);
        ResolveGroundCollision(r);
    }
}

}  // namespace

void (*KitWorldUpdate)() = WorldWithoutMap;

void KitReset(uint32_t seed)
{
    InitGeom();   // the sine and square-root tables, as the game's start-up fills them
    FillSinCosTable();
    memset(PartyRecords, 0, sizeof PartyRecords);
    memset(EnemyRecords, 0, sizeof EnemyRecords);
    memset(MapObjectRecords, 0, sizeof MapObjectRecords);
    MapObjectCount = 0;
    memset(Pool1Records, 0, sizeof Pool1Records);
    memset(Pool2Records, 0, sizeof Pool2Records);
    memset(Pool3Records, 0, sizeof Pool3Records);
    memset(EnemyCombatRecords, 0, sizeof EnemyCombatRecords);
    for (int m = 0; m < PARTY_CAPACITY; m++) {
        memset(MemberCombatRecord(m), 0, sizeof(CombatRecord));
    }
    memset(&EffectCasterRecord, 0, sizeof EffectCasterRecord);
    ResetNullObjectRecord();
    ResetPools();
    ClearSoundCueRing();
    ClearObjectGrids();
    for (ObjectRoutine &r : MapHandlerTables.pool1) r = NullObjectHandler;
    for (ObjectRoutine &r : MapHandlerTables.pool2) r = NullObjectHandler;
    for (ObjectRoutine &r : MapHandlerTables.pool3) r = NullObjectHandler;
    PartySize = 0;
    FieldFlags = 0;
    ScreenTintA = {0, 0, 0, 0};
    ScreenTintB = {0, 0, 0, 0};
    memset(CameraShake, 0, sizeof CameraShake);
    ResetViewPointers();
    SeedGameRandom(seed);
    // Only the party's encounter step counts it down: the enemy pass then
    // draws no new countdown.
    EncounterCountdown = 1;
    FrameCounter = 0;
    FieldFrameCounter = 0;
    Frame = 0;
    // Cleared after the resets above, since a sink left by an earlier KitReset may have kept lines
    // from them.
    Lines.clear();
    Watches.clear();
    KitWorldUpdate = WorldWithoutMap;
    PadScript = nullptr;
    ObjectTraceSink = KeepLine;
}

ObjectRecord *KitPlaceMember(int slot, int classByte, int hp, int mp, int x, int y, int z, int heading,
                             uint32_t flags)
{
    ObjectRecord *m = &PartyRecords[slot];
    m->slot = (uint8_t)slot;
    m->x = Units(x), m->y = Units(y), m->z = Units(z);
    m->rotY = (int16_t)heading;
    // On a map the existing flags are kept apart from the knocked-out bit; without one they are
    // replaced outright, and the colour and links, which KitReset zeroed, are filled in here.
    if (OnMap()) {
        // The map load made every member a copy of the leader.
        m->flags = (m->flags & ~OBJ_KNOCKED_OUT) | OBJ_ACTIVE | OBJ_PARTY_SIDE | flags;
        Settle(m);
    } else {
        m->flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | flags;
        m->red = m->green = m->blue = 128;
        m->parent = m->link = m->stoodOn = &NullObjectRecord;
    }
    CombatRecord *c = MemberCombatRecord(slot);
    c->classByte = (uint8_t)classByte;
    c->maxHp = c->hp = (int16_t)hp;
    c->maxMp = c->mp = (int16_t)mp;
    // The size only grows here, and it counts skipped slots: placing slot 2 first makes it 3, and
    // placing slot 0 afterwards leaves it at 3.
    if (PartySize <= slot) {
        PartySize = slot + 1;
    }
    return m;
}

ObjectRecord *KitPlaceEnemy(int slot, uint32_t kindBits, int hp, int x, int y, int z)
{
    ObjectRecord *e = &EnemyRecords[slot];
    e->flags = OBJ_ACTIVE | OBJ_HITTABLE;
    e->slot = (uint8_t)slot;
    e->x = Units(x), e->y = Units(y), e->z = Units(z);
    // The links point at the shared null record instead of being null pointers, as they do for a
    // member placed without a map.
    e->parent = e->link = e->stoodOn = &NullObjectRecord;
    CombatRecord *c = &EnemyCombatRecords[slot];
    c->resistance = kindBits;
    c->maxHp = c->hp = (int16_t)hp;
    c->maxMp = c->mp = 10;          // the status tick exhausts an enemy at MP 0
    c->body[0] = c->body[2] = 40;   // footprint width and depth
    c->body[1] = 60;                // height
    // This comes after the position is set, because the floor search starts from it.
    Settle(e);
    return e;
}

ObjectRecord *KitPlaceMapObjects(const MapObjectEntry *entries)
{
    // New records go behind the existing ones, so the old count is the index of the first new one;
    // an unchanged count means none was placed.
    int first = MapObjectCount;
    PlaceMapObjects(entries);
    return MapObjectCount > first ? &MapObjectRecords[first] : nullptr;
}

ObjectRecord *KitSpawn(int pool, ObjectRecord *host, int type)
{
    uint8_t *list = pool == 1 ? Pool1FreeSlots : pool == 2 ? Pool2FreeSlots : Pool3FreeSlots;
    ObjectRecord *records = pool == 1 ? Pool1Records : pool == 2 ? Pool2Records : Pool3Records;
    // The list starts with its position and its limit, and the slot numbers follow: at position 3
    // the next slot is list[5]. It has to be read before the spawn moves the position on.
    int slot = list[0] < list[1] ? list[2 + list[0]] : -1;   // the slot the spawn takes
    int32_t spawned = pool == 1   ? SpawnPool1Object(host, type, 0, -1)
                      : pool == 2 ? SpawnPool2Object(host, type, 0, -1)
                                  : SpawnPool3Object(host, &host->x, nullptr, type, 0, -1);
    return spawned ? &records[slot] : nullptr;
}

void KitSetLiveRoutine(int pool, int type, ObjectRoutine routine)
{
    ObjectRoutine *table = pool == 1 ? MapHandlerTables.pool1 : pool == 2 ? MapHandlerTables.pool2
                                                                           : MapHandlerTables.pool3;
    // The table holds map-set types only, so the type must not be below GLOBAL_POOL_TYPES; with
    // types starting at 192, type 200 is entry 8. KitReset puts NullObjectHandler back in every
    // entry.
    table[type - GLOBAL_POOL_TYPES] = routine;
}

void KitRunFrames(int n)
{
    for (int i = 0; i < n; i++) {
        if (PadScript) {
            PadEventRecord &pad = PadEvents[0];
            uint16_t held = PadScript(Frame);
            // Worked out before held is overwritten: going from 0x0011 to 0x0031 gives a press of
            // 0x0020, and a button kept down is pressed in its first frame only.
            pad.pressed = held & ~pad.held;
            pad.held = held;
        }
        KitWorldUpdate();
        // Fields are compared once, after the whole world update, so a value that changes and
        // returns within one frame leaves no line.
        for (Watch &w : Watches) {
            int32_t value = ValueOf(w);
            if (value != w.last) {
                KitNote("watch %s %d", w.name.c_str(), (int)value);
                w.last = value;
            }
        }
        FrameEndRandom();
        AdvanceFrameCounter();
        Frame++;
    }
}

int KitFrame() { return Frame; }

void KitWatch(const char *name, const void *field, int bytes)
{
    Watch w = {name, field, bytes, 0};
    // Reading the starting value now keeps the first frame from reporting a change that never
    // happened.
    w.last = ValueOf(w);
    Watches.push_back(w);
}

std::vector<std::string> KitTrace(const std::vector<std::string> &kinds)
{
    std::vector<std::string> chosen;
    for (const std::string &line : Lines) {
        // In "12 spawn p3:5" the kind starts at index 3 and ends before the next space; without a
        // second space the rest of the line is the kind.
        size_t start = line.find(' ') + 1;
        std::string kind = line.substr(start, line.find(' ', start) - start);
        bool wanted = kinds.empty();
        for (const std::string &k : kinds) {
            wanted = wanted || k == kind;
        }
        if (wanted) {
            chosen.push_back(line);
        }
    }
    return chosen;
}

// Passing null stops the script, and KitRunFrames then leaves PadEvents as it stands.
void KitPads(uint16_t (*held)(int frame)) { PadScript = held; }

void KitNote(const char *format, ...)
{
    if (ObjectTraceSink) {
        va_list arguments;
        va_start(arguments, format);
        TraceEventV(format, arguments);
        va_end(arguments);
    }
}

std::vector<KitDraw> KitDrawsBy(const char *name)
{
    std::vector<KitDraw> draws;
    // The leading space and the match at the line's end make the name match whole, so "m1" does
    // not pick up draws by "m10".
    std::string tail = std::string(" by ") + name;
    for (const std::string &line : KitTrace({"draw"})) {
        if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            // "12 draw 345 by m0" gives frame 12 and value 345, as atoi stops at the first
            // character that is not a digit.
            draws.push_back({atoi(line.c_str()), atoi(line.c_str() + line.find("draw ") + 5)});
        }
    }
    return draws;
}

std::string KitFirstDifference(const std::vector<std::string> &expected, const std::vector<std::string> &actual)
{
    size_t n = expected.size() > actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < n; i++) {
        const char *e = i < expected.size() ? expected[i].c_str() : "(nothing)";
        const char *a = i < actual.size() ? actual[i].c_str() : "(nothing)";
        if (strcmp(e, a) != 0) {
            return "line " + std::to_string(i + 1) + ": expected \"" + e + "\", got \"" + a + "\"";
        }
    }
    return "";
}
