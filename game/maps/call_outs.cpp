// The map script call-outs and where each map set keeps them.
#include "maps/call_outs.h"
#include "party/footsteps.h"
#include "field/field_services.h"
#include <initializer_list>
#include "base/globals.h"
#include "scripts/event_scripts.h"
#include "screens/menus/field_menu_entries.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "party/combat.h"
#include "scripts/item_offer.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "objects/shared_helpers.h"
#include "platform/sound.h"
#include "maps/map_load.h"
#include "maps/mapobjects/map_objects.h"
#include <string.h>

// Holds small routines that map event scripts call by slot number, and copies the ones listed in
// Placements into the tables of the map sets that use them. The call-outs share one signature, the
// script's object and an integer in and an int32_t out. Several also take their input from
// TempBlock bytes and write the answer over those same bytes, so a script has to set the bytes
// before each call and read them before the next. PlaceCallOuts runs once over the map sets and
// has PlaceCallOutsInto fill each table.
int MembersInUse() { return PartySize < PARTY_CAPACITY ? (PartySize > 0 ? PartySize : 0) : PARTY_CAPACITY; }

// Member n's records, n from a TempBlock byte (only the low two bits count:
// there are four member blocks).
static PartyMemberBlock *MemberOf(int n) { return MemberBlockRecord(n & 3); }

// Each b & (b - 1) clears the lowest set bit, so the loop runs once per set bit: 0x29 goes to
// 0x28, 0x20 and 0, which counts 3.
static int SetBits(uint8_t b)
{
    int n = 0;
    for (; b; b &= (uint8_t)(b - 1)) n++;
    return n;
}

static int LivingCount()
{
    int n = 0;
    for (int i = 0; i < MembersInUse(); i++) n += IsLivingMember(&PartyRecords[i]);
    return n;
}

int32_t ReturnZero(ObjectRecord *, int32_t) { return 0; }

// SystemFlagBlock is not among the blocks cleared, so the story bits read by StoryFlagCount and
// TownStageFlags are kept.
int32_t ClearScriptBlocks(ObjectRecord *, int32_t)
{
    memset(ItemBlock, 0, VARIABLE_BLOCK_BYTES);
    memset(TempBlock, 0, VARIABLE_BLOCK_BYTES);
    memset(WorkBlock, 0, VARIABLE_BLOCK_BYTES);
    memset(FlagBlock, 0, VARIABLE_BLOCK_BYTES);
    return 0;
}

// The answer is the masked flag itself, so test it for nonzero and not for 1. With no window it is
// 0.
int32_t IsMessageOpen(ObjectRecord *, int32_t)
{
    return FieldMessageWindow ? FieldMessageWindow->flags & MESSAGE_RUNNING : 0;
}

int32_t PlayBellSound(ObjectRecord *, int32_t)
{
    PlaySoundEffect(29, 768, 3072, 3072);
    return 0;
}

int32_t PlayChimeSound(ObjectRecord *, int32_t)
{
    PlaySoundEffect(41, 1024, 4864, 4864);
    return 0;
}

// A living member exactly at the given level already makes the answer 0. Members who are not
// living are passed over, so a party with nobody living answers 1.
int32_t AllBelowLevel(ObjectRecord *, int32_t level)
{
    for (int i = 0; i < MembersInUse(); i++) {
        if (IsLivingMember(&PartyRecords[i]) && MemberCombatRecord(i)->level >= level) return 0;
    }
    return 1;
}

// Answers 0 only for the living member with the highest index. When nobody lives, last stays -1
// and the answer is 1 for whatever object asks.
int32_t IsNotLastMember(ObjectRecord *object, int32_t)
{
    int last = -1;
    for (int i = 0; i < MembersInUse(); i++) {
        if (IsLivingMember(&PartyRecords[i])) last = i;
    }
    return last >= 0 && object == &PartyRecords[last] ? 0 : 1;
}

int32_t ReleasePoolFreeze(ObjectRecord *, int32_t)
{
    ReleasePoolObjects(true);
    return 0;
}

