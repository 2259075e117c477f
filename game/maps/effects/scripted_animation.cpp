// Scripted animations: the event scripts put a command into an enemy
// record that carries flag 0x8 (state: low byte the command, high byte a
// script for its end; busy: 0 loops, else once; work20: the start delay),
// and a controller steps each such enemy's animation by that command, one
// step per spawn.  The latch and the play primitives serve every
// controller; the end scripts run for the record the caller names.
//
// Fields of the enemy: work92 bits 0-29 the current command, bit 30 its
// script and mode taken, bit 31 a cycle completed; work68 the end script;
// work72 the phase (0 start, 1 playing, 2 finished, 10 and above a delay);
// work76 the mode; gravity the hold of a range.
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "party/party_update.h"

namespace {

enum : uint32_t { COMMAND_BITS = 0x3FFFFFFF, TAKEN = 0x40000000, CYCLED = 0x80000000u };
enum { START, PLAYING, FINISHED, DELAYS = 10 };

uint32_t &Word(ObjectRecord *e) { return *(uint32_t *)&e->work92; }

// The phase step each primitive starts with; true when the phase is 0.
bool PhaseStep(ObjectRecord *e)
{
    if (e->work72 >= DELAYS) {
        e->work72--;
        if (e->work72 <= 9) e->work72 = START;
    }
    return e->work72 == START;
}

// A cycle completed: bit 31, and the end script once.  True when it ran.
bool Completed(ObjectRecord *e, ObjectRecord *scriptObject)
{
    Word(e) |= CYCLED;
    if (e->work68 == 0) return false;
    RunMapScript(scriptObject, e->work68);
    e->work68 = 0;
    return true;
}

int32_t PlayForward(ObjectRecord *e, ObjectRecord *scriptObject, int animation, bool shortEnd)
{
    if (PhaseStep(e)) {
        e->work72 = PLAYING;
        e->animation = (int16_t)animation;
        e->frame = -1;
    }
    if (e->work72 != PLAYING) return 0;
    int32_t last = MotionFrameCount(e) - 1;
    e->frame++;
    if (e->frame < (shortEnd ? 1 : last)) return 0;
    if (e->work76 == 0) {
        e->frame = 0;
        return Completed(e, scriptObject);
    }
    e->frame = (int16_t)last;
    if (Completed(e, scriptObject)) return 1;
    e->work72 = FINISHED;
    return 0;
}

}  // namespace

void LatchEnemyScriptCommand(ObjectRecord *e)
{
    uint32_t command = (uint16_t)e->state & 0xFF;
    if (command != (Word(e) & COMMAND_BITS) && (Word(e) & CYCLED)) {
        Word(e) = command;
        e->work72 = e->work20;
    }
    if (!(Word(e) & TAKEN)) {
        e->work68 = e->state >> 8;
        e->work76 = e->busy;
        Word(e) |= TAKEN;
    }
    Word(e) &= ~CYCLED;
}

int32_t PlayScriptedAnimation(ObjectRecord *e, ObjectRecord *scriptObject, int animation)
{
    return PlayForward(e, scriptObject, animation, false);
}

int32_t PlayScriptedAnimationShort(ObjectRecord *e, ObjectRecord *scriptObject, int animation)
{
    return PlayForward(e, scriptObject, animation, true);
}

int32_t PlayScriptedAnimationBackward(ObjectRecord *e, ObjectRecord *scriptObject, int animation)
{
    if (PhaseStep(e)) {
        e->animation = (int16_t)animation;
        e->frame = (int16_t)MotionFrameCount(e);
        e->work72 = PLAYING;
    }
    if (e->work72 != PLAYING) return 0;
    if (--e->frame > 0) return 0;
    e->frame = (int16_t)(e->work76 == 0 ? MotionFrameCount(e) - 1 : 0);
    return Completed(e, scriptObject);
}

int32_t PlayScriptedAnimationRange(ObjectRecord *e, ObjectRecord *scriptObject, int first, int last, int hold)
{
    if (PhaseStep(e)) {
        e->work72 = PLAYING;
        e->animation = (int16_t)first;
        e->frame = -1;
        e->gravity = 0;
    }
    if (e->work72 != PLAYING) return 0;
    int32_t lastFrame = MotionFrameCount(e) - 1;
    if (e->gravity != 0) {
        e->gravity--;
        e->frame = (int16_t)lastFrame;
        if (e->gravity != 0) return 0;
        e->frame = 0;
        if (++e->animation <= last) return 0;
        e->animation = (int16_t)(e->work76 == 1 ? last : first);
        return Completed(e, scriptObject);
    }
    if (++e->frame >= lastFrame) {
        e->gravity = (int16_t)hold;
        e->frame = (int16_t)lastFrame;
    }
    return 0;
}

// Up to frame 10, a hold of 10 calls, back down to frame 0 (where it stays,
// finished, until a new command is taken).
int32_t PlayScriptedAnimationForthAndBack(ObjectRecord *e, ObjectRecord *scriptObject, int animation)
{
    enum { FORTH = 1, HOLD, BACK, TURN_FRAME = 9, HOLD_CALLS = 10 };
    if (PhaseStep(e)) {
        e->work72 = FORTH;
        e->frame = -1;
        e->animation = (int16_t)animation;
    }
    if (e->work72 == FORTH) {
        if (++e->frame > TURN_FRAME) {
            e->gravity = HOLD_CALLS;
            e->work72 = HOLD;
        }
    } else if (e->work72 == HOLD) {
        if (--e->gravity < 0) e->work72 = BACK;
    } else if (e->work72 == BACK) {
        if (--e->frame <= 0) {
            e->frame = 0;
            return Completed(e, scriptObject);
        }
    }
    return 0;
}

