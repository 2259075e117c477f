// The spell record: the pool-1 record a healing, cure or status spell
// starts as (a copy of its caster, owner the caster, no target), run frame
// by frame from a row of its timeline: target choice and set-up in frame 0,
// following, sounds and spawns, and in its last frame the owner's hit
// wrapper and the end.
#ifndef GAME_OBJECTS_SPELL_RECORDS_H
#define GAME_OBJECTS_SPELL_RECORDS_H

#include <stdint.h>
#include "base/object_record.h"

// A non-positional sound in a frame of the timeline (volume 0: 4096).
struct SpellSound {
    int16_t frame;
    uint8_t sample;
    uint16_t pitch, volume;
};

enum : uint8_t {
    HOLD_SELF = 0x01,    // the held bit on the record at set-up
    HOLD_OWNER = 0x02,   // the held bit on the owner from set-up to the end
    HOLD_TARGET = 0x04,  // the held bit on the target from set-up to the end
};
enum : uint8_t {
    FOLLOW_NONE,
    FOLLOW_TARGET,        // the target's position, followUnits higher
    FOLLOW_TARGET_FLOOR,  // the target's x and z on its floor, followUnits higher
};
enum : int8_t {
    WRAP_NONE = -1,       // no wrapper in the last frame
    WRAP_REVIVE = -2,     // ReviveWrapper
};

// One spell's timeline: each spell's row fills in its own steps.
struct SpellRow {
    int16_t lastFrame;       // the frame it ends in (frames count from 0)
    int8_t targetMode;       // ChooseSpellTarget's mode
    int8_t wrapper;          // a SpellWrapper (spell_steps.h), WRAP_REVIVE or WRAP_NONE
    uint8_t holds;           // HOLD_ bits
    uint8_t follow;          // FOLLOW_ above
    int16_t followUnits;
    int8_t ambientMode;      // the request at set-up; -1 for none
    uint8_t ambient[3];      // its colour
    const SpellSound *sounds;  // ended by a frame of -1; may be null
    void (*setUp)(ObjectRecord *record);                      // set-up spawns; may be null
    void (*eachFrame)(ObjectRecord *record, int frame);       // spawns of every frame; may be null
    void (*atEnd)(ObjectRecord *record, int32_t wrapped);     // the wrapper's answer, where used; may be null
};

// The sounds of a list (ended by a frame of -1; may be null) that fall in
// the frame given.
void PlaySpellSounds(const SpellSound *sounds, int frame);

// One frame of a spell record: dead or hidden ends it (after this frame's
// steps); frame 0 chooses the target and sets up; the record follows its
// target, plays the row's sounds and spawns of the frame counter (+22),
// counts the frame, and in the last frame hands its entry and table to
// the owner, runs the wrapper on (owner, target) and ends.  Ended earlier
// (dead or hidden), it lets its owner and target go and asks for ambient
// mode 0 in that frame, without the wrapper.
void RunSpellRecord(ObjectRecord *record, const SpellRow &row);
// The slot routine of a row.
template <const SpellRow &ROW> void SpellRecordOf(ObjectRecord *record) { RunSpellRecord(record, ROW); }

#endif