int32_t UnfreezePool1(ObjectRecord *, int32_t)
{
    for (int i = 0; i < POOL1_CAPACITY; i++) Pool1Records[i].flags &= ~OBJ_FROZEN;
    return 0;
}

// Counts nine bits, all of byte 0 and bit 0 of byte 1, so the result runs from 0 to 9.
static int StoryFlagCount() { return SetBits(SystemFlagBlock[0]) + (SystemFlagBlock[1] & 1); }

int32_t FlagCountBelow(ObjectRecord *, int32_t n) { return StoryFlagCount() < n; }

int32_t CountFlags(ObjectRecord *, int32_t)
{
    TempBlock[10] = (uint8_t)StoryFlagCount();
    return 0;
}

// Only the low three bits go to the script. Bit 3 of the same byte is a separate mark, which
// SoloClassCheck tests.
int32_t GetMemberClass(ObjectRecord *object, int32_t)
{
    TempBlock[0] = MemberCombatRecord(object->slot & 3)->classByte & 7;
    return 0;
}

int32_t HealEffectOnParty(ObjectRecord *, int32_t)
{
    for (int i = 0; i < MembersInUse(); i++) {
        if (IsLivingMember(&PartyRecords[i])) SpawnPool1Object(&PartyRecords[i], 89, 0, -1);
    }
    return 0;
}

int32_t CountLivingMembersAt(ObjectRecord *, int32_t at)
{
    TempBlock[at & 0xFF] = (uint8_t)LivingCount();   // TempBlock's area covers any byte
    return 0;
}

int32_t CountLivingMembers(ObjectRecord *, int32_t)
{
    TempBlock[1] = (uint8_t)LivingCount();
    return 0;
}

// Uses the same condition as the first branch of TownStageFlags, but clears only bit 0 of
// ItemBlock[1].
int32_t ClearExitStageGate(ObjectRecord *, int32_t)
{
    if (SystemFlagBlock[1] & 0x10) ItemBlock[1] &= ~1;
    return 0;
}

// TempBlock bytes 4 to 7 carry the member number in and the member's combat.kills out, so the
// number must be read before the count is stored over it.
int32_t GoldRank(ObjectRecord *, int32_t)
{
    uint32_t member;
    memcpy(&member, TempBlock + 4, 4);
    PartyMemberBlock *block = MemberOf(member);
    uint32_t gold = block->combat.kills;   // u32 at CombatRecord 0x5C
    memcpy(TempBlock + 4, &gold, 4);
    int rank = 0;
    // The thresholds double from 10 to 40960, thirteen in all, so the rank is 0 to 13. A count of
    // 45 passes 10, 20 and 40, stops at 80 and gives rank 3.
    for (uint32_t threshold = 10; threshold <= 40960 && gold >= threshold; threshold *= 2) rank++;
    TempBlock[8] = (uint8_t)rank;
    *(uint16_t *)((uint8_t *)block + 0x1FF8) = (uint16_t)rank;
    return 0;
}

int32_t AnyMemberPinnedOrBusy(ObjectRecord *, int32_t)
{
    for (int i = 0; i < MembersInUse(); i++) {
        const ObjectRecord &m = PartyRecords[i];
        // Being knocked out cancels only the pinned test; a nonzero busy counts for any member in
        // use, living or not.
        if (((m.flags & OBJ_PINNED) && !(m.flags & OBJ_KNOCKED_OUT)) || m.busy != 0) return 1;
    }
    return 0;
}

// Only a living member with busy at 0 makes the answer 0, so a party with nobody living counts as
// all busy.
int32_t AllMembersBusy(ObjectRecord *, int32_t)
{
    for (int i = 0; i < MembersInUse(); i++) {
        if (IsLivingMember(&PartyRecords[i]) && PartyRecords[i].busy == 0) return 0;
    }
    return 1;
}

int32_t AllMembersBusyOrOut(ObjectRecord *object, int32_t argument) { return AllMembersBusy(object, argument); }

