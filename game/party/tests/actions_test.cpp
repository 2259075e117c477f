// A party member's actions on the ground: spell input and casting, the
// guard, the dash, the throw and the class action routines, run frame by
// frame on scripted pad words over a spell table of the test's own; and how
// the ground moves a member: the floor's push, the back flip off a wall and
// riding a moving map object.
#include "collision_mesh.h"
#include "drawing_fixture.h"
#include "drawing/renderers.h"
#include "field/field.h"
#include "base/globals.h"
#include "party/item_scripts.h"
#include "party/member_actions.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/rotation.h"
#include "spawn_log.h"
#include "gtest/gtest.h"
#include "scripts/trigger_zones.h"
#include "base/pools.h"
#include "party/member_block.h"
#include <string.h>
#include <vector>

namespace {

// Runs one party member, slot 0, through its ground actions and movement and checks the object,
// its block and the log of spawns. The Actions fixture builds a spell table in its own memory,
// hangs it into BlockChain and puts the old entries back afterwards. Reset brings everything to a
// known start, and tests that loop over cases call it before each one. Frame runs the ground
// action alone, while GroundMotion adds a collision mesh and runs the status and member updates
// through Update.
constexpr int32_t Units(int v) { return v << 12; }
constexpr uint16_t SPECIAL = 0x0400;
constexpr int MOTION_FRAMES = 8;

// A state block whose item and spell table (slot 0x9C) has eight rows of
// 38 records, all inside the block.
struct SpellTable {
    DataBlock block = {};
    // Rows 0 to 7 hold addresses in 32 bits, so the table must lie where its address fits. The
    // ninth stays 0 and is what the unused block slots point at.
    uint32_t rows[9] = {};
    uint8_t records[8 * 38 * SPELL_RECORD_SIZE] = {};
    // Records lie row after row, 38 to a row: row 1, entry 2 is record 40.
    uint8_t *Record(int row, int entry) { return &records[(row * 38 + entry) * SPELL_RECORD_SIZE]; }
    // Entry of a row: its pool type, cast time, cost and input sequence.
    void Spell(int row, int entry, int poolType, int castTime, int cost, std::vector<uint8_t> sequence)
    {
        uint8_t *r = Record(row, entry);
        r[0x10] = (uint8_t)poolType;
        r[SPELL_CAST_TIME] = (uint8_t)castTime;
        *(uint16_t *)(r + SPELL_COST) = (uint16_t)cost;
        // The length is stored beside the codes, which lets a matcher tell {0x10, 0x20} from
        // {0x10, 0x20, 0x40}. An empty sequence writes length 0 and copies nothing.
        r[SPELL_SEQUENCE_LENGTH] = (uint8_t)sequence.size();
        memcpy(r + SPELL_SEQUENCE, sequence.data(), sequence.size());
    }
    void Install()
    {
        for (int i = 0; i < 8; i++) rows[i] = (uint32_t)(uintptr_t)Record(i, 0);
        // Fills the slots first and then overwrites the one for the spell table, so the order
        // matters. Offset 0x9C becomes index (0x9C - 0x10) / 4 = 35.
        for (uint32_t &slot : block.slots) slot = (uint32_t)(uintptr_t)&rows[8];
        block.slots[(0x9C - 0x10) / 4] = (uint32_t)(uintptr_t)rows;
        BlockChain[LEVEL_STATE] = (uint8_t *)&block;
        // The next chain entry is set to the first byte past this struct, so the block's range
        // covers the rows and records as well.
        BlockChain[LEVEL_STATE + 1] = (uint8_t *)(this + 1);
    }
};

class Actions : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        // Saved before Reset, whose Install call overwrites both entries.
        savedChain[0] = BlockChain[LEVEL_STATE];
        savedChain[1] = BlockChain[LEVEL_STATE + 1];
        // Virtual, and the fixture is fully built by now, so GroundMotion tests get their own
        // Reset here.
        Reset();
    }
    // Every case starts from here.
    virtual void Reset()
    {
        memset(PartyRecords, 0, sizeof PartyRecords);
        memset(MemberBlock(0), 0, MEMBER_BLOCK_SIZE);
        memset(&MemberControls[0], 0, sizeof MemberControls[0]);
        memset(&PadEvents[0], 0, sizeof PadEvents[0]);
        memset(MemberRides, 0, sizeof MemberRides);
        ClearSpawnLog();
        m = &PartyRecords[0];
        m->flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_ANIMATION_LOOPS;
        m->type = PARTY_OBJECT_TYPE;
        block = MemberBlockRecord(0);
        // An empty slot needs its own value because 0 is a real item: the guard test uses 0 as a
        // shield.
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        *(uint16_t *)((uint8_t *)block + BLOCK_SPECIAL_BUTTONS) = SPECIAL;
        *(int16_t *)((uint8_t *)block + BLOCK_PENDING_SPELL) = -1;
        block->combat.mp = block->combat.maxMp = 30;
        block->combat.hp = block->combat.maxHp = 100;  // alive: the status tick runs in the update
        // An area where guarding is allowed; the guard test sets 0 to get the town, where it is
        // not.
        LoadedArea = 2;
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = MOTION_FRAMES;
        // The row is the spell school. Entry 0's sequence is the beginning of entry 1's, and entry
        // 3 fills all 16 places of the input.
        table.Spell(1, 0, 40, 6, 10, {0x10, 0x20});
        table.Spell(1, 1, 41, 6, 10, {0x10, 0x20, 0x40});
        table.Spell(1, 2, 42, 6, 10, {0x10, 0x20});  // the same sequence: the first entry wins
        table.Spell(1, 3, 43, 6, 10, std::vector<uint8_t>(16, 0x80));
        // The entries for the throw and the class actions: no input sequence and no cost. Their
        // pool types 50, 55 and 56 are the spawns those tests look for.
        table.Spell(3, 2, 50, 0, 0, {});
        table.Spell(5, 0, 55, 0, 0, {});
        table.Spell(6, 0, 56, 0, 0, {});
        table.Install();
    }
    void TearDown() override
    {
        // The chain still points into the fixture's own table, which goes away with it, so the old
        // entries must be back before the base class tears down.
        BlockChain[LEVEL_STATE] = savedChain[0];
        BlockChain[LEVEL_STATE + 1] = savedChain[1];
        WithGameDrawing::TearDown();
    }
    // The low three bits of the class byte choose the routine in ClassActions, so 4 and 12 share
    // one. The school selects the table row.
    void Class(int classByte, int school)
    {
        block->combat.classByte = (uint8_t)classByte;
        block->spellSchool = (uint8_t)school;
    }
    // One bit per entry in the eight bytes of the current school, so Class has to be called first.
    // Entry 3 sets 0x08 in the school's first byte. The throw test uses the same bytes as counts
    // instead.
    void Know(int entry) { ((uint8_t *)block)[BLOCK_SPELL_ROWS + 8 * block->spellSchool + entry / 8] |= 1 << (entry % 8); }
    int16_t Pending() const { return *(const int16_t *)((const uint8_t *)block + BLOCK_PENDING_SPELL); }
    // One frame of the ground action with the pad's words.
    void Frame(uint16_t held, uint16_t pressed = 0)
    {
        // Both words are taken as given: a press does not imply a hold, so callers normally put
        // the button in both.
        PadEvents[0].held = held;
        PadEvents[0].pressed = pressed;
        // The animation is not played here, which is why the tests set OBJ_ANIMATION_DONE by hand
        // to move on.
        RunGroundAction(m, &MemberControls[0], block, &PadEvents[0], motion);
    }

    ObjectRecord *m = nullptr;
    PartyMemberBlock *block = nullptr;
    uint8_t motion[0x40];
    SpellTable table;
    uint8_t *savedChain[2] = {};
};

