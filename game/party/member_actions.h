// What a party member does on the ground besides walking: the class's
// special action (guard, dash, throw, spell casting with its button
// sequences) and the class action routines, and the way the ground moves a
// member: the floor's push, the rogue's back flip off a wall, and riding a
// moving map object.
#ifndef GAME_PARTY_MEMBER_ACTIONS_H
#define GAME_PARTY_MEMBER_ACTIONS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "party/member_block.h"

// --- Ground actions -----------------------------------------------------------------------
// Bytes of the pad event record's last four (cleared by ResetPads).
enum {
    PAD_SPECIAL_WINDOW = 0,   // the special button sets it to 4; counts down a frame at a time
    PAD_LAST_WORD = 2,        // u16, cleared when spell input starts
    SPECIAL_WINDOW_FRAMES = 4,
};
// Member block bytes of the actions (BLOCK_CURRENT_SPELL: member_block.h).
enum {
    BLOCK_SPECIAL_BUTTONS = 0x1FC4,// u16: the special button; held, it also stops MP regeneration
    BLOCK_SPELL_COST = 0x1FC6,     // u16: MP the pending spell costs
    BLOCK_PENDING_SPELL = 0x1FC8,  // s16: the spell cast when the casting animation ends, -1 none
    BLOCK_SPELL_ROWS = 0x160,      // 8 bytes a school: known-spell bits, or the hunter's counts
};
// Animations of the actions.
enum { ACTION_ANIMATION = 5, CAST_ANIMATION = 6 };
// Button bit 0 opens spell input; the four face buttons give its codes.
enum : uint16_t { SPELL_INPUT_BUTTON = 0x0001, FACE_BUTTONS = 0xF000 };
enum { SPELL_INPUT_LENGTH = 16, SPELL_RECORD_SIZE = 48 };
// Spell record bytes: cast time (byte 19), MP cost (16-bit word 10), the
// input sequence's length (byte 31) and codes (from byte 32).
enum { SPELL_CAST_TIME = 19, SPELL_COST = 20, SPELL_SEQUENCE_LENGTH = 31, SPELL_SEQUENCE = 32 };
// Entries a school's row holds, schools 0-7.
extern const uint8_t SchoolSpellCounts[8];

// Row (school or item class) of the state data's item and spell table, or
// null when the loaded state has no such row (ItemSpellRecordAt).
uint8_t *SpellTableRow(int row);
// The class's special action of one frame; motion is the member's motion
// record (its frame count holds the last frame), or null.
void RunGroundAction(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block,
                     PadEventRecord *pad, const uint8_t *motion);
// The entry of the member's school whose input sequence is the control
// record's spell input, or -1.
int32_t MatchSpellInput(const MemberControlRecord *control, const PartyMemberBlock *block);
// True when entry is a known spell of the member's school.
bool KnowsSpell(const PartyMemberBlock *block, int32_t entry);

// Class action routines, by class (low three bits of the class byte).
void ClassAction0(ObjectRecord *member);
void ClassAction4(ObjectRecord *member);
void ClassAction6(ObjectRecord *member);
void ClassAction7(ObjectRecord *member);
extern const ObjectRoutine ClassActions[8];

// --- How the ground moves a member ------------------------------------------------------------
// The floor's push from its face's material word: the low byte the x push,
// the high byte the z push, signed whole units a frame.  Into work words 68
// and 76; none in the air or on a map object.
void SetFloorPush(ObjectRecord *member);
// A class-2 member rising in a jump that runs into a wall flips back off
// it: vertical speed 0xE000, and until it lands its speed word is the
// frame's speed reversed and halved.  Answers true when it flipped.
bool StartBackFlip(ObjectRecord *member, int32_t index);
// The speed word of a member in its back flip (the movement handler's
// speed otherwise); the flip ends when the member lands.
int32_t BackFlipSpeed(const ObjectRecord *member, int32_t index);
enum : int32_t { BACK_FLIP_RISE = 0xE000 };

// What each member stood on at the end of its last move: the map object,
// where it stood and its heading then.
struct Ride {
    ObjectRecord *object;
    int32_t x, y, z;
    int16_t heading;
};
extern Ride MemberRides[PARTY_CAPACITY];
// Before a member moves: when the object it stood on has moved or turned
// since, the member goes with it (turned about the object's centre).
void CarryOnMapObject(ObjectRecord *member, int32_t index);
// After the map-object contacts: remembers what the member stands on now.
void NoteRide(const ObjectRecord *member, int32_t index);

#endif