// TempBlock[0] is the pad number on entry and the button mask on return, so a script that calls
// this again must write the pad number again. The modulo keeps the index inside PadEvents. Held
// 0x9000 stores 1 + 2 = 3, while the return value is the whole held word.
int32_t PadButtonsToTemp(ObjectRecord *, int32_t)
{
    uint16_t held = PadEvents[TempBlock[0] % PAD_EVENT_RECORDS].held;
    uint8_t b = 0;
    if (held & 0x8000) b |= 1;
    if (held & 0x1000) b |= 2;
    if (held & 0x2000) b |= 4;
    if (held & 0x4000) b |= 8;
    TempBlock[0] = b;
    return held;
}

int32_t IsCollisionBit9(ObjectRecord *object, int32_t) { return (object->collision >> 9) & 1; }

// A nonzero argument only clears the two flag bits. Zero sets them and also puts the enemy on
// frame 1 of animation 3. The kind is compared by its low byte, so 0x104 matches as well as 4.
int32_t SetKind4Guard(ObjectRecord *, int32_t argument)
{
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        ObjectRecord &e = EnemyRecords[i];
        if ((e.kind & 0xFF) != 4) continue;
        if (argument) {
            e.flags &= ~0x2008u;
        } else {
            e.animation = 3;
            e.frame = 1;
            e.flags |= 0x2008u;
        }
    }
    return 0;
}

// A number outside the enemy table is ignored and still answers 0, so the script cannot tell that
// nothing was set.
int32_t SetEnemyParent(ObjectRecord *object, int32_t n)
{
    if (n >= 0 && n < ENEMY_CAPACITY) EnemyRecords[n].parent = object;
    return 0;
}

int32_t OfferStartItems(ObjectRecord *, int32_t)
{
    for (int i = 0; i < MembersInUse(); i++) {
        if (PartyRecords[i].flags & OBJ_ACTIVE) {
            OfferItem(&PartyRecords[i], PickRandomItem(0, 100), TakeOfferedItemCallback);
        }
    }
    return 0;
}

// TempBlock[0] goes in as the member number and comes back as 1 or 0.
int32_t HasItem12027(ObjectRecord *, int32_t)
{
    PartyMemberBlock *block = MemberOf(TempBlock[0]);
    uint8_t found = 0;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (block->items[i].present && block->items[i].identity == ITEM_CURRENCY) found = 1;
    }
    TempBlock[0] = found;
    return 0;
}

// The answer is 2 for level 179 and 1 for level 180; 0 is not a possible result.
int32_t LevelBelow180(ObjectRecord *, int32_t)
{
    TempBlock[0] = MemberOf(TempBlock[0])->combat.level < 180 ? 2 : 1;
    return 0;
}

// Counts how many of 20, 40, 60, 80 and 100 the level has reached, 0 to 5. Level 65 gives 3.
int32_t LevelSteps(ObjectRecord *, int32_t)
{
    int level = MemberOf(TempBlock[0])->combat.level, steps = 0;
    for (int l = 20; l <= 100; l += 20) steps += level >= l;
    TempBlock[0] = (uint8_t)steps;
    return 0;
}

// Lifts seven bytes of the combat record to at least 5 and leaves higher ones alone. The return
// value is 1 when there was nothing to raise, so a second call in a row for the same member
// answers 1.
int32_t RaiseSpellBytes(ObjectRecord *, int32_t)
{
    uint8_t *spells = (uint8_t *)&MemberOf(TempBlock[2])->combat + 0x78;
    uint32_t none = 1;
    for (int i = 0; i < 7; i++) {
        if (spells[i] < 5) {
            spells[i] = 5;
            none = 0;
        }
    }
    return none;
}

static void Bit(uint8_t *to, int toBit, bool set)
{
    *to = (uint8_t)(set ? *to | 1 << toBit : *to & ~(1 << toBit));
}