// --- Spell input -------------------------------------------------------------------------------

TEST_F(Actions, SpellInputMatchesTheFirstEntryOfTheSchoolWithTheSequence)
{
    Class(1, 1);
    // The whole sequence has to match: {0x10} begins entries 0 to 2 and still gives -1. Entries 0
    // and 2 have the same codes, and the answer is 0, the lower one.
    struct Case {
        std::vector<uint8_t> input;
        int school;
        int expected;
    } cases[] = {
        {{}, 1, -1},
        {{0x10, 0x20}, 1, 0},
        {{0x10, 0x20, 0x40}, 1, 1},
        {{0x20}, 1, -1},
        {{0x10}, 1, -1},
        {std::vector<uint8_t>(16, 0x80), 1, 3},
        {{0x10, 0x20}, 7, -1},   // a school without spells
        {{0x10, 0x20}, 9, -1},   // past the table
    };
    for (const Case &c : cases) {
        block->spellSchool = (uint8_t)c.school;
        MemberControls[0].spellLength = (uint8_t)c.input.size();
        memcpy(MemberControls[0].spellCodes, c.input.data(), c.input.size());
        EXPECT_EQ(MatchSpellInput(&MemberControls[0], block), c.expected) << c.input.size() << " codes, school " << c.school;
    }
    // The row is only as long as its school: an entry past school 3's one is never read.
    table.Spell(3, 1, 0, 0, 0, {0x10});
    block->spellSchool = 3;
    MemberControls[0].spellLength = 1;
    MemberControls[0].spellCodes[0] = 0x10;
    EXPECT_EQ(MatchSpellInput(&MemberControls[0], block), -1);
}

