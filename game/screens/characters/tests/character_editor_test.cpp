// The debug mode's character editor: its input rules and records worked by
// hand, and runs through the new-game state on the real device with keys.
#include "game_start_fixture.h"
#include "party/save_file.h"
#include "screens/characters/character_editor.h"
#include "screens/characters/new_game.h"
#include "loop/game_states.h"
#include "base/globals.h"
#include "base/pads.h"
#include <string>
#include <vector>

// Checks the character editor on two levels. The rule tests call CharacterEditorInput and
// InitialiseEditorRecord directly and compare cursors, sounds and record bytes with tables worked
// out by hand. The fixture tests feed timed keys through DispatchGameState and look at the state,
// party size and member blocks left behind. The tests share the exit guard, the debug mode and the
// keyboard pointer with the rest of the program, so these are put back after use.
TESSEL_OWN_DESKTOP("CharacterEditorTest");

namespace {

enum : uint16_t { SELECT = 0x0001, START = 0x0008, UP = 0x0010, RIGHT = 0x0020, DOWN = 0x0040, LEFT = 0x0080,
                  CANCEL = 0x4000, CONFIRM = 0x8000 };
// One bit per RosterSound, so that a single frame can report several: cursor is 2, confirm 4, and
// a move with a choice gives 6.
enum : unsigned { NO_SOUND = 0, CURSOR = 1u << ROSTER_CURSOR_SOUND, CONFIRMED = 1u << ROSTER_CONFIRM_SOUND,
                  CANCELLED = 1u << ROSTER_CANCEL_SOUND };
enum { SCAN_ESCAPE = 1 };

// One frame's pad words. Moves come through `repeat`, choices and the leaving buttons through
// `pressed`.
struct Input {
    uint16_t pressed, repeat;
};

}  // namespace

