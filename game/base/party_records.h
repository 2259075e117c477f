// The records combat, status effects, levels and equipment work on: the
// PartyMemberBlock (8192 bytes a member, also the member's save file), the
// ItemRecord, the ItemSpellRecord, the enemy-kind record, the AttackShape,
// the class table, and the stages that recompute a CombatRecord from them.
#ifndef GAME_BASE_PARTY_RECORDS_H
#define GAME_BASE_PARTY_RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include "base/combat_record.h"
#include "base/object_record.h"

// 640 bytes, ten in every member block.  The item scripts' bytes follow the
// named fields inside the record.
struct ItemRecord {
    uint8_t present;             // +0x00 0 = empty
    uint8_t unused01[15];
    uint16_t count;              // +0x10 uses left, or the stack size (at most 99)
    uint16_t itemFlags;          // +0x12 ITEM_ bits below
    uint32_t effectiveMask;      // +0x14 weapons: resistance bits the blow is not weakened against
    int8_t elementBonus[8];      // +0x18 added to the element values
    int16_t modifiers[16];       // +0x20 added to CombatRecord +0x20..+0x3F while equipped
    uint8_t unused40[64];
    uint16_t useScript;          // +0x80 offset of the use script
    uint16_t triggerScript;      // +0x82 offset of the trigger script
    uint16_t triggerEvent;       // +0x84 trigger event code
    int16_t identity;            // +0x86 ITEM_CURRENCY marks the exchange currency
    int16_t price;               // +0x88
    int16_t mpRegenerationBonus; // +0x8A added to CombatRecord +0x56 while equipped
    uint8_t scriptBytes[ITEM_PALETTE - 0x8C];
    uint16_t palette[16];        // +0x140 the icon's colours
    uint8_t icon[ITEM_RECORD_SIZE - ITEM_ICON];  // +0x160 24 x 24 four-bit pixels
};

enum : uint16_t {
    ITEM_STACKABLE = 0x3000,
    ITEM_UNREGISTERED = 0x4000,
    ITEM_IDENTIFIED = 0x8000,
};
enum { ITEM_CURRENCY = 12027 };

// 8192 bytes at MainMem + 0xF0000 + member x 0x2000; the card layer owns the
// save header, the save name at 0x1FD0 and the checksum at 0x1FFC.  Bytes
// named "unused" belong to the card layer, the screens or the item scripts
// and survive a recomputation untouched.
enum { EQUIPMENT_SLOTS = 5, EQUIPMENT_EMPTY = 255 };

struct PartyMemberBlock {
    uint8_t saveHeader[0x100];          // 0x000
    CombatRecord combat;                // 0x100 its name is the character's name
    uint8_t unused220[0x4C];
    uint32_t money;                     // 0x26C at most 99999
    uint8_t unused270[0x10];
    int16_t baseAttributes[8];          // 0x280 6 luck, 7 critical-hit chance (derived)
    int16_t baseDerived[8];             // 0x290
    int16_t growth[7];                  // 0x2A0 6 is the luck growth
    uint8_t unused2AE[2];
    uint8_t equipment[EQUIPMENT_SLOTS]; // 0x2B0 item index 0-9 or EQUIPMENT_EMPTY
    uint8_t spellSchool;                // 0x2B5
    uint8_t unused2B6[2];
    uint8_t follower;                   // 0x2B8 1 while no pad of its own controls the member
    uint8_t unused2B9[4];
    uint8_t displayByte;                // 0x2BD
    uint8_t unused2BE[0x22];
    uint8_t flags[MEMBER_FLAG_BYTES];   // 0x2E0
    ItemRecord items[MEMBER_ITEM_COUNT];// 0x300
    uint8_t unused1C00[0x3C4];
    uint16_t actionButtons;             // 0x1FC4 the buttons that started the action; the MP-regeneration hold
    uint8_t unused1FC6[0x3A];           // the card layer's save name at 0x1FD0 and checksum at 0x1FFC
};

// Equipment slots: 0 weapon, 1 and 2 protection, 3 and 4 element bonuses.
enum { EQUIP_WEAPON = 0, EQUIP_FIRST_ELEMENTS = 3 };