// Walks through one typed spell: bit 0 opens the input, presses made while it is held add codes,
// letting go looks up the spell, and the end of the animation casts it.
TEST_F(Actions, ASpellTypedInGoesOffAtTheEndOfTheCastingAnimation)
{
    Class(1, 1);
    Know(0);
    // Given a speed so that the 0 expected after the frame shows that it was stopped.
    m->work92 = Units(19);
    Frame(0x0001, 0x0001);
    EXPECT_EQ(m->flags & (OBJ_ANIMATION_LOOPS | OBJ_GUARD), OBJ_ANIMATION_LOOPS | OBJ_GUARD);
    EXPECT_EQ(m->animation, ACTION_ANIMATION);
    EXPECT_EQ(MemberControls[0].spellLength, 0);
    EXPECT_EQ(CountSpawns(2, 189), 1);
    EXPECT_EQ(m->work92, 0) << "no walking while casting";
    // The code is the high byte of the press word: 0x1000 gives 0x10 and 0x2000 gives 0x20, which
    // together make entry 0.
    Frame(0x1001, 0x1000);
    Frame(0x1001);           // held, not pressed again: nothing more
    Frame(0x2001, 0x2000);
    EXPECT_EQ(MemberControls[0].spellLength, 2);
    EXPECT_EQ(MemberControls[0].spellCodes[0], 0x10);
    EXPECT_EQ(MemberControls[0].spellCodes[1], 0x20);
    Frame(0);                // bit 0 let go: matched
    EXPECT_EQ(m->animation, CAST_ANIMATION);
    EXPECT_EQ(Pending(), 0);
    // Not the entry's cast time of 6, which counts for the special button. This counter starts to
    // run only after the animation has ended.
    EXPECT_EQ(m->work20, 5);
    EXPECT_FALSE(m->flags & OBJ_ANIMATION_LOOPS);
    Frame(0);                // the animation still runs: nothing
    EXPECT_EQ(m->work20, 5);
    EXPECT_EQ(CountSpawns(1, 40), 0);

    m->flags |= OBJ_ANIMATION_DONE;
    // Set to something other than 0 so that the cast can be seen to clear it.
    TriggerGuard = 0x1F;
    Frame(0);
    EXPECT_EQ(CountSpawns(1, 40), 1);
    // 30 MP less the entry's cost of 10.
    EXPECT_EQ(block->combat.mp, 20);
    EXPECT_EQ(TriggerGuard, 0);
    EXPECT_EQ(Pending(), -1);
    EXPECT_EQ(m->frame, MOTION_FRAMES - 1) << "holds the last frame";
    // Starts at 1 because the frame that cast the spell is the first of the five.
    int frames = 1;
    while (m->flags & OBJ_GUARD && frames < 20) {
        Frame(0);
        frames++;
    }
    EXPECT_EQ(frames, 5) << "counter 5 down to 1";
    EXPECT_EQ(CountSpawns(1, 40), 1) << "cast once";
    EXPECT_EQ(m->animation, 0);
    EXPECT_TRUE(m->flags & OBJ_ANIMATION_LOOPS);
}

