// What map objects (and effects and enemies) call again and again: sounds
// and effects only near the listener, the party counts, contact damage,
// the velocity words and the step of a pushable object, and the small
// steps of the map sets' own routines (object_steps.h).  No state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "party/combat.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/object_trace.h"
#include "objects/shared_helpers.h"
#include "base/pools.h"
#include "platform/sound.h"
#include "console/geometry.h"

// Gives map-object routines their party tests, contact damage, pushed motion, sounds and texts.
// The party helpers share one mask test on a member's flags. The pushable step remembers the
// object's ground state, moves it, lets collision judge the new place and puts it back when a stop
// bit is met; its speed and gravity stay in the record between calls. Sounds and texts first look
// up their entry in a loaded data block, and a failed lookup plays or shows nothing.
enum : uint32_t { NOT_A_MEMBER = OBJ_KNOCKED_OUT | OBJ_PINNED };

static bool Living(const ObjectRecord *m, uint32_t excluded)
{
    return (m->flags & OBJ_ACTIVE) && !(m->flags & excluded);
}

// Prefers the controlled member, then the lowest slot that passes. Compare the result with
// PARTY_CAPACITY before indexing.
int FirstLivingPartyMember()
{
    const uint32_t excluded = NOT_A_MEMBER | OBJ_NOT_CONTROLLED;
    int leader = ControlledMember & 3;
    if (Living(&PartyRecords[leader], excluded)) {
        return leader;
    }
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        if (Living(&PartyRecords[n], excluded)) {
            return n;
        }
    }
    return PARTY_CAPACITY;   // nobody: never an index
}

int CountLivingPartyMembers()
{
    int count = 0;
    for (const ObjectRecord &m : PartyRecords) {
        count += Living(&m, NOT_A_MEMBER);
    }
    // With nobody living the result is -1, so a caller's tally of 0 cannot equal it:
    // WatchPartyLeave would otherwise take 0 gone of 0 living for a party that has left.
    return count ? count : -1;
}

uint32_t DamagePartyOnContact(ObjectRecord *record, int percent, int selector, int kind, int hitTimer)
{
    // Selector 0 takes contact bits 0-3 and 1 takes the bits from 4 up; any other value is itself
    // the member mask, so 6 means members 1 and 2.
    uint32_t mask = selector == 0 ? record->contactBits & 15 : selector == 1 ? record->contactBits >> 4
                                                                             : selector & 255;
    uint32_t hit = 0;
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        ObjectRecord *m = &PartyRecords[n];
        // A running hit timer shields the member, so lasting contact hurts once per timer and not
        // on each call.
        if (!Living(m, NOT_A_MEMBER) || !(mask & 1u << n) || m->hitTimer != 0) {
            continue;
        }
        DamageMemberByPercent(m, percent, kind);
        m->flags |= OBJ_HIT;
        m->hitTimer = (int16_t)(hitTimer ? hitTimer : 60);
        hit |= 1u << n;
    }
    // Both contact groups are cleared even when nobody was hurt, so a second call with selector 0
    // or 1 finds nothing until new contacts are recorded.
    record->contactBits = 0;
    return hit;
}

void AddObjectVelocity(ObjectRecord *record, int32_t dx, int32_t dy, int32_t dz)
{
    record->vx += dx;
    record->vy += dy;
    record->vz += dz;
}

void ClearObjectVelocity(ObjectRecord *record) { record->vx = record->vy = record->vz = 0; }

// --- Pushable objects --------------------------------------------------------------------------