inline PartyMemberBlock *MemberBlockRecord(int member) { return (PartyMemberBlock *)MemberBlock(member); }

// 48 bytes: a row entry of the item and spell table of the state data.
struct ItemSpellRecord {
    char name[16];               // +0x00
    uint8_t poolType;            // +0x10 pool-1 type spawned on use
    uint8_t spawnParam1;         // +0x11
    uint8_t spawnParam2;         // +0x12
    uint8_t unused13[3];
    uint8_t elementCode[2];      // +0x16 0 none, 2-9 element value 0-7
    uint16_t power[2];           // +0x18
    uint8_t unused1C;
    uint8_t learningThreshold;   // +0x1D 0 = not learnt at level-up
    uint8_t magicDivisor;        // +0x1E at least 1
    uint8_t unused1F[17];
};

// 96 bytes in the loaded map: an enemy's 8-byte map entry names it by its
// byte 4 (byte 2 is the enemy's display byte).
struct EnemyKindRecord {
    char name[16];               // +0x00
    uint16_t level;              // +0x10
    uint16_t kindValue;          // +0x12
    int16_t hp;                  // +0x14
    int16_t mp;                  // +0x16
    int16_t luck;                // +0x18
    int16_t critical;            // +0x1A
    int16_t body[4];             // +0x1C footprint width, height, footprint depth, fourth value
    uint32_t resistance;         // +0x24
    uint8_t elementBytes[8];     // +0x28
    int16_t derived[8];          // +0x30
    int16_t points[4][4];        // +0x40 the collision's (GetEnemyKindPoint)
};

enum { ENEMY_ENTRY_SIZE = 8, ENEMY_ENTRY_DISPLAY = 2, ENEMY_ENTRY_KIND = 4 };

// 12 bytes: the area a blow covers, in front of the attacker.
struct AttackShape {
    int16_t angle;       // added to the attacker's heading
    int16_t nearDistance;
    int16_t halfWidth;   // of the near edge
    int16_t reach;       // vertical
    int16_t splay;       // angle of the two side edges
    int16_t sideLength;
};

// Footprint width, body height, footprint depth and a fourth value (0),
// one row a class (class byte AND 7).
enum { CLASS_COUNT = 8 };
extern const int16_t ClassTable[CLASS_COUNT][4];

// Percent added to the derived values by the number of members taking part
// in field play (index 0-4).
extern const int16_t PartySizeBonus[5];
// Members taking part in field play, kept by the party status pass.
extern int32_t PartyTakingPart;
// Members down, dead and gone this frame (the party status pass).
extern int32_t PartyDown, PartyDead, PartyGone;
// The member the player controls when a speaker names none.
extern int32_t ControlledMember;

// --- Locating records ---------------------------------------------------------------
// Party objects (OBJ_PARTY) the record in their block, others the enemy
// record of their slot.
CombatRecord *GetCombatRecord(const ObjectRecord *object);
// The enemy record of the object's slot, the loaded map's enemy entry at its
// kind byte and the enemy-kind record that entry names.
void GetActorRecords(const ObjectRecord *enemy, CombatRecord **combat, uint8_t **entry, EnemyKindRecord **kind);
// The kind record of an enemy object in the loaded map.
EnemyKindRecord *EnemyKindOf(const ObjectRecord *enemy);
int16_t GetActorHeight(const ObjectRecord *object);
const int16_t *GetActorBody(const ObjectRecord *object);

// --- Building and recomputing --------------------------------------------------------
void InitEnemyCombatRecord(CombatRecord *record, const uint8_t *entry, const EnemyKindRecord *kind);
// Unless keep is non-zero, the five stages below in order; always stores
// kind at +0x103.  Returns the member's record.
CombatRecord *RecomputeMemberRecord(const ObjectRecord *member, uint8_t kind, int keep);
// The enemy's values reset from its kind, then the penalty and status stages.
CombatRecord *RefreshEnemyRecord(const ObjectRecord *enemy, uint8_t kind);