// In each case the casting has to end with the guard flag gone and the idle animation back,
// whether or not a spell came out. MP is taken only with a cast.
TEST_F(Actions, CastingEndsWithoutASpellOnAnUnknownOrUnmatchedSequenceAndCostsOnlyWhatIsThere)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> presses;
        bool known;
        int mp;
        int casts;
    } cases[] = {
        {"unknown spell", {0x1000, 0x2000, 0x4000}, false, 30, 0},
        {"no such sequence", {0x4000}, true, 30, 0},
        {"nothing typed", {}, true, 30, 0},
        {"too little MP", {0x1000, 0x2000}, true, 5, 0},
        {"enough MP", {0x1000, 0x2000}, true, 10, 1},
    };
    for (const Case &c : cases) {
        Reset();
        Class(3, 1);
        if (c.known) Know(0);
        block->combat.mp = (int16_t)c.mp;
        Frame(0x0001, 0x0001);
        // Bit 0 stays held with each press, since letting go would end the input.
        for (uint16_t press : c.presses) Frame(0x0001 | press, press);
        Frame(0);
        // Eight finished frames are more than the five a cast lasts, so a second cast would show
        // up in the counts below.
        for (int i = 0; i < 8; i++) {
            m->flags |= OBJ_ANIMATION_DONE;
            Frame(0);
        }
        EXPECT_FALSE(m->flags & OBJ_GUARD) << c.what;
        EXPECT_EQ(m->animation, 0) << c.what;
        EXPECT_EQ(SpawnedTypes(1).size(), (size_t)c.casts) << c.what;
        EXPECT_EQ(block->combat.mp, c.casts ? c.mp - 10 : c.mp) << c.what;
    }
}

TEST_F(Actions, SeventeenPressesKeepTheFirstSixteen)
{
    Class(5, 1);
    Frame(0x0001, 0x0001);
    for (int i = 0; i < 17; i++) {
        // The last press has a different code, so it would be noticed if it replaced the
        // sixteenth. Without it the sixteen 0x80 codes match entry 3.
        uint16_t press = i == 16 ? 0x1000 : 0x8000;
        Frame(0x0001 | press, press);
    }
    EXPECT_EQ(MemberControls[0].spellLength, 16);
    EXPECT_EQ(MemberControls[0].spellCodes[15], 0x80);
    // Learned after typing and still found, because what the member knows is looked up when bit 0
    // is let go.
    Know(3);
    Frame(0);
    EXPECT_EQ(Pending(), 3);
}

TEST_F(Actions, TheSpecialButtonCastsTheCurrentSpellAfterItsCastTime)
{
    // A pending value of -2 is the test's own mark for a cast that is broken off before the
    // casting animation.
    struct Case {
        int releaseAfter;    // frames the button stays held after the press
        bool known;
        int16_t pending;     // the pending spell once the casting animation begins
    } cases[] = {{99, true, 0}, {99, false, -1}, {2, true, -2}};
    for (const Case &c : cases) {
        Reset();
        Class(7, 1);
        if (c.known) Know(0);
        ((uint8_t *)block)[BLOCK_CURRENT_SPELL] = 0;
        // Any value but 0 will do, to show that the press clears the guard.
        TriggerGuard = 0x3;
        Frame(SPECIAL, SPECIAL);
        EXPECT_EQ(m->animation, ACTION_ANIMATION);
        EXPECT_EQ(m->work20, 6) << "the spell's cast time";
        EXPECT_EQ(*(uint16_t *)((uint8_t *)block + BLOCK_SPELL_COST), 10);
        EXPECT_EQ(TriggerGuard, 0);
        EXPECT_EQ(CountSpawns(2, 189), 1);
        int frame = 0;
        // The bound of 20 keeps a cast that does not end from hanging the test; the frame counts
        // below would then fail.
        while (m->animation == ACTION_ANIMATION && (m->flags & OBJ_GUARD) && frame < 20) {
            Frame(frame < c.releaseAfter ? SPECIAL : 0);
            frame++;
        }
        if (c.pending == -2) {
            // Held for frames 0 and 1 and released in the third, which already ends it: the button
            // must stay down for the whole cast time.
            EXPECT_EQ(frame, 3) << "released: the cast ends";
            EXPECT_EQ(m->animation, 0);
            EXPECT_FALSE(m->flags & OBJ_GUARD);
            continue;
        }
        // With the special button the cast time runs before the casting animation, unlike a typed
        // spell, which goes to the animation on release.
        EXPECT_EQ(frame, 6) << "counts 6 down to 1";
        EXPECT_EQ(m->animation, CAST_ANIMATION);
        EXPECT_EQ(Pending(), c.pending);
        m->flags |= OBJ_ANIMATION_DONE;
        Frame(0);
        // An unknown spell still goes through the whole cast, but with -1 pending nothing is
        // spawned.
        EXPECT_EQ(SpawnedTypes(1).size(), c.known ? 1u : 0u);
    }
}