// Builds the ItemBlock bits from the story bits, then sets the map music. Story bits land one
// place higher, because bit 0 of ItemBlock[0] is kept for bit 3 of system byte 6.
int32_t TownStageFlags(ObjectRecord *, int32_t)
{
    const uint8_t *s = SystemFlagBlock;
    // This branch clears the ten bits that the other branch fills, bits 1 to 7 of byte 0 and 0 to
    // 2 of byte 1. Bit 0 of byte 0 is only ever raised here, while the other branch writes it both
    // ways.
    if (s[1] & 0x10) {
        ItemBlock[0] &= 1;
        ItemBlock[1] &= ~7;
        if (s[6] & 8) ItemBlock[0] |= 1;
    } else {
        // Bit b goes to bit b + 1, and bit 7 spills into the next byte: s[0] = 0x81 sets bit 1 of
        // ItemBlock[0] and bit 0 of ItemBlock[1].
        for (int b = 0; b < 7; b++) Bit(&ItemBlock[0], b + 1, s[0] & 1 << b);
        Bit(&ItemBlock[1], 0, s[0] & 0x80);
        Bit(&ItemBlock[1], 1, s[1] & 1);
        Bit(&ItemBlock[1], 2, s[1] & 2);
        Bit(&ItemBlock[0], 0, s[6] & 8);
    }
    int track = FlagBlock[30] == 1 ? 1 : FlagBlock[30] == 2 ? 2 : 0;
    SetMapMusic(track);
    // On maps whose number is a multiple of 8, up to 80, the track also goes into the first byte
    // of the first two map descriptors. A missing descriptor is skipped.
    if (CurrentMap % 8 == 0 && CurrentMap <= 80) {
        for (int d = 0; d < 2; d++) {
            uint8_t *descriptor = (uint8_t *)BlockTableEntry(CurrentMapBlock(), SLOT_MAP_DESCRIPTORS, d);
            if (descriptor) descriptor[0] = (uint8_t)track;
        }
    }
    return 0;
}

int32_t FlagBitsToTemp(ObjectRecord *, int32_t)
{
    // The two bits swap order: system bit 4 gives 2 and bit 5 gives 1, so both together give 3.
    TempBlock[2] = (uint8_t)((SystemFlagBlock[0] & 0x10 ? 2 : 0) + (SystemFlagBlock[0] & 0x20 ? 1 : 0));
    return 0;
}

// Here 0 means the condition holds: exactly two active members, exactly one of them with class bit
// 3, and the bit also set for the calling object's member. Any other party answers 1.
int32_t SoloClassCheck(ObjectRecord *object, int32_t)
{
    int active = 0, withBit = 0;
    for (int i = 0; i < MembersInUse(); i++) {
        if (!(PartyRecords[i].flags & OBJ_ACTIVE)) continue;
        active++;
        withBit += (MemberCombatRecord(i)->classByte & 8) != 0;
    }
    bool objectHasBit = (MemberCombatRecord(object->slot & 3)->classByte & 8) != 0;
    return active == 2 && withBit == 1 && objectHasBit ? 0 : 1;
}

int32_t EndGame(ObjectRecord *, int32_t)
{
    FieldExitCode = EXIT_GAME_OVER;
    GameState = STATE_END_SEQUENCE;
    FieldFlags |= FIELD_LEAVE;
    return 0;
}

// Has an effect on about one call in seven, so how often sparks appear depends on how often the
// script calls.
int32_t RandomSpark(ObjectRecord *object, int32_t)
{
    if (GameRandom() % 7 == 1) SpawnEffectNearListener(object, 235, 0, -1);
    return 0;
}

int32_t SmallHurt(ObjectRecord *object, int32_t)
{
    DamageMemberByPercent(object, 5, 0);
    object->hitTimer = 3;
    object->flags |= OBJ_HIT;
    return 0;
}

// Undoes pinning for each pinned member in use: three flag bits cleared together, busy back to 0
// and all three scales back to 4096.
int32_t UnpinMembers(ObjectRecord *, int32_t)
{
    for (int i = 0; i < MembersInUse(); i++) {
        ObjectRecord &m = PartyRecords[i];
        if (!(m.flags & OBJ_PINNED)) continue;
        m.flags &= ~0x10006000u;
        m.busy = 0;
        m.scaleX = m.scaleY = m.scaleZ = 4096;
        // Subtracting the comparison takes off 1 only while the counter is above zero, so neither
        // counter can go negative.
        PartyGone -= PartyGone > 0;
        PartyDown -= PartyDown > 0;
    }
    return 0;
}

