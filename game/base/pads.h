// Pads as the game core sees them: the raw and normalised pad buffers that
// the pad layer fills, the nine pad event records it derives from them, and
// the member control records that tie a party member to a pad.
#ifndef GAME_BASE_PADS_H
#define GAME_BASE_PADS_H

#include <stddef.h>
#include <stdint.h>

// One pad as the console reports it.
struct PadRecord {
    uint8_t status;     // 0x00 present, 0xFF absent
    uint8_t type;       // 0x41 digital pad
    uint16_t buttons;   // active low
    uint8_t extra[4];   // analog types only
};

// One controller port: a four-pad adapter (type 0x80) or a single pad.
struct PadPort {
    uint16_t presence;  // 4 bits a pad: present this frame and the three before
    uint8_t status;     // 0 = data valid
    uint8_t type;       // PAD_PORT_ADAPTER or 0x41
    PadRecord pads[4];
};

struct PadBuffer {
    PadPort ports[2];
};

enum : uint8_t {
    PAD_PORT_ADAPTER = 0x80,  // port type of a four-pad adapter
    PAD_TYPE_DIGITAL = 0x41,
};

// One per pad: records 0-3 port 0 pads 0-3, 4-7 port 1 pads 0-3; record 8
// is never connected and stands for "no pad".
struct PadEventRecord {
    uint16_t held;        // +0  active high
    uint16_t pressed;     // +2  this frame
    uint16_t released;    // +4  this frame
    uint16_t repeat;      // +6  direction bits firing this frame
    uint16_t previous;    // +8  held last frame
    uint8_t repeatCounter;  // +10
    uint8_t flags;        // +11 PAD_ bits below
    uint8_t scratch[4];   // +12 cleared by every ResetPads
};

enum : uint8_t {
    PAD_PRESENT = 0x80,
    PAD_DIRECTION_CHANGED = 0x02,
    PAD_ASSIGNED = 0x01,
};

enum {
    PAD_EVENT_RECORDS = 9,
    PAD_NONE = 8,         // the pad number of a member without a pad
};

// One per party slot.
struct MemberControlRecord {
    int16_t cameraPriority;   // +0
    uint8_t carry;            // +2  lifts and ferries clear it while they carry the party
    uint8_t partyUpdate3[5];  // +3  the party update's
    uint8_t padNumber;        // +8  pad event record; PAD_NONE when none
    uint8_t memberNumber;     // +9  place in the pad map
    uint8_t partyUpdate10;    // +10
    uint8_t spellLength;      // +11 spell input codes so far
    uint8_t spellCodes[16];   // +12
    uint8_t partyUpdate28[48];// +28 the party update's
};

static_assert(sizeof(PadRecord) == 8 && sizeof(PadPort) == 36 && sizeof(PadBuffer) == 72, "PadBuffer");
static_assert(offsetof(PadPort, status) == 2 && offsetof(PadPort, type) == 3 && offsetof(PadPort, pads) == 4,
              "PadPort");
static_assert(sizeof(PadEventRecord) == 16, "PadEventRecord");
static_assert(offsetof(PadEventRecord, pressed) == 2 && offsetof(PadEventRecord, released) == 4 &&
                  offsetof(PadEventRecord, repeat) == 6 && offsetof(PadEventRecord, previous) == 8 &&
                  offsetof(PadEventRecord, repeatCounter) == 10 && offsetof(PadEventRecord, flags) == 11 &&
                  offsetof(PadEventRecord, scratch) == 12,
              "PadEventRecord");
static_assert(sizeof(MemberControlRecord) == 76, "MemberControlRecord");
static_assert(offsetof(MemberControlRecord, carry) == 2 && offsetof(MemberControlRecord, padNumber) == 8 &&
                  offsetof(MemberControlRecord, memberNumber) == 9 && offsetof(MemberControlRecord, spellLength) == 11 &&
                  offsetof(MemberControlRecord, spellCodes) == 12,
              "MemberControlRecord");

extern PadBuffer RawPadBuffer;        // as the pad layer built it
extern PadBuffer NormalPadBuffer;     // both ports normalised
extern PadEventRecord PadEvents[PAD_EVENT_RECORDS];
extern MemberControlRecord MemberControls[4];

// Member place to pad record, by which ports report a four-pad adapter:
// neither, port 0, port 1, both.
extern const uint8_t PadMaps[4][4];

// Once per frame after the pads are read: gives each member without a pad
// the pad its place in the pad map names, and takes the pad from a member
// that left the party.
void AssignPadsToMembers();

// The pad event record of the controlled member.
PadEventRecord *LeadingPad();

// The pad that steers a party member: the controlled member's when the
// member is out of the party's control, else its own; null for a record
// that is no party member.  What a member shakes things off with.
struct ObjectRecord;
const PadEventRecord *StrugglePad(const ObjectRecord *member);

#endif