// --- Guard, dash and throw -------------------------------------------------------------------------

TEST_F(Actions, TheGuardNeedsTheShieldSlotTheWindowAndAnAllowedMember)
{
    // Shield 0 and shield 1 are both items; only EQUIPMENT_EMPTY means that there is none. The
    // flags column stands for something that blocks the guard in the frame of the press.
    struct Case {
        const char *what;
        int classByte, area, shield;
        uint32_t flags;    // during the press only
        bool guards;
    } cases[] = {
        {"fighter", 0, 2, 0, 0, true},
        {"dwarf", 6, 2, 1, 0, true},
        {"no shield", 0, 2, EQUIPMENT_EMPTY, 0, false},
        {"the town", 0, 0, 0, 0, false},
        {"pushed when pressed, free within the window", 0, 2, 0, OBJ_HIT, true},
    };
    for (const Case &c : cases) {
        Reset();
        Class(c.classByte, 0);
        LoadedArea = c.area;
        block->equipment[2] = (uint8_t)c.shield;
        m->flags |= c.flags;
        Frame(SPECIAL, SPECIAL);
        // The flag goes before the second frame, which has no new press. A guard seen after it
        // must come from the press one frame earlier.
        m->flags &= ~c.flags;
        // A walking speed, so that a guard is seen to stop the member and a refusal is seen to
        // leave it moving.
        m->work92 = Units(19);
        Frame(SPECIAL);
        EXPECT_EQ((m->flags & OBJ_GUARD) != 0, c.guards) << c.what;
        EXPECT_EQ(m->animation == ACTION_ANIMATION, c.guards) << c.what;
        EXPECT_EQ(m->work92, c.guards ? 0 : Units(19)) << c.what;
    }
    // It holds while the button is held, and ends once let go after the animation.
    m->flags |= OBJ_ANIMATION_DONE;
    // Goes on from the state of the last case, so that case has to be one that guards.
    Frame(SPECIAL);
    EXPECT_TRUE(m->flags & OBJ_GUARD);
    Frame(0);
    EXPECT_FALSE(m->flags & OBJ_GUARD);
    // A press more than four frames back starts nothing.
    Reset();
    Class(0, 0);
    block->equipment[2] = 0;
    m->flags |= OBJ_HIT;
    Frame(SPECIAL, SPECIAL);
    // The press, three held frames with the flag still set, then a fifth frame without it: the
    // window has closed by then although the button is still down.
    for (int i = 0; i < 3; i++) Frame(SPECIAL);
    m->flags &= ~OBJ_HIT;
    Frame(SPECIAL);
    EXPECT_FALSE(m->flags & OBJ_GUARD);
}

TEST_F(Actions, TheDashRunsStraightOnSlowingFor16Frames)
{
    // Status bit 0x4 halves the dash speed, 2048 in place of 4096.
    for (uint32_t status : {0u, 0x4u}) {
        Reset();
        Class(2, 0);
        block->combat.status = status;
        m->rotY = 1024;
        Frame(SPECIAL | 0x8000, SPECIAL | 0x8000);
        EXPECT_EQ(PadEvents[0].pressed, SPECIAL) << "bit 15 of the press is taken";
        EXPECT_EQ(m->animation, ACTION_ANIMATION);
        // The first speed belongs to the frame of the press, so the list has 17 entries for 16
        // steps down to 0.
        std::vector<int32_t> speeds = {m->work92};
        while (m->flags & OBJ_GUARD && speeds.size() < 30) {
            // The dash must put its own heading back each frame, so turning the member to 0 here
            // has to be undone.
            m->rotY = 0;  // the movement handler turns it
            Frame(0);
            EXPECT_EQ(m->rotY, 1024);
            speeds.push_back(m->work92);
        }
        ASSERT_EQ(speeds.size(), 17u);
        for (size_t i = 0; i < speeds.size(); i++) {
            // Two units slower each frame: 16 * 8192 is 32 units at the start, then 30, 28 and so
            // on down to 0. With the status bit it starts at 16 units.
            int32_t expected = (int32_t)(16 - i) * 8192 * (status ? 2048 : 4096) / 4096;
            EXPECT_EQ(speeds[i], expected) << "frame " << i << " status " << status;
        }
    }
}