void ShowMapText(int text, ObjectRecord *speaker)
{
    const uint8_t *p = BlockTableEntry(CurrentMapBlock(), SLOT_TEXTS, text);
    if (p && FieldMessageWindow) StartMessage(p, speaker, FieldMessageWindow, nullptr);
}

int32_t ShowTextByMember(ObjectRecord *, int32_t text)
{
    ShowMapText(text, &PartyRecords[TempBlock[2] & 3]);
    return 0;
}

// Keeps the member in TempBlock[2] if that one lives, and otherwise lets the living member with
// the highest index speak.
int32_t ShowTextByLiving(ObjectRecord *, int32_t text)
{
    int m = TempBlock[2];
    // The range test has to come first, since m can be any byte and would index past the four
    // party records.
    if (m > 3 || !IsLivingMember(&PartyRecords[m])) {
        for (int i = 0; i < MembersInUse(); i++) {
            if (IsLivingMember(&PartyRecords[i])) m = i;
        }
    }
    // With nobody living m is still the script's byte, and the mask brings it into range: 7
    // becomes 3.
    ShowMapText(text, &PartyRecords[m & 3]);
    return 0;
}

// Spawns the effect only on living members who are not airborne and whose low 16 collision bits
// include the given bit. The callers pass bit 6 and bit 9; IsCollisionBit9 reads the latter too.
static void HaloOnFlagged(uint16_t bit, int effect)
{
    for (int i = 0; i < MembersInUse(); i++) {
        ObjectRecord &m = PartyRecords[i];
        if (IsLivingMember(&m) && !(m.flags & OBJ_AIRBORNE) && ((uint16_t)m.collision & bit)) {
            SpawnEffectNearListener(&m, effect, 0, -1);
        }
    }
}

int32_t SpawnHaloOnFlagged(ObjectRecord *, int32_t)
{
    HaloOnFlagged(0x40, 44);
    return 0;
}

int32_t SpawnHaloOnFlagged57(ObjectRecord *, int32_t)
{
    HaloOnFlagged(0x200, 57);
    return 0;
}

int32_t ForceMapReload(ObjectRecord *, int32_t)
{
    LoadedMap = -1;
    return 0;
}

// The console's sound attribute record handed to an empty entry of the
// runtime: nothing to do here.
int32_t SilenceCd(ObjectRecord *, int32_t) { return 0; }

// --- Placement -------------------------------------------------------------------------------