// Each case starts from the cursors and count given, with the exit guard
// as the new-game state leaves it (-1) unless said.
TEST(CharacterEditorRules, InputMovesChoosesAndFinishes)
{
    struct Case {
        const char *what;
        CharacterEditor start;
        int32_t guard;
        std::vector<Input> inputs;
        CharacterEditor end;
        EditorOutcome outcome;  // of the last input
        unsigned sounds;        // of the last input
        // A class byte is gender x 8 + class, so gender 1 with class 2 gives 10. In a frame with
        // both, the move counts before the choice: Down and confirm from class 0 choose class 1.
        // An empty list checks no member.
        std::vector<uint8_t> classBytes;  // of the chosen members
    } cases[] = {
        {"Start at once", {0, 0, 0}, -1, {{START, 0}}, {0, 0, 0}, EDITOR_FINISHES, NO_SOUND, {}},
        {"Select and Start leave", {0, 0, 2}, -1, {{SELECT | START, 0}}, {0, 0, 2}, EDITOR_LEAVES, NO_SOUND, {}},
        {"not while the guard is 0: Start finishes", {0, 0, 0}, 0, {{SELECT | START, 0}}, {0, 0, 0},
         EDITOR_FINISHES, NO_SOUND, {}},
        {"Select alone", {0, 3, 1}, -1, {{SELECT, 0}}, {0, 3, 1}, EDITOR_STAYS, NO_SOUND, {}},
        {"Right toggles the gender", {0, 0, 0}, -1, {{0, RIGHT}}, {1, 0, 0}, EDITOR_STAYS, CURSOR, {}},
        {"Left toggles it back", {1, 0, 0}, -1, {{0, LEFT}}, {0, 0, 0}, EDITOR_STAYS, CURSOR, {}},
        {"Up from Fighter wraps to Fairy", {0, 0, 0}, -1, {{0, UP}}, {0, 7, 0}, EDITOR_STAYS, CURSOR, {}},
        {"Down from Fairy wraps to Fighter", {0, 7, 0}, -1, {{0, DOWN}}, {0, 0, 0}, EDITOR_STAYS, CURSOR, {}},
        {"confirm takes gender x 8 + class", {1, 2, 0}, -1, {{CONFIRM, 0}}, {1, 2, 1}, EDITOR_STAYS, CONFIRMED, {10}},
        {"a move and a choice in one frame", {0, 0, 0}, -1, {{CONFIRM, DOWN}}, {0, 1, 1}, EDITOR_STAYS,
         CURSOR | CONFIRMED, {1}},
        {"four choices, then the fifth confirm finishes", {0, 0, 0}, -1,
         {{CONFIRM, 0}, {0, DOWN}, {CONFIRM, RIGHT}, {0, UP}, {CONFIRM, 0}, {0, LEFT}, {CONFIRM, 0}, {CONFIRM, 0}},
         {0, 0, 4}, EDITOR_FINISHES, CONFIRMED, {0, 9, 8, 0}},
        {"cancel with none chosen does nothing", {0, 0, 0}, -1, {{CANCEL, 0}}, {0, 0, 0}, EDITOR_STAYS, NO_SOUND, {}},
        {"cancel takes the last choice back", {0, 5, 0}, -1, {{CONFIRM, 0}, {CONFIRM, UP}, {CANCEL, 0}},
         {0, 4, 1}, EDITOR_STAYS, CANCELLED, {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The class bytes made here run from 0 to 15, so 0xEE shows up any member that was not
        // written.
        for (int k = 0; k < 4; k++) MemberBlockRecord(k)->combat.classByte = 0xEE;
        EditorExitGuard = c.guard;
        CharacterEditor e = c.start;
        EditorOutcome outcome = EDITOR_STAYS;
        unsigned sounds = 0;
        // The mask is not reset between inputs, yet the expected sounds are those of the last
        // input alone, so the call itself has to start the mask afresh each time.
        for (const Input &input : c.inputs) outcome = CharacterEditorInput(&e, input.pressed, input.repeat, &sounds);
        EXPECT_EQ(e.gender, c.end.gender);
        EXPECT_EQ(e.classCursor, c.end.classCursor);
        EXPECT_EQ(e.chosen, c.end.chosen);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(sounds, c.sounds);
        for (size_t k = 0; k < c.classBytes.size(); k++) {
            EXPECT_EQ(MemberBlockRecord((int)k)->combat.classByte, c.classBytes[k]) << "member " << k;
        }
    }
    // The guard is global; later tests find it as the new-game state sets it.
    EditorExitGuard = -1;
}

// The records of three class bytes against the class table, the two byte
// tables and the debug amounts; what the editor leaves alone keeps its bytes.
TEST(CharacterEditorRules, RecordsFollowTheClassTables)
{
    struct Case {
        uint8_t classByte;
        const char *name;
        int16_t values[7];
        uint8_t affinity, look, byte152;
        // One bit at the place of the class byte AND 7: 9 gives bit 1 (0x02), 13 gives bit 5
        // (0x20).
        uint16_t equipMask;
        uint8_t thirdSlot, school;
    } cases[] = {
        {9, "Clotilde", {8, 16, 24, 8, 8, 16, 16}, 6, 3, 15, 0x02, 0xFF, 1},
        {13, "Elwyn", {8, 20, 16, 8, 8, 20, 16}, 1, 3, 13, 0x20, 0xFF, 0},
        {6, "Bruno", {20, 8, 8, 16, 20, 8, 16}, 2, 4, 4, 0x40, 2, 0},
        {4, "Tristan", {16, 8, 8, 20, 20, 8, 16}, 3, 10, 13, 0x10, 0xFF, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t *r = MemberBlock(1);
        // A filler that is neither 0 nor 255, so that bytes left alone can be told from bytes the
        // editor wrote as either.
        memset(r, 0x5A, MEMBER_BLOCK_SIZE);
        // The class's item set where the naming screens load it.
        uint8_t *itemSet = GameMemory(0xF8000 + (c.classByte & 7) * 0x2000);
        // Ten items of 640 bytes. The pattern differs by 128 between neighbouring items at the
        // same offset, and the class byte shifts it from case to case, so an item copied from the
        // wrong neighbour or left from the case before is noticed.
        for (int i = 0; i < 6400; i++) itemSet[i] = (uint8_t)(i * 7 + c.classByte);
        CharacterRecord *record = MemberCharacterRecord(1);
        record->classByte = c.classByte;
        InitialiseEditorRecord(record);

        // The length is bounded by the field's 16 bytes, in case the name has no closing zero.
        EXPECT_EQ(std::string((const char *)record->name, strnlen((const char *)record->name, 16)), c.name);
        for (int i = strlen(c.name); i < 16; i++) EXPECT_EQ(record->name[i], 0);
        for (int i = 0; i < 7; i++) {
            // The same seven values are expected in two places, at 0x280 and again at 0x2A0.
            EXPECT_EQ(*(int16_t *)(r + 0x280 + 2 * i), c.values[i]) << i;
            EXPECT_EQ(*(int16_t *)(r + 0x2A0 + 2 * i), c.values[i]) << i;
        }
        EXPECT_EQ(r[0x151], c.affinity);
        EXPECT_EQ(r[0x153], c.look);
        EXPECT_EQ(r[0x152], c.byte152);
        // Affinity 6, for example, gives 0x40 with 0x800 added: 0x840.
        EXPECT_EQ(*(uint32_t *)(r + 0x114), (1u << c.affinity) | 0x800);
        EXPECT_EQ(*(uint16_t *)(r + 0x112), c.equipMask);
        EXPECT_EQ(*(int16_t *)(r + 0x148), 9000);
        EXPECT_EQ(*(int16_t *)(r + 0x14C), 9000);
        EXPECT_EQ(*(int16_t *)(r + 0x14A), 200);
        EXPECT_EQ(*(int16_t *)(r + 0x14E), 200);
        EXPECT_EQ(*(uint16_t *)(r + 0x144), 1);
        EXPECT_EQ(*(uint32_t *)(r + 0x26C), 0u) << "no money";
        EXPECT_EQ(r[0x2B0], 0);
        EXPECT_EQ(r[0x2B1], 1);
        EXPECT_EQ(r[0x2B2], c.thirdSlot);
        EXPECT_EQ(r[0x2B5], c.school);
        for (int at : {0x160, 0x168, 0x170}) {
            for (int i = 0; i < 4; i++) EXPECT_EQ(r[at + i], 255) << std::hex << at + i;
        }
        // Seven steps of eleven: 11, 22 and so on up to 77.
        for (int i = 0; i < 7; i++) EXPECT_EQ(r[0x178 + i], 11 * (i + 1));
        for (int at = 0x180; at < 0x200; at++) EXPECT_EQ(r[at], 0) << std::hex << at;
        for (int at = 0x2E0; at < 0x300; at++) EXPECT_EQ(r[at], at == 0x2FE ? 255 : 0) << std::hex << at;
        // The stretch from RECORD_VARIABLES up to RECORD_PROGRESS, the event scripts' variables.
        // The assertion ends the test at the first wrong byte instead of reporting hundreds.
        for (int at = 0x1D00; at < 0x1F00; at++) ASSERT_EQ(r[at], 0) << std::hex << at;
        // Progress, markers and file name are not written.
        for (int at = 0x1F00; at < 0x1F44; at++) ASSERT_EQ(r[at], 0x5A) << std::hex << at;
        for (int at = 0x1FD0; at < 0x1FE4; at++) ASSERT_EQ(r[at], 0x5A) << std::hex << at;
        // The class's items, each marked for its name to be collected.
        for (int i = 0; i < 6400; i++) {
            uint8_t expected = itemSet[i];
            // Byte 0x13 of every item gets its top bit set. For class byte 9, byte 659 is 0x0E in
            // the set and must arrive as 0x8E.
            if (i % 640 == 0x13) expected |= 0x80;
            ASSERT_EQ(r[0x300 + i], expected) << "item byte " << i;
        }
    }
}

// --- Through the new-game state -----------------------------------------------------------------

class CharacterEditorTest : public GameStartFixture {
protected:
    // F1 held as the title leaves, then the keys, one every third poll.
    void RunEditor(StepKeys &keys, std::vector<std::vector<int>> presses)
    {
        // The condition always holds, so the presses simply follow one another in the order given.
        for (std::vector<int> &press : presses) keys.steps.push_back({[] { return true; }, press});
        keys.Hold(0, 4, {SCAN_F1});
        input.keyboard = &keys;
        // The pads are read once before the state is entered, since RunNewGame looks at the held
        // word before any frame of its own.
        ReadPads();
        UpdatePadEvents();
        AssignPadsToMembers();
        ASSERT_TRUE(LeadingPad()->held & 0x0001) << "Select held as the state starts";
        // RunNewGame opens the editor only while this is 0; it goes back to 1 as soon as the state
        // has returned.
        DebugMode = 0;
        Enter(STATE_NEW_GAME);
        DispatchGameState();
        DebugMode = 1;
        input.keyboard = &keyboard;
    }
    void ExpectMember(int k, uint8_t classByte)
    {
        SCOPED_TRACE(k);
        const PartyMemberBlock *block = MemberBlockRecord(k);
        EXPECT_EQ(block->combat.classByte, classByte);
        EXPECT_EQ(block->combat.maxHp, 9000);
        EXPECT_EQ(block->combat.hp, 9000);
        EXPECT_EQ(block->combat.maxMp, 200);
        EXPECT_EQ(block->combat.mp, 200);
        // The expected name is looked up by the class byte, so a right class with another member's
        // name fails.
        EXPECT_EQ(std::string(block->combat.name), EditorDefaultNames[classByte]);
    }
};

TEST_F(CharacterEditorTest, StartAtOnceStartsThePrologueWithTheDefaultFour)
{
    StepKeys keys;
    RunEditor(keys, {{SCAN_F2}});
    // Every press was used up, so the editor did not end before the last one.
    EXPECT_EQ(keys.next, keys.steps.size());
    EXPECT_EQ(GameState, STATE_AREA_SELECT);
    EXPECT_EQ(PartySize, 4);
    // Classes 0 to 3 with the gender alternating: 9 is 8 + 1 and 11 is 8 + 3.
    const uint8_t party[4] = {0, 9, 2, 11};
    for (int k = 0; k < 4; k++) ExpectMember(k, party[k]);
    EXPECT_EQ(PartyRecords[0].flags, (uint32_t)OBJ_ACTIVE);
    EXPECT_EQ(PartyRecords[3].flags, (uint32_t)(OBJ_ACTIVE | OBJ_NOT_CONTROLLED));
}

// Female Rogue, female Fairy taken back, male Fairy, then Start: a party of
// two; the other blocks keep the default party's class bytes.
TEST_F(CharacterEditorTest, ChosenMembersByKeysThenStart)
{
    StepKeys keys;
    // Two steps down and Right give 8 + 2 = 10. Three steps up go from class 2 over 1 and 0 round
    // to 7, chosen as 15 and taken back with Escape; Left then makes it 7, which fills the same
    // place.
    RunEditor(keys, {{SCAN_DOWN}, {SCAN_DOWN}, {SCAN_RIGHT}, {SCAN_RETURN}, {SCAN_UP}, {SCAN_UP}, {SCAN_UP},
                     {SCAN_RETURN}, {SCAN_ESCAPE}, {SCAN_LEFT}, {SCAN_RETURN}, {SCAN_F2}});
    EXPECT_EQ(keys.next, keys.steps.size());
    EXPECT_EQ(GameState, STATE_AREA_SELECT);
    EXPECT_EQ(PartySize, 2);
    ExpectMember(0, 10);
    ExpectMember(1, 7);
    ExpectMember(2, 2);
    ExpectMember(3, 11);
    EXPECT_EQ(PartyRecords[2].flags, 0u) << "only the chosen members take part";
}

TEST_F(CharacterEditorTest, SelectAndStartReturnToTheTitle)
{
    StepKeys keys;
    // One member is chosen first, which shows that a choice already made does not keep the two
    // buttons from leaving.
    RunEditor(keys, {{SCAN_RETURN}, {SCAN_F1, SCAN_F2}});
    EXPECT_EQ(keys.next, keys.steps.size());
    EXPECT_EQ(GameState, STATE_TITLE);
}

// Outside debug mode Select held opens the roster as ever.
TEST_F(CharacterEditorTest, OutsideDebugModeTheRosterRuns)
{
    // Without a save file the roster would hand over to the naming state at once, and the keys
    // would never run out.
    SaveFolder saves({FieldSaveName()});
    BoundedKeyboard bounded;
    bounded.limit = 40;
    // Held for far longer than the limit of 40, so Select stays down for the whole run.
    bounded.Hold(0, 1000, {SCAN_F1});
    input.keyboard = &bounded;
    ReadPads();
    UpdatePadEvents();
    AssignPadsToMembers();
    ASSERT_TRUE(LeadingPad()->held & 0x0001);
    Enter(STATE_NEW_GAME);
    EXPECT_THROW(DispatchGameState(), QuitException) << "the roster runs until the keys end";
    // The bounded keyboard is local to this test, so the pointer must not outlive it.
    input.keyboard = &keyboard;
}