TEST_F(Actions, TheThrowTakesOneFromTheEntrysCountAndCastsIt)
{
    Class(4, 3);
    ((uint8_t *)block)[BLOCK_CURRENT_SPELL] = 2;
    // For this school the byte is a count for one entry, not a set of known bits: row 3, entry 2.
    uint8_t &count = ((uint8_t *)block)[BLOCK_SPELL_ROWS + 8 * 3 + 2];
    count = 3;
    Frame(0, SPECIAL);   // pressed but not held
    EXPECT_FALSE(m->flags & OBJ_GUARD);
    // Left over from an earlier animation on purpose. The throw has to clear it on starting, or
    // the item would leave at once.
    m->flags |= OBJ_ANIMATION_DONE;
    Frame(SPECIAL, SPECIAL);
    EXPECT_TRUE(m->flags & OBJ_GUARD);
    EXPECT_FALSE(m->flags & (OBJ_ANIMATION_DONE | OBJ_ANIMATION_LOOPS));
    EXPECT_EQ(m->work20, 5);
    Frame(SPECIAL);
    EXPECT_EQ(count, 3) << "not before the animation finishes";
    m->flags |= OBJ_ANIMATION_DONE;
    m->work92 = Units(20);
    // The throw goes through although the button is no longer held; once begun, it needs only the
    // end of the animation.
    Frame(0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m->itemEntry, 2);
    EXPECT_TRUE(m->flags & 0x800);
    // Pool type 50 is the one that Reset gave to row 3, entry 2.
    EXPECT_EQ(CountSpawns(1, 50), 1);
    EXPECT_EQ(m->frame, MOTION_FRAMES - 1);
    EXPECT_EQ(m->work92, 0);
    // The frame of the throw counts as the first of the five, as with a spell.
    int frames = 1;
    while (m->flags & OBJ_GUARD && frames < 20) {
        Frame(0);
        frames++;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(CountSpawns(1, 50), 1);
    EXPECT_EQ(m->animation, 0);
    EXPECT_TRUE(m->flags & OBJ_ANIMATION_LOOPS);
}

// Calls the routines directly, without pad or ground action. A spawn needs the right class,
// animation and frame as well as OBJ_ACTING.
TEST_F(Actions, ClassActionRoutinesByClassAnimationAndFrame)
{
    struct Case {
        int classByte, animation, frame;
        uint32_t flags;
        int pool;            // the pool spawned into, or 0
        int type;
        bool keepsGuard;
    } cases[] = {
        {0, 6, 5, OBJ_ACTING, 1, 186, true},
        {0, 6, 4, OBJ_ACTING, 0, 0, true},
        {0, 6, 5, 0, 0, 0, true},
        {0, 1, 0, OBJ_AIRBORNE, 0, 0, false},
        {6, 1, 0, OBJ_AIRBORNE, 0, 0, false},
        {6, 1, 0, 0, 0, 0, true},
        {4, 3, 16, OBJ_ACTING, 1, 55, true},
        {12, 3, 12, OBJ_ACTING, 1, 55, true},
        {12, 3, 16, OBJ_ACTING, 0, 0, true},
        {7, 3, 3, OBJ_ACTING, 1, 56, true},
        {1, 3, 3, OBJ_ACTING | OBJ_AIRBORNE, 0, 0, true},
    };
    for (const Case &c : cases) {
        Reset();
        Class(c.classByte, 0);
        m->animation = (int16_t)c.animation;
        m->frame = (int16_t)c.frame;
        // The guard flag is set in every case so that losing it can be seen; classes 0 and 6 drop
        // it in the air in animation 1.
        m->flags |= c.flags | OBJ_GUARD;
        ClassActions[c.classByte & 7](m);
        // Counts the spawns of all pools, so an extra object in another pool fails the case too.
        EXPECT_EQ(SpawnLog().size(), c.pool ? 1u : 0u) << c.classByte << "/" << c.animation << "/" << c.frame;
        if (c.pool) {
            EXPECT_EQ(SpawnedTypes(c.pool), std::vector<int>{c.type}) << c.classByte;
        }
        EXPECT_EQ((m->flags & OBJ_GUARD) != 0, c.keepsGuard) << c.classByte;
    }
}

// --- How the ground moves a member --------------------------------------------------------------------

class GroundMotion : public Actions {
protected:
    void Reset() override
    {
        // The base comes first: it clears the member, its controls and its pad, and the settings
        // below would be lost if it ran later.
        Actions::Reset();
        CollisionMesh = nullptr;
        MapVariant = 0;
        MapFlagByte = 0;
        ActiveZoneLists[0] = 0;
        FieldFlags = 0;
        ClearObjectGrids();
        PartySize = 1;
        // Update runs the whole member update, so slot 0 must be the controlled member, on pad 0,
        // with that pad marked present.
        ControlledMember = 0;
        MemberControls[0].padNumber = 0;
        PadEvents[0].flags = PAD_PRESENT;
        memset(&ViewAngles, 0, sizeof ViewAngles);
        ((uint8_t *)block)[0x2B7] = 1;  // direct movement
    }
    // Needs CollisionMesh to be set. The face slots are emptied before the search so that faces
    // found at an earlier position do not stay behind, and the ground is resolved last from what
    // the search found.
    void Place(int x, int y, int z)
    {
        m->x = Units(x), m->y = Units(y), m->z = Units(z);
        for (uint32_t &slot : m->faceSlots) slot = FACE_SLOT_EMPTY;
        m->floorHeight = m->floor2Height = Units(y);
        FindModelFacesUnder(CollisionMesh, m, 0xA800);
        ResolveGroundCollision(m);
    }
    // The mesh keeps the address in 32 bits. Valid only once CollisionMesh has been set.
    CollisionFace *Faces() { return (CollisionFace *)(uintptr_t)CollisionMesh->faces; }
    void Update(uint16_t held)
    {
        PadEvents[0].held = held;
        // Held buttons steer, but without a press no action starts in these tests.
        PadEvents[0].pressed = 0;
        // The status tick comes before the member's own update, so a member with 0 HP would be
        // knocked out before it could move.
        UpdatePartyStatus();
        UpdatePartyMember(0);
    }
    CollisionMeshBuilder mesh;
};

TEST_F(GroundMotion, TheFloorsMaterialPushesAMemberStandingOnIt)
{
    mesh.Floor(0, 0, 200, 400, 0);
    mesh.Floor(200, 0, 400, 400, 0);
    CollisionMesh = mesh.Build();
    // Two signed bytes, x in the low one and z in the high one: 3 and -2 make 0xFE03.
    Faces()[0].material = (uint16_t)((uint8_t)-2 << 8 | 3);  // x +3, z -2 units a frame
    Class(1, 0);
    Place(100, 0, 200);
    std::vector<int> xs, zs;
    for (int frame = 0; frame < 40; frame++) {
        Update(0);
        xs.push_back(m->x >> 12);
        zs.push_back(m->z >> 12);
        EXPECT_EQ(m->y, 0);
    }
    // The first frame lands it and sets the push; from then on 3 units a
    // frame east and 2 south, until it stands on the plain floor past x 200.
    EXPECT_EQ(xs[0], 100);
    for (int frame = 1; frame < 40; frame++) {
        int x = 100 + 3 * frame, z = 200 - 2 * frame;
        // The push stops after the frame that crosses x 200: 199 at frame 33, 202 at frame 34, and
        // from then on the position repeats.
        if (xs[frame - 1] >= 200) x = xs[frame - 1], z = zs[frame - 1];
        EXPECT_EQ(xs[frame], x) << frame;
        EXPECT_EQ(zs[frame], z) << frame;
    }
    EXPECT_EQ(xs.back(), 202);
    // In the air nothing pushes.
    Place(100, 0, 200);
    // Lands the member and sets the push again, so the zeros expected below come from being in the
    // air and not from a missing push.
    Update(0);
    m->y = Units(40);
    m->vy = 0;
    Update(0);
    EXPECT_EQ(m->work68, 0);
    EXPECT_EQ(m->work76, 0);
}

TEST_F(GroundMotion, ARogueJumpingIntoAWallFlipsBackOnceUntilItLands)
{
    struct Case {
        int classByte;
        bool flips;
    } cases[] = {{2, true}, {1, false}};
    for (const Case &c : cases) {
        Reset();
        // A new builder, so that the second case does not add its faces to those of the first.
        mesh = CollisionMeshBuilder();
        // Reaches far to the west so that there is still floor under the member when the flip
        // carries it back.
        mesh.Floor(-600, 0, 100, 400, 0);
        mesh.Floor(100, 0, 200, 400, 0, FACE_BLOCKING);
        CollisionMesh = mesh.Build();
        Class(c.classByte, 0);
        int speed = ClassSpeeds[c.classByte];
        Place(90, 0, 200);
        // Placed on the floor first so that its faces are found, then lifted by hand into a jump.
        m->y = Units(30);
        m->vy = 0x1C000;
        m->gravity = 0x4000;
        m->flags |= OBJ_AIRBORNE;
        Update(0x20);  // east, into the wall
        EXPECT_EQ(m->x, Units(90)) << c.classByte;
        int32_t vy = c.flips ? BACK_FLIP_RISE : 0x1C000, g = 0x4000;
        // One frame of gravity and drag. For class 1, 0x1C000 is 114688 and becomes 114688 + 64 -
        // 448 - 16384 = 97920.
        vy += (g >> 8) - (vy >> 8) - g;
        EXPECT_EQ(m->vy, vy) << c.classByte;
        // Flying back at half the speed, as long as it is in the air; the
        // priest lets go of the wall and drops.
        int32_t x = Units(90);
        int frames = 0;
        while ((m->flags & OBJ_AIRBORNE) && frames < 60) {
            // East stays held during the flip, yet the member flies west: steering has no effect
            // until it lands.
            Update(c.flips ? 0x20 : 0);
            x += c.flips ? -(Units(speed) / 2) : 0;
            // The landing frame is left out, as the expected x holds only while the member is in
            // the air.
            if (m->flags & OBJ_AIRBORNE) {
                EXPECT_EQ(m->x, x) << c.classByte << " frame " << frames;
            }
            frames++;
        }
        ASSERT_LT(frames, 60) << c.classByte;
        EXPECT_EQ(m->y, 0);
        if (c.flips) {
            int32_t landed = m->x;
            Update(0x20);
            EXPECT_EQ(m->x, landed + Units(speed)) << "walks on once landed";
        }
    }
}

// NoteRide remembers where the object is and how it is turned; CarryOnMapObject later applies the
// difference to the member, provided that it still stands on the same, active object.
TEST_F(GroundMotion, AMemberRidesTheMapObjectItStandsOn)
{
    struct Case {
        const char *what;
        int dx, dy, dz, turn;
        bool active, same;
        int x, y, z, heading;   // where the member ends up, from (130, 50, 60) heading 100
    } cases[] = {
        {"moved", 7, 2, -3, 0, true, true, 137, 52, 57, 100},
        {"turned a quarter", 0, 0, 0, 1024, true, true, 100, 50, 30, 1124},
        {"turned back", 0, 0, 0, -1024, true, true, 100, 50, 90, 4096 - 924},
        {"moved and turned", 10, 0, 5, 2048, true, true, 80, 50, 65, 2148},
        {"ended", 7, 2, -3, 0, false, true, 130, 50, 60, 100},
        {"another object", 7, 2, -3, 0, true, false, 130, 50, 60, 100},
    };
    for (const Case &c : cases) {
        ObjectRecord lift = {}, other = {};
        lift.flags = OBJ_ACTIVE;
        lift.x = Units(100), lift.y = Units(40), lift.z = Units(60);
        m->x = Units(130), m->y = Units(50), m->z = Units(60);
        m->rotY = 100;
        m->stoodOn = &lift;
        // Must come before the object moves, since the carry is worked out from this remembered
        // position.
        NoteRide(m, 0);
        lift.x += Units(c.dx), lift.y += Units(c.dy), lift.z += Units(c.dz);
        // Keeps the angle within 0 to 4095, so -1024 becomes 3072.
        lift.rotY = (int16_t)(c.turn & 4095);
        if (!c.active) lift.flags = 0;
        if (!c.same) m->stoodOn = &other;
        CarryOnMapObject(m, 0);
        EXPECT_EQ(m->x, Units(c.x)) << c.what;
        EXPECT_EQ(m->y, Units(c.y)) << c.what;
        EXPECT_EQ(m->z, Units(c.z)) << c.what;
        EXPECT_EQ(m->rotY, c.heading) << c.what;
    }
    // Nothing stood on: nothing remembered, nothing carried.
    m->stoodOn = nullptr;
    // Has to overwrite the ride left by the last case, whose object no longer exists.
    NoteRide(m, 0);
    EXPECT_EQ(MemberRides[0].object, nullptr);
}

}  // namespace