// Map set 17's puppets: each enemy of kind 2 held from its own routine
// plays command 1 (animation 0) or 2 (animation 3 forth and back), end
// scripts for its link; one step per spawn.
void PuppetDriver(ObjectRecord *r)
{
    enum { PUPPET_KIND = 2 };
    for (ObjectRecord &e : EnemyRecords) {
        if (!(e.flags & OBJ_ACTIVE) || !(e.flags & OBJ_SKIP) || (e.kind & 0xFF) != PUPPET_KIND) continue;
        LatchEnemyScriptCommand(&e);
        uint32_t command = Word(&e) & COMMAND_BITS;
        if (command == 1) PlayScriptedAnimation(&e, e.link, 0);
        else if (command == 2) PlayScriptedAnimationForthAndBack(&e, e.link, 3);
    }
    EndEffect(r);
}

// --- The controllers of map set 0 --------------------------------------------------------------

namespace {

enum Primitive : uint8_t { NONE, PLAY, SHORT, RANGE, BACK };
enum Extra : uint8_t { PLAIN, TURN_LEFT, TURN_RIGHT, CUE };
struct Command {
    Primitive primitive;
    uint8_t animation, last;
    int8_t hold;   // -1: r(10) drawn on every call
    Extra extra;
};
enum { COMMANDS = 7, DRAWN = -1, TURN = 34, CUE_SLOT = 16, CUE_ANIMATION = 2, CUE_FRAME = 18 };
typedef Command CommandTable[COMMANDS];

#define P(a) {PLAY, a, 0, 0, PLAIN}
#define S(a) {SHORT, a, 0, 0, PLAIN}
#define B(a) {BACK, a, 0, 0, PLAIN}
#define R(f, l, h) {RANGE, f, l, h, PLAIN}
const CommandTable TableA = {P(2), S(0), P(3)};
const CommandTable TableB = {P(1), R(2, 3, DRAWN), B(1), P(2), P(3)};
const CommandTable TableC = {P(2), R(3, 5, DRAWN), P(3), P(4), P(5)};
const CommandTable TableD = {{PLAY, 1, 0, 0, TURN_LEFT}, R(2, 4, DRAWN), {BACK, 1, 0, 0, TURN_RIGHT}, P(2), P(3),
                             P(4)};
const CommandTable TableE = {P(1), R(2, 4, DRAWN), B(1), P(2), P(3), P(4)};
const CommandTable TableF = {P(1), R(1, 2, DRAWN), B(2), P(1), P(2)};
const CommandTable TableG = {P(4), R(2, 3, DRAWN), B(4), P(0), P(5)};
const CommandTable TableH = {P(1), R(3, 4, DRAWN), B(1), P(3), P(4), P(2)};
const CommandTable TableI = {{PLAY, 2, 0, 0, CUE}, P(0), P(1)};
const CommandTable TableJ = {P(1), P(2), B(1)};
const CommandTable TableK = {P(0)};
const CommandTable TableL = {P(0), P(1), P(2), P(3), B(3), P(4), B(1)};
const CommandTable TableM = {P(1), P(2), P(3), B(1)};
const CommandTable TableN = {P(1), P(0), R(2, 3, 1), B(2)};
#undef P
#undef S
#undef B
#undef R

// Each controller's tables by enemy kind (null: not its kind).
enum { KINDS = 8 };
const CommandTable *const Controllers[6][KINDS] = {
    {&TableA, &TableB, &TableC},
    {nullptr, nullptr, nullptr, &TableD, &TableE, &TableF, &TableG, &TableH},
    {&TableD, &TableI, &TableE, &TableJ, &TableK},
    {&TableL},
    {&TableM, &TableN},
    {&TableD, &TableI, &TableE, &TableJ, &TableK, &TableL},
};

void RunCommand(ObjectRecord *e, const CommandTable &table)
{
    LatchEnemyScriptCommand(e);
    uint32_t n = Word(e) & COMMAND_BITS;
    if (n < 1 || n > COMMANDS) return;
    const Command &c = table[n - 1];
    ObjectRecord *scripts = e->parent;
    switch (c.primitive) {
    case PLAY: PlayScriptedAnimation(e, scripts, c.animation); break;
    case SHORT: PlayScriptedAnimationShort(e, scripts, c.animation); break;
    case BACK: PlayScriptedAnimationBackward(e, scripts, c.animation); break;
    case RANGE: {
        int hold = c.hold == DRAWN ? GameRandom() % 10 : c.hold;
        PlayScriptedAnimationRange(e, scripts, c.animation, c.last, hold);
        break;
    }
    case NONE: return;
    }
    bool playing = e->work72 == PLAYING && !(Word(e) & CYCLED);
    if (c.extra == TURN_LEFT && playing) e->rotY = (int16_t)(e->rotY - TURN);
    if (c.extra == TURN_RIGHT && playing) e->rotY = (int16_t)(e->rotY + TURN);
    if (c.extra == CUE && e->animation == CUE_ANIMATION && e->frame == CUE_FRAME) {
        PlayMapSlotNearListener(e, CUE_SLOT, 1024, 4096);
    }
}

}  // namespace

void EnemyAnimationController(ObjectRecord *r)
{
    int controller = r->type - 224;
    if (controller >= 0 && controller < 6) {
        for (ObjectRecord &e : EnemyRecords) {
            uint32_t kind = e.kind & 0xFF;
            if (!(e.flags & OBJ_ACTIVE) || !(e.flags & OBJ_SKIP) || kind >= KINDS) continue;
            if (const CommandTable *table = Controllers[controller][kind]) RunCommand(&e, *table);
        }
    }
    EndEffect(r);
}
