// The defeat frame every defeat sequence runs: the CD fade and freeze
// release, the boss search and take-over, the set-up, the routine's own
// step, the end with its steps, the counter.  A routine is a row of data
// and its step; the defeat routines of later map sets are written on it.
#ifndef GAME_MAPS_EFFECTS_DEFEAT_FRAME_H
#define GAME_MAPS_EFFECTS_DEFEAT_FRAME_H

#include <stdint.h>
#include "base/object_record.h"

struct DefeatCtx {
    ObjectRecord *r, *boss;
    bool found;   // else the boss is a blank scratch record
    bool setUp;   // the first call
};

// The CD fade and the freeze release: both; the release alone; the fade
// only while TempBlock byte 1 is 0; both only while FlagBlock byte 2 is 0.
enum DefeatFade : uint8_t { FADE_AND_RELEASE, RELEASE_ONLY, FADE_WHILE_COUNTS_CLEAR, BOTH_WHILE_FLAG_CLEAR };
// The party record the end's script runs for.
enum DefeatMember : uint8_t { NO_MEMBER, CUTSCENE_MEMBER, CONTACT_MEMBER, CONTROLLED_MEMBER };
// The counter (work22) goes up after the end test, before it, or in the
// routine's step (the frame leaves it alone).
enum DefeatCount : uint8_t { COUNT_AFTER_END, COUNT_BEFORE_END, COUNTS_ITSELF };
enum { BY_PARENT = -1, NO_SCRIPT_RUN = -1, OWN_END = -1 };
enum : uint32_t { BOSS_DONE = 0x2004000 };

struct DefeatKind {
    uint8_t mapSet;
    int8_t bossKind;        // BY_PARENT: the object's parent
    int16_t animation;
    uint32_t bossFlags;     // set on every boss found
    bool standsOnBoss, clearsColourBit0, savesAmbient, writesMember, resetsFrame;
    DefeatFade fade;
    DefeatCount count;
    int16_t endCount;       // OWN_END: the step decides
    // The end: EndCameraScript, then the script for the member, then
    // UnfreezeAllObjects.
    bool endCamera;
    int8_t script;
    DefeatMember member;
    bool unfreezeAll;
    // The routine's own step; true when it ends the sequence now.
    bool (*step)(DefeatCtx &);
    // Later rows: the boss keeps its colour code (bit 1 not set); the
    // boss's animation is the object's gravity word; the end's script runs
    // only when this answers true (null: always).
    bool keepsColourCode = false;
    bool animationFromGravity = false;
    bool (*scriptWhen)() = nullptr;
};

void DefeatFrame(ObjectRecord *record, const DefeatKind &kind);
// The boss's frame up by one, held on the defeat animation's last (not on
// the scratch record); whether it stands on that last frame.
void AdvanceAndHold(DefeatCtx &d);
bool HeldOnLast(const DefeatCtx &d);
// AmbientTargetColour = the colour saved at set-up, mode 2.
void RestoreAmbient(ObjectRecord *record);

#endif
