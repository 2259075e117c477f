// Call-outs that work on the party: status changes by script, lining up
// and pushing members, the exit that waits for the whole party, marks by
// contact, texts spoken by class and the item offered only once.
#include "maps/call_outs.h"
#include "field/collision.h"
#include "party/combat.h"
#include "scripts/event_script.h"
#include "scripts/event_scripts.h"
#include "scripts/item_offer.h"
#include "party/item_scripts.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "party/status.h"
#include "field/field_hud.h"
#include "base/object_helpers.h"
#include "field/field_services.h"
#include <string.h>

// --- Status by script ----------------------------------------------------------------------

namespace {

// Argument -> the status routine that puts the bit on (or takes it off);
// -1 for the HP and MP steps.  Argument 0 also keeps the bit's timer slot
// at 10 or more.
const int8_t StatusByArgument[] = {7, 8, 10, 17, 30, -1, -1, -1, -1, 15, 34};
enum { STATUS_ARGUMENTS = sizeof StatusByArgument, MINIMUM_TIMER = 10, SLOW_SLOT = 7 };
enum { NUMBER_LOSS = 0, NUMBER_GAIN = 1 };   // floating number colours

// Adds delta to value inside 0..maximum; answers the change made.
int16_t Step(int16_t *value, int32_t delta, int32_t maximum)
{
    int32_t next = *value + delta;
    if (next > maximum) next = maximum;
    if (next < 0) next = 0;
    int16_t change = (int16_t)(next - *value);
    *value = (int16_t)next;
    return change;
}

int32_t AdjustStatus(int argument, bool showNumbers)
{
    if (argument < 0 || argument >= STATUS_ARGUMENTS) return 0;
    int n = TempBlock[1] & 3;
    ObjectRecord *member = &PartyRecords[n];
    CombatRecord *c = MemberCombatRecord(n);
    int routine = StatusByArgument[argument];
    if (routine >= 0) {
        if (StatusEffectTable[routine]) StatusEffectTable[routine](member, member, 0);
        if (argument == 0 && (c->status & 0x4) && c->statusTimers[SLOW_SLOT] < MINIMUM_TIMER) {
            c->statusTimers[SLOW_SLOT] = MINIMUM_TIMER;
        }
        return 0;
    }
    bool hp = argument <= 6, gain = argument == 5 || argument == 7;
    int32_t share = (hp ? c->maxHp : c->maxMp) / 20;
    int16_t change = hp ? Step(&c->hp, gain ? share : -share, c->maxHp) : Step(&c->mp, gain ? share : -share, c->maxMp);
    if (hp && c->hp == 0) {
        c->status |= STATUS_DEAD;
        member->flags |= OBJ_KNOCKED_OUT;
    }
    if (showNumbers) AddFloatingNumber(&member->x, change < 0 ? -change : change, gain ? NUMBER_GAIN : NUMBER_LOSS);
    return 0;
}

}  // namespace

int32_t AdjustMemberStatus(ObjectRecord *, int32_t argument) { return AdjustStatus(argument, true); }
int32_t AdjustMemberStatusQuietly(ObjectRecord *, int32_t argument) { return AdjustStatus(argument, false); }

// --- Lining up and pushing -------------------------------------------------------------------

int32_t LineUpParty(ObjectRecord *, int32_t)
{
    static const int16_t Offsets[PARTY_CAPACITY][2] = {{0, 0}, {0, -400}, {-50, -50}, {50, -50}};
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        ObjectRecord &m = PartyRecords[i];
        if (!IsLivingMember(&m)) continue;
        if (i > 0) {
            m.x += Offsets[i][0] << 12;
            m.z += Offsets[i][1] << 12;
            ResolveGroundCollision(&m);
        }
        m.rotY = 0;
        m.flags |= OBJ_FROZEN;
    }
    return 0;
}

// The member moves by units along +x, +z, -x or -z; a wall or the mesh's
// edge puts everything the collision keeps back as it was and turns the
// member's motion round.
static int32_t Push(ObjectRecord *member, int direction, int32_t units)
{
    static const int8_t Directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    if (!member || direction < 0 || direction > 3) return 0;
    ObjectRecord before = *member;
    member->x += Directions[direction][0] * (units << 12);
    member->z += Directions[direction][1] * (units << 12);
    ResolveGroundCollision(member);
    if (member->collision & 0x8800) {
        member->x = before.x;
        member->y = before.y;
        member->z = before.z;
        member->floorHeight = before.floorHeight;
        member->floor2Height = before.floor2Height;
        member->face = before.face;
        memcpy(member->faceSlots, before.faceSlots, sizeof member->faceSlots);
        member->collision = before.collision;
        member->offMeshCounter = before.offMeshCounter;
        member->lastLayer = before.lastLayer;
        member->vx = -member->vx;
        member->vz = -member->vz;
    }
    return 0;
}

int32_t PushMember(ObjectRecord *member, int32_t direction) { return Push(member, direction, 24); }
int32_t PushMemberSlowly(ObjectRecord *member, int32_t direction) { return Push(member, direction, 8); }

// --- The exit that waits for the whole party -------------------------------------------------