namespace {

// What a blocked push must undo, taken before the step moves the object or collision rewrites its
// faces and floors.
struct PushSnapshot {
    uint32_t flags;
    int32_t x, z, floor, floor2;
    void *face;
    uint16_t collision;
    uint32_t faceSlots[4];
};

PushSnapshot Snapshot(const ObjectRecord *r)
{
    PushSnapshot s = {r->flags, r->x, r->z, r->floorHeight, r->floor2Height, r->face, (uint16_t)r->collision, {}};
    for (int i = 0; i < 4; i++) s.faceSlots[i] = r->faceSlots[i];
    return s;
}

// Back where it stood, its motion turned round; the height stays.
void Restore(ObjectRecord *r, const PushSnapshot &s)
{
    r->face = s.face;
    r->flags = s.flags;
    r->collision = s.collision;
    r->floorHeight = s.floor;
    r->floor2Height = s.floor2;
    r->x = s.x;
    r->z = s.z;
    for (int i = 0; i < 4; i++) r->faceSlots[i] = s.faceSlots[i];
    r->work68 = -r->work68;
    r->work76 = -r->work76;
}

int32_t LimitPush(int32_t v)
{
    const int32_t limit = 30 << 12;
    if ((int32_t)(v & 0xFFFFF000u) > limit) return limit;
    if ((int32_t)(v & 0xFFFFF000u) < -limit) return -limit;
    return v;
}

// Takes off a quarter, then a 256th of the rest: 4096 becomes 3072, then 3060. Where the quarter
// rounds to 0 (speeds 0 to 3) the whole speed goes, so the object stops and does not creep.
int32_t Friction(int32_t v)
{
    int32_t s = v >> 2;
    v -= s ? s : v;
    return v - (v >> 8);
}

enum : uint32_t { FACE_BLOCKS_PUSH = 0x20, STOP_ON_MARKED_FACE = 0x2000, FALL_BITS = 0x8000 | 0x2000 };

}  // namespace

// One call is one step. stopMask names the collision bits that cancel it; the answer is 1 once the
// object is marked as fallen, else 0.
int32_t UpdatePushableObject(ObjectRecord *r, uint32_t stopMask)
{
    if (r->state == 0) {
        r->vx = r->vy = r->vz = 0;
        r->work68 = r->work72 = r->work76 = 0;
        for (uint32_t &slot : r->faceSlots) slot = (slot & 0xFFFF) | 0xA0000000u;
        r->state = 1;
        // The floor starts at the object's own height, so without a collision mesh it has a floor
        // to rest on.
        r->floorHeight = r->floor2Height = r->y;
        if (CollisionMesh) FindModelFacesUnder(CollisionMesh, r, 0x8000);
    }
    PushSnapshot s = Snapshot(r);
    int pushers = __builtin_popcount(r->contactBits & 15);
    // Shares the horizontal velocity among the pushing members, then halves it: 8192 from two
    // pushers gives 4096, then 2048.
    if (pushers) {
        r->vx /= pushers;
        r->vz /= pushers;
    }
    r->vx >>= 1;
    r->vy >>= 1;
    r->vz >>= 1;
    // A push replaces the horizontal motion only when it is the longer one in whole units, so a
    // weak push cannot slow a sliding object. The fall speed counts in the comparison but is not
    // replaced.
    if (UnitLength(r->work68 >> 12, r->work72 >> 12, r->work76 >> 12) < UnitLength(r->vx >> 12, r->vy >> 12, r->vz >> 12)) {
        r->work68 = r->vx;
        r->work76 = r->vz;
    }
    r->work68 = LimitPush(r->work68);
    r->work76 = LimitPush(r->work76);
    r->x += r->work68;
    r->y += r->work72;
    r->z += r->work76;
    r->work68 = Friction(r->work68);
    r->work76 = Friction(r->work76);
    // Gravity pulls y down: from rest, 0x3000 gives -12288 + 48 = -12240. The new speed moves the
    // object in the next call, as y has already been stepped.
    r->work72 = r->work72 - (r->work72 >> 8) - r->gravity + (r->gravity >> 8);
    ResolveGroundCollision(r);
    if (stopMask & STOP_ON_MARKED_FACE) {
        // Restore writes this word back. An old 0x2000 bit left in it would meet the stopMask test
        // below, restore a second time and turn the motion back to its blocked direction.
        s.collision &= (uint16_t)~STOP_ON_MARKED_FACE;
        const uint8_t *face = (const uint8_t *)r->face;
        if (face && (face[13] & FACE_BLOCKS_PUSH)) {
            Restore(r, s);
        }
    }
    if (r->collision & stopMask) {
        Restore(r, s);
    }
    if (r->y > r->floorHeight || (r->collision & FALL_BITS)) {
        r->gravity = 0x3000;
    } else {
        r->y = r->floorHeight;
        // Gravity stays set after landing, so the fall speed it adds on each call has to be
        // dropped here.
        r->work72 = 0;
    }
    return (r->flags & OBJ_FALLEN) != 0;
}

// --- Map sounds, texts and scripts ---------------------------------------------------------

int32_t MapSoundSample(int n)
{
    DataBlock *map = CurrentMapBlock();
    const uint8_t *end = map ? BlockEnd(map) : nullptr;
    const uint8_t *samples = end ? BlockTableEntry(map, SLOT_MAP_SOUNDS, 0) : nullptr;
    // No table length is checked; the end of the map block is the only upper bound.
    if (!samples || n < 0 || samples + n >= end) {
        return -1;
    }
    return samples[n];
}