namespace {

// One row puts one routine in one slot for many map sets. A routine whose slot differs between
// sets needs a row per slot, as ClearScriptBlocks does.
struct Placement {
    CallOut routine;
    uint8_t slot;
    uint32_t sets;   // bit n: map set n
};

// Sets({0, 4}) gives 0x11. Set numbers must stay below 32, the width of the mask.
constexpr uint32_t Sets(std::initializer_list<int> sets)
{
    uint32_t bits = 0;
    for (int s : sets) bits |= 1u << s;
    return bits;
}
// Both ends are included: Range(1, 27) is 0x0FFFFFFF without bit 0, or 0x0FFFFFFE. The last set
// must be at most 30, as the shift uses last + 1.
constexpr uint32_t Range(int first, int last) { return ((1u << (last + 1)) - 1) & ~((1u << first) - 1); }

// Rows are applied from top to bottom, so if two rows named the same slot for the same set, the
// later one would win.
const Placement Placements[] = {
    {ClearScriptBlocks, 1, Sets({0, 17, 18, 19})},
    {ClearScriptBlocks, 0, Sets({4})},
    {ClearScriptBlocks, 5, Sets({1, 2, 8, 9, 14, 15, 20, 21, 22, 25, 26, 27})},
    {ClearScriptBlocks, 6, Sets({3, 5, 10, 11, 12, 16, 23, 24})},
    {ClearScriptBlocks, 7, Sets({6, 7, 13})},
    {IsMessageOpen, 11, Sets({0})},
    {PlayBellSound, 8, Range(0, 27)},
    {PlayChimeSound, 63, Range(1, 27)},
    {PlayChimeSound, 13, Sets({0})},
    {AllBelowLevel, 9, Range(1, 27)},
    {IsNotLastMember, 62, Range(1, 27)},
    {ReleasePoolFreeze, 61, Sets({3, 4, 7, 10, 13, 16, 17, 18, 19, 23, 26, 27})},
    {SetEnemyParent, 14, Sets({0})},
    {OfferStartItems, 12, Sets({0})},
    {HasItem12027, 7, Sets({0})},
    {LevelBelow180, 5, Sets({0})},
    {LevelSteps, 6, Sets({0})},
    {RaiseSpellBytes, 4, Sets({0})},
    {TownStageFlags, 3, Sets({0})},
    {CountFlags, 2, Sets({0})},
    {UnfreezePools, 0, Sets({0})},
    {UnfreezePools, 7, Sets({3})},
    {UnfreezePools, 13, Sets({22})},
    {ShowTextByLiving, 14, Sets({5})},
    {FlagBitsToTemp, 11, Sets({10})},
    {SilenceCd, 4, Sets({11})},
    {UnfreezePool1, 0, Sets({17})},
    {UnpinMembers, 12, Sets({18})},
    {SoloClassCheck, 7, Sets({19})},
    {EndGame, 0, Sets({23})},
    {AllMembersBusyOrOut, 0, Sets({24})},
    {RandomSpark, 11, Sets({24})},
    {SmallHurt, 7, Sets({25})},
    {ForceMapReload, 4, Sets({25})},
    {AdjustMemberStatus, 10, Sets({14})},
    {AdjustMemberStatusQuietly, 10, Sets({15})},
    {RunScriptWhenPartyInside, 12, Sets({13})},
    {RunScriptWhenPartyOutside, 12, Sets({16})},
    {PlatePuzzle, 13, Sets({5})},
    {MapVariantLight, 11, Sets({8})},
    {LineUpParty, 12, Sets({10})},
    {MarkMembersByContact, 13, Sets({11})},
    {OfferItemOnce, 14, Sets({14})},
    {OfferItemOnceWhenTaken, 14, Sets({15})},
    {TextByClass, 5, Sets({19})},
    {TextByClassBit, 6, Sets({19})},
    {TextByClassEleven, 10, Sets({19})},
    {PlaceFixedRecord, 4, Sets({21})},
    {OfferNextItem, 56, Sets({0})},
    {OpenFieldMenu, 57, Sets({0})},
    {OpenShortFieldMenu, 58, Sets({0})},
    {OfferNextItem, 64, Sets({0})},
    {OpenFieldMenu, 65, Sets({0})},
    {OpenShortFieldMenu, 66, Sets({0})},
    // Named by their map sets only: each takes the first slot its set
    // leaves free after 9 (docs/design.md).
    {OpenCloseEnemyKind3, 10, Sets({6})},
    {OpenCloseEnemyKind3ByFlag, 10, Sets({7})},
    {SetKind4Guard, 11, Sets({14, 15})},
    {PushMember, 10, Sets({22})},
    {PushMemberSlowly, 11, Sets({22})},
    {IsCollisionBit9, 12, Sets({22})},
};

}  // namespace

// Also sets two hooks of map set 0 directly, since hooks are not part of the Placements table.
void PlaceCallOuts()
{
    for (int set = 0; set < MAP_SETS; set++) {
        PlaceCallOutsInto(set, MapSets[set].callOuts);
    }
    // The town's party menu and restore.
    MapSets[0].hooks[HOOK_WORLD_UPDATE] = RestoreWholeParty;
    MapSets[0].hooks[HOOK_PAUSED] = DrawFieldMenuLayer;
    PlaceFootstepHooks();
}

// The table must reach the highest slot listed for its set: 66 for set 0 and 63 for sets 1 to 27.
// The range check also keeps the shift below from getting a negative count.
void PlaceCallOutsInto(int mapSet, CallOut *table)
{
    if (mapSet < 0 || mapSet >= MAP_SETS) {
        return;
    }
    for (const Placement &p : Placements) {
        if ((p.sets >> mapSet) & 1) table[p.slot] = p.routine;
    }
}
