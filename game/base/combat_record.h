// The CombatRecord (one per party member inside its PartyMemberBlock, one
// per enemy slot) and the offsets of the PartyMemberBlock that the core
// reads.  Both live in emulated console memory or are saved to the memory
// card, so their byte layout is fixed.
#ifndef GAME_BASE_COMBAT_RECORD_H
#define GAME_BASE_COMBAT_RECORD_H

#include <stddef.h>
#include <stdint.h>
#include "base/memory_map.h"

struct CombatRecord {
    char name[16];               // +0x00
    uint16_t kindValue;          // +0x10 copied from the enemy-kind record
    uint16_t equipMask;          // +0x12
    uint32_t resistance;         // +0x14 resistance mask; bit 31 on an enemy: scaled by party size
    uint8_t elementBytes[8];     // +0x18
    int16_t attributes[8];       // +0x20 current attributes; +0x2C luck, +0x2E critical-hit chance
    int16_t derived[8];          // +0x30 attack, defence, effect power and resistance, physical then magic
    uint32_t status;             // +0x40 status bits; STATUS_DEAD
    uint16_t level;              // +0x44
    uint16_t experienceLevel;    // +0x46 party: the level the next level's experience counts from
    int16_t maxHp;               // +0x48
    int16_t maxMp;               // +0x4A
    int16_t hp;                  // +0x4C
    int16_t mp;                  // +0x4E
    uint8_t classByte;           // +0x50 party: low three bits the class
    uint8_t specialty;           // +0x51
    uint8_t unused52;            // +0x52
    uint8_t look;                // +0x53
    int16_t spellBonus;          // +0x54
    int16_t mpRegeneration;      // +0x56
    union {                      // +0x58
        struct {
            uint32_t experience; // party: towards the next level
            uint32_t kills;      // party: enemies killed
        };
        int16_t body[4];         // enemies: footprint width, body height, footprint depth, fourth value
    };
    uint32_t spellMasks[8];      // +0x60 party: one 8-byte row per spell school
    uint16_t statusTimers[48];   // +0x80
    uint16_t timerBit0;          // +0xE0
    uint16_t timerBit1;          // +0xE2
    int16_t boost[4];            // +0xE4 timed boosts of element values 0, 2, 3, 1
    uint16_t weakening;          // +0xEC
    uint8_t unusedEE[10];        // +0xEE
    uint16_t boostTarget;        // +0xF8
    int16_t boostAmount;         // +0xFA
    int16_t hpPerTick;           // +0xFC
    int16_t mpPerTick;           // +0xFE
    int16_t lastAmount;          // +0x100
    uint8_t lastAmountKind;      // +0x102
    uint8_t statusKind;          // +0x103
    uint8_t unused104[2];        // +0x104
    uint8_t idleCountdown;       // +0x106
    uint8_t memberCountdown;     // +0x107
    int8_t modifierLevels[8];    // +0x108
    int16_t elements[8];         // +0x110
};

enum : uint32_t {
    STATUS_DEAD = 0x40000000u,
    RESIST_PARTY_SCALED = 0x80000000u,
};

enum {
    ENEMY_COMBAT_RECORDS = 33,   // one per enemy slot; record 32 is an effect caster's
};

// PartyMemberBlock n: 8192 bytes at MainMem + 0xF0000 + n x 0x2000.
enum {
    MEMBER_COMBAT = 0x100,       // the member's CombatRecord
    MEMBER_FLAGS = 0x2E0,        // 32-byte flag block
    MEMBER_FLAG_BYTES = 32,
    MEMBER_ITEMS = 0x300,        // ten ItemRecords
    MEMBER_ITEM_COUNT = 10,
    ITEM_RECORD_SIZE = 640,
    ITEM_PRESENT = 0,            // byte: 0 = empty record
    ITEM_DATA_SIZE = 320,        // what the map's item table keeps of a record
    ITEM_PALETTE = 320,          // 16 colours
    ITEM_ICON = 352,             // 24 x 24 four-bit pixels, 6 x 24 video-memory pixels
};

inline uint8_t *MemberBlock(int member) { return GameMemory(MEM_MEMBER_BLOCKS + member * MEMBER_BLOCK_SIZE); }
inline CombatRecord *MemberCombatRecord(int member) { return (CombatRecord *)(MemberBlock(member) + MEMBER_COMBAT); }

extern CombatRecord EnemyCombatRecords[ENEMY_COMBAT_RECORDS];

static_assert(sizeof(CombatRecord) == 288, "CombatRecord");
static_assert(offsetof(CombatRecord, kindValue) == 0x10 && offsetof(CombatRecord, equipMask) == 0x12 &&
                  offsetof(CombatRecord, resistance) == 0x14 && offsetof(CombatRecord, elementBytes) == 0x18 &&
                  offsetof(CombatRecord, attributes) == 0x20 && offsetof(CombatRecord, derived) == 0x30,
              "CombatRecord values");
static_assert(offsetof(CombatRecord, status) == 0x40 && offsetof(CombatRecord, level) == 0x44 &&
                  offsetof(CombatRecord, experienceLevel) == 0x46 && offsetof(CombatRecord, maxHp) == 0x48 &&
                  offsetof(CombatRecord, maxMp) == 0x4A && offsetof(CombatRecord, hp) == 0x4C &&
                  offsetof(CombatRecord, mp) == 0x4E,
              "CombatRecord status");
static_assert(offsetof(CombatRecord, classByte) == 0x50 && offsetof(CombatRecord, specialty) == 0x51 &&
                  offsetof(CombatRecord, look) == 0x53 && offsetof(CombatRecord, spellBonus) == 0x54 &&
                  offsetof(CombatRecord, mpRegeneration) == 0x56 && offsetof(CombatRecord, experience) == 0x58 &&
                  offsetof(CombatRecord, kills) == 0x5C && offsetof(CombatRecord, body) == 0x58,
              "CombatRecord party");
static_assert(offsetof(CombatRecord, spellMasks) == 0x60 && offsetof(CombatRecord, statusTimers) == 0x80 &&
                  offsetof(CombatRecord, timerBit0) == 0xE0 && offsetof(CombatRecord, boost) == 0xE4 &&
                  offsetof(CombatRecord, weakening) == 0xEC && offsetof(CombatRecord, boostTarget) == 0xF8 &&
                  offsetof(CombatRecord, hpPerTick) == 0xFC && offsetof(CombatRecord, lastAmount) == 0x100 &&
                  offsetof(CombatRecord, statusKind) == 0x103 && offsetof(CombatRecord, idleCountdown) == 0x106 &&
                  offsetof(CombatRecord, modifierLevels) == 0x108 && offsetof(CombatRecord, elements) == 0x110,
              "CombatRecord timers");

#endif