enum { EFFECT_TYPE_BASE = 192 };

int32_t MapEffectType(int list, int n)
{
    static const uint32_t slots[3] = {SLOT_EFFECT_TYPES_1, SLOT_EFFECT_TYPES_2, SLOT_EFFECT_TYPES_3};
    const DataBlock *map = CurrentMapBlock();
    const uint8_t *end = map ? BlockEnd(map) : nullptr;
    const uint8_t *types = end && list >= 1 && list <= 3 ? BlockSlot(map, slots[list - 1]) : nullptr;
    // A list that starts before the map block is refused as well as one that runs past its end.
    if (!types || types < (const uint8_t *)map || n < 0 || types + n >= end) {
        ReportMapObjectFault("effect type list");
        return -1;
    }
    // The sum wraps within a byte: 10 gives 202, and 70 gives 262, so 6.
    return (types[n] + EFFECT_TYPE_BASE) & 255;
}

void PlayMapSound(ObjectRecord *record, int n, int pitch, int volume)
{
    TRACE_EVENT("map sound %s %d pitch %d volume %d", NameOf(record).text, n, pitch, volume);
    int32_t sample = MapSoundSample(n);
    if (sample >= 0) {
        PlaySoundNearListener(record, sample, pitch, volume);
    }
}

void PlayMapSoundPlain(int n, int pitch, int volume)
{
    TRACE_EVENT("map sound plain %d pitch %d volume %d", n, pitch, volume);
    int32_t sample = MapSoundSample(n);
    if (sample >= 0) {
        StartSound(sample, pitch, volume, volume);
    }
}

void PlayMapSoundScaled(ObjectRecord *record, int n, int pitch, int volume, int32_t range)
{
    TRACE_EVENT("map sound %s %d pitch %d volume %d range %d", NameOf(record).text, n, pitch, volume, (int)range);
    int32_t sample = MapSoundSample(n);
    if (sample >= 0) {
        PlayDistanceScaledSound(record, sample, pitch, volume, range);
    }
}

static void StartText(const char *kind, const uint8_t *text, int n, ObjectRecord *speaker)
{
    TRACE_EVENT("object text %s %d speaker %s", kind, n, NameOf(speaker).text);
    // The trace line above is written even when the text or the window is missing and no message
    // starts.
    if (text && FieldMessageWindow) {
        StartMessage(text, speaker, FieldMessageWindow, nullptr);
    }
}

// Text n of a loaded level's table, null when the table has no such text.
static const uint8_t *LevelText(int level, int n)
{
    DataBlock *block = LevelBlock(level);
    return block && BlockEnd(block) && n >= 0 ? BlockTableEntry(block, SLOT_TEXTS, (uint32_t)n) : nullptr;
}

void StartMapText(int n, ObjectRecord *speaker) { StartText("map", LevelText(LEVEL_MAP, n), n, speaker); }
void StartStateText(int n, ObjectRecord *speaker) { StartText("state", LevelText(LEVEL_STATE, n), n, speaker); }
void StartAreaText(int n, ObjectRecord *speaker) { StartText("area", LevelText(LEVEL_AREA, n), n, speaker); }

void RunMapScript(ObjectRecord *object, int n) { RunEventScript(CurrentMapBlock(), object, n); }

// --- Steps of the map sets' own routines (object_steps.h) ----------------------------------

void FindFacesUnder(ObjectRecord *r)
{
    for (uint32_t &slot : r->faceSlots) {
        // Keeps each slot's low half and marks the slot empty, so no face from an earlier place
        // survives the search.
        slot = (slot & 0xFFFF) | FACE_SLOT_EMPTY;
    }
    r->floorHeight = r->floor2Height = r->y;
    if (CollisionMesh) {
        FindModelFacesUnder(CollisionMesh, r, 0x8000);
    }
}

// Call it once per frame or step: counts 0, 3, 6, 9 and 12 play volumes 0 to 4, and later ones are
// silent. The caller sets savedHeading to 0 to start; a negative start delays the first sound, -2
// by two calls.
void FadingEcho(ObjectRecord *r, int n, const int16_t (&volumes)[5])
{
    int16_t &echo = r->savedHeading;
    if (echo >= 0 && echo <= 12 && echo % 3 == 0) {
        PlayMapSound(r, n, 1024, volumes[echo / 3]);
    }
    echo++;
}