void CopyMemberBaseStats(PartyMemberBlock *block);
void ApplyStatPenalty(CombatRecord *record);
void DeriveMemberStats(PartyMemberBlock *block);
void ApplyEquipmentBonuses(PartyMemberBlock *block);
void ApplyStatusModifiers(CombatRecord *record);

static_assert(sizeof(ItemRecord) == ITEM_RECORD_SIZE, "ItemRecord");
static_assert(offsetof(ItemRecord, count) == 0x10 && offsetof(ItemRecord, itemFlags) == 0x12 &&
                  offsetof(ItemRecord, effectiveMask) == 0x14 && offsetof(ItemRecord, elementBonus) == 0x18 &&
                  offsetof(ItemRecord, modifiers) == 0x20,
              "ItemRecord values");
static_assert(offsetof(ItemRecord, useScript) == 128 && offsetof(ItemRecord, triggerScript) == 130 &&
                  offsetof(ItemRecord, triggerEvent) == 132 && offsetof(ItemRecord, identity) == 134 &&
                  offsetof(ItemRecord, price) == 136 && offsetof(ItemRecord, mpRegenerationBonus) == 138 &&
                  offsetof(ItemRecord, palette) == ITEM_PALETTE && offsetof(ItemRecord, icon) == ITEM_ICON,
              "ItemRecord scripts");
static_assert(sizeof(PartyMemberBlock) == MEMBER_BLOCK_SIZE, "PartyMemberBlock");
static_assert(offsetof(PartyMemberBlock, combat) == MEMBER_COMBAT && offsetof(PartyMemberBlock, money) == 0x26C &&
                  offsetof(PartyMemberBlock, baseAttributes) == 0x280 &&
                  offsetof(PartyMemberBlock, baseDerived) == 0x290 && offsetof(PartyMemberBlock, growth) == 0x2A0,
              "PartyMemberBlock values");
static_assert(offsetof(PartyMemberBlock, equipment) == 0x2B0 && offsetof(PartyMemberBlock, spellSchool) == 0x2B5 &&
                  offsetof(PartyMemberBlock, follower) == 0x2B8 && offsetof(PartyMemberBlock, displayByte) == 0x2BD &&
                  offsetof(PartyMemberBlock, flags) == MEMBER_FLAGS && offsetof(PartyMemberBlock, items) == MEMBER_ITEMS &&
                  offsetof(PartyMemberBlock, actionButtons) == 0x1FC4,
              "PartyMemberBlock equipment");
static_assert(sizeof(ItemSpellRecord) == 48 && offsetof(ItemSpellRecord, poolType) == 0x10 &&
                  offsetof(ItemSpellRecord, spawnParam2) == 0x12 && offsetof(ItemSpellRecord, elementCode) == 0x16 &&
                  offsetof(ItemSpellRecord, power) == 0x18 && offsetof(ItemSpellRecord, learningThreshold) == 0x1D &&
                  offsetof(ItemSpellRecord, magicDivisor) == 0x1E,
              "ItemSpellRecord");
static_assert(sizeof(EnemyKindRecord) == 96 && offsetof(EnemyKindRecord, level) == 0x10 &&
                  offsetof(EnemyKindRecord, kindValue) == 0x12 && offsetof(EnemyKindRecord, hp) == 0x14 &&
                  offsetof(EnemyKindRecord, mp) == 0x16 && offsetof(EnemyKindRecord, luck) == 0x18 &&
                  offsetof(EnemyKindRecord, critical) == 0x1A && offsetof(EnemyKindRecord, body) == 0x1C &&
                  offsetof(EnemyKindRecord, resistance) == 0x24 && offsetof(EnemyKindRecord, elementBytes) == 0x28 &&
                  offsetof(EnemyKindRecord, derived) == 0x30 && offsetof(EnemyKindRecord, points) == 0x40,
              "EnemyKindRecord");
static_assert(sizeof(AttackShape) == 12 && offsetof(AttackShape, reach) == 6 && offsetof(AttackShape, sideLength) == 10,
              "AttackShape");

#endif