namespace {

struct PartyExit {
    int variant;                 // map variant it applies in
    uint8_t flagByte, flagBit;   // FlagBlock bit that switches it off
    bool (*arrived)(int32_t x, int32_t y, int32_t z);   // world units
};

bool PastTheLedge(int32_t x, int32_t y, int32_t) { return x > 1500 && y > -420; }
bool OutOfTheHall(int32_t x, int32_t, int32_t z) { return x < 2300 || x > 3050 || z < -220 || z > 620; }

const PartyExit LedgeExit = {0, 32, 0x20, PastTheLedge};
const PartyExit HallExit = {2, 38, 0x02, OutOfTheHall};

bool InParty(const ObjectRecord &m) { return IsLivingMember(&m) && !(m.flags & OBJ_NOT_CONTROLLED); }

int32_t RunWhenInside(const PartyExit &exit, int32_t script)
{
    if (MapVariant != exit.variant || (FlagBlock[exit.flagByte] & exit.flagBit)) return 0;
    int counted = 0, arrived = 0;
    for (int i = 0; i < MembersInUse(); i++) {
        ObjectRecord &m = PartyRecords[i];
        if (!InParty(m)) continue;
        counted++;
        if (!exit.arrived(m.x >> 12, m.y >> 12, m.z >> 12)) continue;
        arrived++;
        if (m.flags & (OBJ_FROZEN | OBJ_AIRBORNE)) continue;
        m.red = m.green = m.blue = 255;
        m.renderBits &= ~RENDER_FLAT;
        m.hitTimer = 0;
        m.flags |= OBJ_FROZEN;
        SpawnPool3Object(&m, &m.x, nullptr, 157, 0, -1);
    }
    // Nobody counted is nobody arrived: the script waits for a party.
    if (counted == 0 || arrived < counted) return 0;
    ObjectRecord *runner = InParty(PartyRecords[ControlledMember & 3]) ? &PartyRecords[ControlledMember & 3] : nullptr;
    for (int i = 0; !runner && i < MembersInUse(); i++) {
        if (InParty(PartyRecords[i])) runner = &PartyRecords[i];
    }
    RunEventScript(CurrentMapBlock(), runner, script);
    return 0;
}

}  // namespace

int32_t RunScriptWhenPartyInside(ObjectRecord *, int32_t script) { return RunWhenInside(LedgeExit, script); }
int32_t RunScriptWhenPartyOutside(ObjectRecord *, int32_t script) { return RunWhenInside(HallExit, script); }

// --- Marks, texts and the one-time offer ---------------------------------------------------

int32_t MarkMembersByContact(ObjectRecord *, int32_t n)
{
    if (n < 0 || n >= MAP_OBJECT_CAPACITY || MapObjectRecords[n].work22 != 0) return 0;
    uint8_t contact = MapObjectRecords[n].contactBits;
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        ObjectRecord &m = PartyRecords[i];
        if (!(contact >> i & 1) || !IsLivingMember(&m)) continue;
        for (uint32_t &slot : m.faceSlots) slot |= FACE_EMPTY_FLAGS << 16;
        m.offMeshCounter = 0;
    }
    return 0;
}

// The first living member whose class byte has bit 3 as asked.
static ObjectRecord *FirstLivingWithClassBit(bool set)
{
    for (int i = 0; i < MembersInUse(); i++) {
        if (IsLivingMember(&PartyRecords[i]) && ((MemberCombatRecord(i)->classByte & 8) != 0) == set) {
            return &PartyRecords[i];
        }
    }
    return nullptr;
}

static int32_t SpeakByClass(int text, bool set)
{
    if (ObjectRecord *speaker = FirstLivingWithClassBit(set)) ShowMapText(text, speaker);
    return 0;
}

int32_t TextByClass(ObjectRecord *, int32_t) { return SpeakByClass(4, false); }
int32_t TextByClassBit(ObjectRecord *, int32_t text) { return SpeakByClass(text + 5, true); }
int32_t TextByClassEleven(ObjectRecord *, int32_t) { return SpeakByClass(11, false); }

namespace {

enum { GIVEN_BYTE = 36, GIVEN_BIT = 0x40, REFUSED_ITEM = 44 };

// The item refused last time, else a new pick from the row.
int OnceItem(int32_t row) { return ItemBlock[REFUSED_ITEM] ? ItemBlock[REFUSED_ITEM] - 1 : PickRandomItem(row, 100); }

void MarkGiven()
{
    FlagBlock[GIVEN_BYTE] |= GIVEN_BIT;
    ItemBlock[REFUSED_ITEM] = 0;
}

void TakeOnce(ObjectRecord *member)
{
    if (TakeOfferedItem(member) == 0) MarkGiven();
}

}  // namespace

int32_t OfferItemOnce(ObjectRecord *member, int32_t row)
{
    if (FlagBlock[GIVEN_BYTE] & GIVEN_BIT) return 1;
    int item = OnceItem(row);
    if (OfferItem(member, item, TakeOfferedItemCallback) == 0) {
        MarkGiven();
    } else {
        ItemBlock[REFUSED_ITEM] = (uint8_t)(item + 1);
    }
    return 0;
}

int32_t OfferItemOnceWhenTaken(ObjectRecord *member, int32_t row)
{
    if (FlagBlock[GIVEN_BYTE] & GIVEN_BIT) return 1;
    int item = OnceItem(row);
    ItemBlock[REFUSED_ITEM] = (uint8_t)(item + 1);   // cleared again when it is taken
    OfferItem(member, item, TakeOnce);
    return 0;
}
